/*
 * Works out where settings and databases live and maps key paths to INI groups. A non-blank
 * environment variable beats the standard location, both for settings and for databases, and the
 * program data folder is found from where the running program lies. OpenStore opens an INI store
 * through QSettings, and for the per-user store it first calls KeepToOwner, so the file already
 * exists with owner-only permissions before QSettings reads or writes it.
 */
#include "foundation/SettingsFiles.h"

#include "foundation/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace SettingsFiles
{
namespace
{
// Empty when the variable is unset or all blanks; otherwise the folder made absolute against the
// working directory and cleaned, so "data/../x/" becomes ".../x" with no trailing slash.
QString folderFromEnvironment(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable).trimmed();
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}
}

QString SettingsFolder()
{
    const QString folder = folderFromEnvironment(ConfigDirVariable);
    if (!folder.isEmpty())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tullo");
}

QString StoreFile(THive hive)
{
    return SettingsFolder() + (hive == THive::User ? QStringLiteral("/Corvale.ini") : QStringLiteral("/Corvale-machine.ini"));
}

QString DefaultDatabaseFolder()
{
    QString folder = folderFromEnvironment(DataDirVariable);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tullo/Corvale/Databases");
    // Callers append file names directly, so the result always ends in "/", whether it comes from
    // the environment (cleaned, so without one) or from the standard location.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ProgramDataFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" TERNVALL_DATA_FROM_BIN));
}

QString SchemaFile()
{
    return ProgramDataFolder() + QStringLiteral("/diary.sql");
}

QString Group(const QString &keyPath)
{
    // Both slash kinds are accepted, trailing separators dropped and a leading backslash added:
    // "\Software\Tullo\Corvale\Settings\Database/" gives "Database", and the root alone gives the
    // empty group, i.e. the top level.
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.startsWith(QLatin1Char('\\')))
        path.prepend(QLatin1Char('\\'));
    const QString root = QString::fromLatin1(KeyRoot);
    if (path.compare(root, Qt::CaseInsensitive) == 0)
        return QString();
    // The separator is part of the match, so a sibling key such as "...\SettingsOld" is rejected
    // rather than read as a group.
    if (!path.startsWith(root + QLatin1Char('\\'), Qt::CaseInsensitive))
        throw EException(QStringLiteral("Nyckeln %1 ligger utanför programmets inställningar").arg(keyPath));
    return path.mid(root.size() + 1).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::unique_ptr<QSettings> OpenStore(THive hive)
{
    const QString file = StoreFile(hive);
    // Only the per-user file has its permissions enforced; the machine-wide file is opened as it
    // is.
    if (hive == THive::User)
        KeepToOwner(file);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void KeepToOwner(const QString &file)
{
    // The store is written by replacing the file with a new one that takes
    // the old one's permissions: a file made here for its owner alone stays
    // so at every later write.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                           | QFileDevice::WriteUser;
    // An existing file with any permission bit beyond owner read and write, such as group read, is
    // reset to owner-only; other files are left untouched.
    if (QFileInfo::exists(file)) {
        if (QFile::permissions(file) & ~owner)
            QFile::setPermissions(file, owner);
        return;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile created(file);
    // NewOnly refuses to open a file that appeared in the meantime, so an existing file is never
    // truncated; a failed open is ignored.
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, owner))
        created.close();
}
}
