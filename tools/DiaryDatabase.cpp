#include "DiaryDatabase.h"

#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>

#include <ibase.h>

namespace DiaryDatabase
{
QString DatabaseFolder(const QString &folder)
{
    QString chosen = folder.trimmed();
    if (chosen.isEmpty())
        chosen = SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(QStringLiteral("Database/Location")).toString().trimmed();
    if (chosen.isEmpty())
        chosen = SettingsFiles::DefaultDatabaseFolder();
    // A server's folder is the server's to read: it is no path here.
    if (!DbOnServer(chosen))
        chosen = QDir::cleanPath(QDir(chosen).absolutePath());
    return chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/');
}

namespace
{
constexpr const char *InstalledVersion = "2.3.0";

QString withSlash(QString folder)
{
    if (!DbOnServer(folder))
        folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Makes sure the program folder holds the help pages: copies the pages of
// the running program's own data folder into it when it is another folder.
void installHelp(const QString &appPath, QStringList &warnings)
{
    const QDir source(SettingsFiles::ProgramDataFolder() + QStringLiteral("/help"));
    const QDir target(QDir::cleanPath(appPath) + QStringLiteral("/help"));
    const QStringList pages = source.entryList({QStringLiteral("*.htm"), QStringLiteral("*.css")}, QDir::Files);
    if (pages.isEmpty()) {
        warnings.append(QStringLiteral("Hjälpsidorna finns inte i %1; hjälpen kan inte visas.").arg(source.path()));
        return;
    }
    if (QFileInfo(source.path()).canonicalFilePath() == QFileInfo(target.path()).canonicalFilePath())
        return;
    if (!QDir().mkpath(target.path())) {
        warnings.append(QStringLiteral("Kunde inte skapa mappen %1 för hjälpen.").arg(target.path()));
        return;
    }
    for (const QString &page : pages) {
        const QString copy = target.filePath(page);
        QFile::remove(copy);
        if (!QFile::copy(source.filePath(page), copy))
            warnings.append(QStringLiteral("Kunde inte kopiera hjälpsidan %1 till %2.").arg(page, target.path()));
    }
}
}

QString Install(int slot, const QString &folder, const QString &name, const QString &schemaFile, const QString &appPath,
                QStringList &warnings, const QString &user, const QString &password)
{
    const QString diaryFolder = withSlash(folder);
    const QString path = diaryFolder + QStringLiteral("Corvale%1.gdb").arg(slot);
    if (!DbOnServer(diaryFolder) && !QDir().mkpath(diaryFolder))
        throw EException(QStringLiteral("Kunde inte skapa mappen %1.").arg(diaryFolder));
    Create(path, schemaFile, user, password);
    RecordInstallation(slot, diaryFolder, name, appPath, warnings);
    return path;
}

// Version and AppPath describe this installation and are always written;
// the database folder and the user slot are the user's choices and are
// written only when nothing is recorded yet.
void RecordInstallation(int slot, const QString &folder, const QString &name, const QString &appPath,
                        QStringList &warnings)
{
    installHelp(appPath, warnings);
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    store->setValue(QStringLiteral("Version"), QString::fromLatin1(InstalledVersion));
    store->setValue(QStringLiteral("AppPath"), withSlash(appPath));
    store->beginGroup(QStringLiteral("Database"));
    if (store->value(QStringLiteral("Location")).toString().trimmed().isEmpty())
        store->setValue(QStringLiteral("Location"), withSlash(folder));
    if (!store->contains(QStringLiteral("User")))
        store->setValue(QStringLiteral("User"), slot);
    store->endGroup();
    if (!name.isEmpty()) {
        store->beginGroup(QStringLiteral("DbSelectNames"));
        store->setValue(QString::number(slot), name);
        store->endGroup();
    }
    store->sync();
    if (store->status() != QSettings::NoError)
        throw EException(QStringLiteral("Kunde inte skriva inställningsfilen %1").arg(store->fileName()));
}

QStringList SplitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const int n = script.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text runs to the closing quote; a doubled quote stays inside.
            current += c;
            for (++i; i < n; ++i) {
                current += script.at(i);
                if (script.at(i) == c) {
                    if (i + 1 < n && script.at(i + 1) == c)
                        current += script.at(++i);
                    else
                        break;
                }
            }
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

namespace
{
QString quoted(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

QString statusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

void createEmptyDatabase(const QString &path, const QString &user, const QString &password)
{
    const QByteArray statement = QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
                                     .arg(quoted(path), quoted(user), quoted(password))
                                     .toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, statement.constData(), SQL_DIALECT_V6, nullptr))
        throw EDbClientError(QStringLiteral("Kunde inte skapa databasen %1: %2").arg(path, statusText(status)));
    if (isc_detach_database(status, &db))
        throw EDbClientError(QStringLiteral("Kunde inte stänga databasen %1: %2").arg(path, statusText(status)));
}

// Attaches `path` with the login given; 0 with the engine's answer in
// `status` when it cannot.
isc_db_handle attach(const QString &path, const QString &user, const QString &password, ISC_STATUS *status)
{
    const QByteArray name = path.toUtf8();
    const QByteArray userName = user.toUtf8();
    const QByteArray secret = password.toUtf8();
    QByteArray parameters;
    parameters.append(char(isc_dpb_version1));
    auto add = [&parameters](char tag, const QByteArray &value) {
        parameters.append(tag);
        parameters.append(char(value.size()));
        parameters.append(value);
    };
    add(char(isc_dpb_user_name), userName);
    add(char(isc_dpb_password), secret);
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(parameters.size()),
                            parameters.constData()))
        return 0;
    return db;
}

// Removes a diary made on a server that could not be completed.
void dropDatabase(const QString &path, const QString &user, const QString &password)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attach(path, user, password, status);
    if (db && isc_drop_database(status, &db))
        isc_detach_database(status, &db);
}

// One statement per privilege that PUBLIC holds on the diary's own tables
// (or, for `granting`, that every login is to get), written by `pattern`
// with the privilege, the object's kind and its name.
QStringList publicGrants(TDbConnection &connection, const QString &pattern, bool held = false)
{
    QStringList statements;
    TDbQuery query(connection);
    const TDbQueryCloser closer(query);
    if (held) {
        query.Add(QStringLiteral("select distinct p.rdb$relation_name, p.rdb$object_type from rdb$user_privileges p "
                                 "where p.rdb$user = 'PUBLIC' and ((p.rdb$object_type = 0 and exists (select 1 from "
                                 "rdb$relations r where r.rdb$relation_name = p.rdb$relation_name and "
                                 "coalesce(r.rdb$system_flag, 0) = 0)) or (p.rdb$object_type = 14 and exists (select 1 "
                                 "from rdb$generators g where g.rdb$generator_name = p.rdb$relation_name and "
                                 "coalesce(g.rdb$system_flag, 0) = 0)))"));
    } else {
        query.Add(QStringLiteral("select rdb$relation_name, 0 from rdb$relations where coalesce(rdb$system_flag, 0) = 0 "
                                 "union all select rdb$generator_name, 14 from rdb$generators "
                                 "where coalesce(rdb$system_flag, 0) = 0"));
    }
    for (query.Open(); !query.Eof(); query.Next()) {
        const bool sequence = query.FieldAsInteger(1) == 14;
        statements.append(pattern.arg(sequence ? QStringLiteral("USAGE") : QStringLiteral("ALL"),
                                      sequence ? QStringLiteral("SEQUENCE") : QStringLiteral("TABLE"),
                                      query.FieldAsText(0).trimmed()));
    }
    return statements;
}

// Runs data definition statements in one transaction: all of them hold, or
// none.
void runDefinitions(TDbConnection &connection, const QStringList &statements)
{
    TDbTransactionGuard transaction(connection);
    QSqlQuery query(connection.Database());
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            throw EDbClientError(query.lastError(), QStringLiteral("I satsen \"%1\"").arg(statement));
    }
    query.finish();
    transaction.Commit();
}
}

bool ForcedWrites(const QString &path, const QString &user, const QString &password)
{
    return DbForcedWrites(path, user, password);
}

void SetForcedWrites(const QString &path, const QString &user, const QString &password, bool on)
{
    DbSetForcedWrites(path, user, password, on);
}

void Create(const QString &path, const QString &schemaFile, const QString &user, const QString &password)
{
    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EException(QStringLiteral("Kan inte läsa schemafilen %1: %2").arg(schemaFile, schema.errorString()));
    const QStringList statements = SplitStatements(QString::fromUtf8(schema.readAll()));
    if (statements.isEmpty())
        throw EException(QStringLiteral("Schemafilen %1 innehåller inga satser").arg(schemaFile));

    PrepareDatabaseEngine();
    const bool onServer = DbOnServer(path);
    if (onServer ? Exists(path, user, password) : QFileInfo::exists(path))
        throw EException(QStringLiteral("Databasen %1 finns redan och lämnas orörd").arg(path));

    createEmptyDatabase(path, user, password);

    // From here on the file is ours: remove it again if the schema cannot be
    // completed, so that no half-made diary is left for the program to open.
    try {
        static QAtomicInt serial;
        TDbConnection connection(QStringLiteral("DiaryDatabase-create-%1").arg(serial.fetchAndAddRelaxed(1)));
        connection.SetDatabaseName(path);
        connection.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + password};
        connection.Open();
        {
            // Data definition goes straight to the driver: it affects no rows,
            // and each statement commits on its own.
            QSqlQuery query(connection.Database());
            for (const QString &statement : statements) {
                if (!query.exec(statement))
                    throw EDbClientError(query.lastError(), QStringLiteral("I satsen \"%1\"").arg(statement.left(200)));
            }
        }
        // On this machine the file's own permissions decide who opens the
        // diary, with whatever login the settings name; on a server the
        // login that made it is its only user.
        if (!onServer)
            runDefinitions(connection, publicGrants(connection, QStringLiteral("GRANT %1 ON %2 \"%3\" TO PUBLIC")));
        connection.Close();
    } catch (...) {
        if (onServer)
            dropDatabase(path, user, password);
        else
            QFile::remove(path);
        throw;
    }
}

bool ClosePublicAccess(TDbConnection &connection)
{
    const QString owner = QStringLiteral("select count(*) from rdb$relations where rdb$relation_name = 'TRAININGSESSION' "
                                         "and rdb$owner_name = current_user");
    if (connection.ReadOnlyNumber(owner) == 0)
        return false;
    const QStringList revokes = publicGrants(connection, QStringLiteral("REVOKE %1 ON %2 \"%3\" FROM PUBLIC"), true);
    if (revokes.isEmpty())
        return false;
    runDefinitions(connection, revokes);
    return true;
}

bool Exists(const QString &path, const QString &user, const QString &password)
{
    if (!DbOnServer(path))
        return QFileInfo::exists(path);
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attach(path, user, password, status);
    if (db) {
        isc_detach_database(status, &db);
        return true;
    }
    // The server tells a file it cannot open (none there, or none it may
    // open) by the error of its open; every other answer (a refused login,
    // a damaged file) is about a file that is there.
    if (status[1] == isc_io_error) {
        for (const ISC_STATUS *item = status; *item != isc_arg_end; item += 2) {
            if (item[0] == isc_arg_gds && item[1] == isc_io_open_err)
                return false;
        }
    }
    if (status[1] == isc_network_error || status[1] == isc_net_connect_err || status[1] == isc_login)
        throw EDbClientError(QStringLiteral("Kunde inte fråga servern om %1: %2").arg(path, statusText(status)));
    return true;
}
}
