#include "backup/Backups.h"

#include "foundation/SettingsFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const QString timeFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString settingsGroup = QStringLiteral("Backup");

QString withSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

QString infoPath(const QString &backup)
{
    QString path = backup;
    path.chop(4); // ".fbk"
    return path + QStringLiteral(".json");
}

// Makes what was written to the file reach the disk before it is renamed.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QJsonObject digestToJson(const TDiaryDigest &digest)
{
    QJsonObject tables;
    for (auto it = digest.tables.cbegin(); it != digest.tables.cend(); ++it)
        tables.insert(it.key(), QJsonArray{QString::number(it->rows), QString::number(it->checksum)});
    return tables;
}

TDiaryDigest digestFromJson(const QJsonObject &tables, bool &ok)
{
    TDiaryDigest digest;
    ok = !tables.isEmpty();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QJsonArray pair = it.value().toArray();
        bool rowsOk = false;
        bool sumOk = false;
        TTableDigest table;
        table.rows = pair.at(0).toString().toLongLong(&rowsOk);
        table.checksum = pair.at(1).toString().toULongLong(&sumOk);
        ok = ok && pair.size() == 2 && rowsOk && sumOk;
        digest.tables.insert(it.key(), table);
    }
    return digest;
}

// Holds the backup folder's lock for one backup or restore, so that two
// programs never work in one folder at once. The lock is the kernel's lock
// on an open file, so a program that dies, even killed in the middle of
// taking it, holds nothing afterwards. The file is removed by its
// holder on release; whoever locked a file that was removed meanwhile tries
// again on the file now in its place.
class TFolderLock
{
public:
    explicit TFolderLock(const QString &folder) : m_path(QFile::encodeName(folder + QStringLiteral(".lock")))
    {
        QDeadlineTimer deadline(2000);
        for (;;) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0)
                throw EBackupError(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior %1.").arg(folder));
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held{}, named{};
                if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
                    && held.st_ino == named.st_ino)
                    return;
            } else if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(m_fd);
                throw EBackupError(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior %1.").arg(folder));
            }
            ::close(m_fd);
            m_fd = -1;
            if (deadline.hasExpired())
                throw EBackupError(QStringLiteral("Ett annat program arbetar redan med säkerhetskopiorna i %1.").arg(folder));
            QThread::msleep(20);
        }
    }
    ~TFolderLock()
    {
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

private:
    QByteArray m_path;
    int m_fd = -1;
};
}

// ---------------------------------------------------------------------------
// TBackupSettings

QString EntriesText(qint64 entries)
{
    return entries == 1 ? QStringLiteral("1 aktivitet") : QStringLiteral("%1 aktiviteter").arg(entries);
}

TBackupSettings TBackupSettings::Load()
{
    TBackupSettings settings;
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
    store->beginGroup(settingsGroup);
    auto number = [&store](const char *key, int fallback, int low, int high) {
        bool ok = false;
        const int value = store->value(QLatin1String(key), fallback).toInt(&ok);
        return ok && value >= low && value <= high ? value : fallback;
    };
    settings.folder = store->value(QStringLiteral("Folder")).toString().trimmed();
    settings.automatic = store->value(QStringLiteral("Automatic"), true).toBool();
    settings.intervalDays = number("IntervalDays", 1, 0, 365);
    settings.keepDaily = number("KeepDaily", 7, 1, 1000);
    settings.keepWeekly = number("KeepWeekly", 5, 0, 1000);
    settings.keepMonthly = number("KeepMonthly", 12, 0, 1000);
    store->endGroup();
    return settings;
}

void TBackupSettings::Save() const
{
    auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
    store->beginGroup(settingsGroup);
    store->setValue(QStringLiteral("Folder"), folder);
    store->setValue(QStringLiteral("Automatic"), automatic ? 1 : 0);
    store->setValue(QStringLiteral("IntervalDays"), intervalDays);
    store->setValue(QStringLiteral("KeepDaily"), keepDaily);
    store->setValue(QStringLiteral("KeepWeekly"), keepWeekly);
    store->setValue(QStringLiteral("KeepMonthly"), keepMonthly);
    store->endGroup();
    store->sync();
    if (store->status() != QSettings::NoError)
        throw EException(QStringLiteral("Kunde inte skriva inställningsfilen %1").arg(store->fileName()));
}

QString TBackupSettings::Invalid() const
{
    if (intervalDays < 0 || intervalDays > 365)
        return QStringLiteral("Intervallet måste vara 0 till 365 dagar.");
    if (keepDaily < 1 || keepDaily > 1000)
        return QStringLiteral("Antalet dagliga säkerhetskopior måste vara 1 till 1000.");
    if (keepWeekly < 0 || keepWeekly > 1000)
        return QStringLiteral("Antalet veckovisa säkerhetskopior måste vara 0 till 1000.");
    if (keepMonthly < 0 || keepMonthly > 1000)
        return QStringLiteral("Antalet månadsvisa säkerhetskopior måste vara 0 till 1000.");
    if (!folder.isEmpty() && QDir::isRelativePath(folder))
        return QStringLiteral("Mappen för säkerhetskopior måste anges med hela sökvägen.");
    return QString();
}

QString TBackupSettings::DefaultFolder()
{
    const QString data = qEnvironmentVariable(SettingsFiles::DataDirVariable).trimmed();
    if (!data.isEmpty())
        return withSlash(data) + QStringLiteral("Backups/");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tullo/Corvale/Backups/");
}

// ---------------------------------------------------------------------------
// TBackups

TBackups::TBackups(const QString &diaryPath, int slot, const TBackupSettings &settings)
    : m_diaryPath(diaryPath), m_slot(slot), m_settings(settings)
{
}

void TBackups::SetLogin(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

QDateTime TBackups::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void TBackups::Report(int percent, const QString &text) const
{
    if (m_progress)
        m_progress(qBound(0, percent, 100), text);
}

QString TBackups::Folder() const
{
    const QString root = m_settings.folder.isEmpty() ? TBackupSettings::DefaultFolder() : withSlash(m_settings.folder);
    return root + QStringLiteral("Corvale%1/").arg(m_slot);
}

QString TBackups::FileNameFor(const QDateTime &time) const
{
    return QStringLiteral("Corvale%1-%2.fbk").arg(m_slot).arg(time.toString(timeFormat));
}

QList<TBackupItem> TBackups::List() const
{
    QList<TBackupItem> items;
    const QRegularExpression naming(QStringLiteral("^Corvale%1-(\\d{8}-\\d{6})\\.fbk$").arg(m_slot));
    const QDir folder(Folder());
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("Corvale%1-*.fbk").arg(m_slot)}, QDir::Files)) {
        const auto match = naming.match(file.fileName());
        if (!match.hasMatch())
            continue;
        TBackupItem item;
        item.path = file.absoluteFilePath();
        item.created = QDateTime::fromString(match.captured(1), timeFormat);
        if (!item.created.isValid())
            continue;
        QFile info(infoPath(item.path));
        if (info.open(QIODevice::ReadOnly)) {
            const QJsonObject json = QJsonDocument::fromJson(info.readAll()).object();
            bool digestOk = false;
            item.digest = digestFromJson(json.value(QStringLiteral("tables")).toObject(), digestOk);
            item.fileHash = json.value(QStringLiteral("sha256")).toString();
            const bool sizeOk = json.value(QStringLiteral("size")).toString() == QString::number(file.size());
            item.verified = digestOk && sizeOk && !item.fileHash.isEmpty();
            if (item.verified)
                item.entries = item.digest.Entries();
        }
        items.append(item);
    }
    std::sort(items.begin(), items.end(), [](const TBackupItem &a, const TBackupItem &b) { return a.created > b.created; });
    return items;
}

std::optional<TBackupItem> TBackups::Newest() const
{
    for (const TBackupItem &item : List()) {
        if (item.verified)
            return item;
    }
    return std::nullopt;
}

std::optional<TBackupItem> TBackups::NewestIntact() const
{
    for (const TBackupItem &item : List()) {
        if (item.verified && BackupEngine::FileHash(item.path) == item.fileHash)
            return item;
    }
    return std::nullopt;
}

bool TBackups::IsDue() const
{
    if (!m_settings.automatic)
        return false;
    const auto newest = Newest();
    if (!newest)
        return true;
    if (m_settings.intervalDays == 0)
        return true;
    // A day's interval is met by the next day's closing, whatever the hour.
    return newest->created.date().daysTo(Now().date()) >= m_settings.intervalDays;
}

void TBackups::RemoveLeftovers() const
{
    // Only what this program leaves under its temporary names, and the
    // description of a backup whose file never got its name.
    QDir folder(Folder());
    const QStringList patterns{QStringLiteral(".Corvale%1-*.fbk.part").arg(m_slot),
                               QStringLiteral(".Corvale%1-*.verify.gdb").arg(m_slot)};
    for (const QString &name : folder.entryList(patterns, QDir::Files | QDir::Hidden))
        folder.remove(name);
    const QRegularExpression naming(QStringLiteral("^Corvale%1-\\d{8}-\\d{6}\\.json$").arg(m_slot));
    for (const QString &name : folder.entryList({QStringLiteral("Corvale%1-*.json").arg(m_slot)}, QDir::Files)) {
        if (naming.match(name).hasMatch() && !QFileInfo::exists(folder.filePath(name.chopped(5) + QStringLiteral(".fbk"))))
            folder.remove(name);
    }
}

void TBackups::CheckRestoredFile(const TBackupItem &item, const QString &database, int from, int to)
{
    int lines = 0;
    Report(from, QStringLiteral("Återställer säkerhetskopian..."));
    BackupEngine::Restore(item.path, database, m_user, m_password, [&](const QString &) {
        ++lines;
        Report(from + (to - from) * 2 / 3 * lines / (lines + 200), QStringLiteral("Återställer säkerhetskopian..."));
        return true;
    });
    const int tables = qMax(1, int(item.digest.tables.size()));
    int table = 0;
    const TDiaryDigest restored = BackupEngine::Digest(database, m_user, m_password, [&](const QString &) {
        ++table;
        Report(from + (to - from) * 2 / 3 + (to - from) / 3 * table / tables, QStringLiteral("Kontrollerar säkerhetskopian..."));
    });
    const QString difference = item.digest.Difference(restored);
    if (!difference.isEmpty())
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 stämmer inte med dagboken den gjordes av: %2.")
                               .arg(item.path, difference));
}

TBackupItem TBackups::MakeBackup()
{
    const QString folder = Folder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        throw EBackupError(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior %1.").arg(folder));
    if (!QFileInfo(m_diaryPath).isFile())
        throw EBackupError(QStringLiteral("Dagboken %1 finns inte.").arg(m_diaryPath));
    TFolderLock lock(folder);
    RemoveLeftovers();
    // The backup and its trial restore each take about the diary's size; a
    // folder without that room would fill the disk the diary is on.
    const qint64 needed = 2 * QFileInfo(m_diaryPath).size() + 16 * 1024 * 1024;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < needed)
        throw EBackupError(QStringLiteral("Det finns inte plats för säkerhetskopian i %1: den behöver %2 MB, men bara %3 MB är lediga.")
                               .arg(folder)
                               .arg(needed / (1024 * 1024))
                               .arg(storage.bytesAvailable() / (1024 * 1024)));

    QDateTime created = Now();
    created.setTime(QTime(created.time().hour(), created.time().minute(), created.time().second()));
    while (QFileInfo::exists(folder + FileNameFor(created)) || QFileInfo::exists(infoPath(folder + FileNameFor(created))))
        created = created.addSecs(1);
    const QString name = FileNameFor(created);
    const QString finalPath = folder + name;
    const QString partPath = folder + QLatin1Char('.') + name + QStringLiteral(".part");
    const QString verifyPath = folder + QLatin1Char('.') + name.chopped(4) + QStringLiteral(".verify.gdb");

    TBackupItem item;
    item.path = partPath;
    item.created = created;
    try {
        Report(0, QStringLiteral("Läser dagboken..."));
        item.digest = BackupEngine::Digest(m_diaryPath, m_user, m_password);
        int lines = 0;
        Report(10, QStringLiteral("Säkerhetskopierar..."));
        BackupEngine::Backup(m_diaryPath, partPath, m_user, m_password, [&](const QString &) {
            ++lines;
            Report(10 + 40 * lines / (lines + 200), QStringLiteral("Säkerhetskopierar..."));
            return true;
        });
        if (!syncFile(partPath))
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 kunde inte skrivas till disken.").arg(partPath));
        if (m_afterWrite)
            m_afterWrite(partPath);
        item.fileHash = BackupEngine::FileHash(partPath);
        if (item.fileHash.isEmpty())
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 kunde inte läsas.").arg(partPath));
        CheckRestoredFile(item, verifyPath, 50, 98);
        QFile::remove(verifyPath);

        // The description first, the backup's own name last: the name is
        // what makes it a verified backup.
        QSaveFile info(infoPath(finalPath));
        QJsonObject json{{QStringLiteral("diary"), m_diaryPath},
                         {QStringLiteral("created"), created.toString(Qt::ISODate)},
                         {QStringLiteral("entries"), QString::number(item.digest.Entries())},
                         {QStringLiteral("size"), QString::number(QFileInfo(partPath).size())},
                         {QStringLiteral("sha256"), item.fileHash},
                         {QStringLiteral("tables"), digestToJson(item.digest)}};
        if (!info.open(QIODevice::WriteOnly) || info.write(QJsonDocument(json).toJson()) < 0 || !info.commit())
            throw EBackupError(QStringLiteral("Beskrivningen av säkerhetskopian %1 kunde inte skrivas: %2")
                                   .arg(finalPath, info.errorString()));
        if (!renameOver(partPath, finalPath))
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 kunde inte få sitt namn.").arg(finalPath));
        syncFolder(folder);
    } catch (const EBackupError &) {
        QFile::remove(partPath);
        QFile::remove(verifyPath);
        if (!QFileInfo::exists(finalPath))
            QFile::remove(infoPath(finalPath));
        throw;
    } catch (const EException &e) {
        QFile::remove(partPath);
        QFile::remove(verifyPath);
        if (!QFileInfo::exists(finalPath))
            QFile::remove(infoPath(finalPath));
        throw EBackupError(e.Message());
    }
    item.path = finalPath;
    item.verified = true;
    item.entries = item.digest.Entries();
    Rotate();
    Report(100, QStringLiteral("Säkerhetskopian är klar"));
    return item;
}

QList<QDateTime> TBackups::Kept(QList<QDateTime> times, int daily, int weekly, int monthly)
{
    std::sort(times.begin(), times.end(), std::greater<>());
    QSet<QDateTime> kept;
    auto keepNewestPer = [&](int count, auto bucketOf) {
        QList<qint64> buckets;
        for (const QDateTime &time : times) {
            const qint64 bucket = bucketOf(time.date());
            if (buckets.contains(bucket))
                continue;
            if (buckets.size() >= count)
                break;
            buckets.append(bucket);
            kept.insert(time);
        }
    };
    keepNewestPer(daily, [](const QDate &d) { return d.toJulianDay(); });
    // A week runs Monday to Sunday: its bucket is its Monday.
    keepNewestPer(weekly, [](const QDate &d) { return d.toJulianDay() - (d.dayOfWeek() - 1); });
    keepNewestPer(monthly, [](const QDate &d) { return qint64(d.year()) * 12 + d.month(); });
    QList<QDateTime> result;
    for (const QDateTime &time : times) {
        if (kept.contains(time))
            result.append(time);
    }
    return result;
}

QStringList TBackups::Rotate()
{
    const QList<TBackupItem> items = List();
    QList<QDateTime> times;
    for (const TBackupItem &item : items) {
        if (item.verified)
            times.append(item.created);
    }
    const QList<QDateTime> kept = Kept(times, m_settings.keepDaily, m_settings.keepWeekly, m_settings.keepMonthly);
    QStringList removed;
    for (const TBackupItem &item : items) {
        // A backup that was never verified is no backup of the rotation's
        // and stays for the user to judge.
        if (!item.verified || kept.contains(item.created))
            continue;
        if (QFile::remove(item.path)) {
            QFile::remove(infoPath(item.path));
            removed.append(item.path);
        }
    }
    return removed;
}

void TBackups::Verify(const TBackupItem &item)
{
    if (!item.verified)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är inte kontrollerad och kan inte användas.").arg(item.path));
    if (BackupEngine::FileHash(item.path) != item.fileHash)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 har ändrats sedan den gjordes och kan inte användas.").arg(item.path));
    const QString folder = Folder();
    TFolderLock lock(folder);
    RemoveLeftovers();
    const QString verifyPath = folder + QLatin1Char('.') + QFileInfo(item.path).completeBaseName() + QStringLiteral(".verify.gdb");
    try {
        CheckRestoredFile(item, verifyPath, 0, 100);
    } catch (...) {
        QFile::remove(verifyPath);
        throw;
    }
    QFile::remove(verifyPath);
}

QString TBackups::Restore(const TBackupItem &item)
{
    if (!item.verified)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är inte kontrollerad och kan inte återställas.").arg(item.path));
    Report(0, QStringLiteral("Kontrollerar säkerhetskopian..."));
    if (BackupEngine::FileHash(item.path) != item.fileHash)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 har ändrats sedan den gjordes och kan inte återställas.").arg(item.path));
    const QFileInfo diary(m_diaryPath);
    const QString diaryFolder = diary.absolutePath() + QLatin1Char('/');
    if (!QFileInfo(diaryFolder).isWritable())
        throw EBackupError(QStringLiteral("Det går inte att skriva i dagbokens mapp %1.").arg(diaryFolder));
    const QString folder = Folder();
    QDir().mkpath(folder);
    TFolderLock lock(folder);

    // The new diary is made beside the old one, so that putting it in place
    // is one rename on one file system.
    const QString restoring = diaryFolder + QLatin1Char('.') + diary.fileName() + QStringLiteral(".restoring");
    QFile::remove(restoring);
    try {
        CheckRestoredFile(item, restoring, 5, 95);
        if (!syncFile(restoring))
            throw EBackupError(QStringLiteral("Den återställda dagboken %1 kunde inte skrivas till disken.").arg(restoring));
    } catch (...) {
        QFile::remove(restoring);
        throw;
    }

    // The current diary is kept under a name with the date: a second name of
    // the same file, so that the diary's own name never stands empty.
    QString aside;
    if (diary.exists()) {
        const QString stamp = Now().toString(timeFormat);
        aside = diaryFolder + QStringLiteral("%1-ersatt-%2.gdb").arg(diary.completeBaseName(), stamp);
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = diaryFolder + QStringLiteral("%1-ersatt-%2-%3.gdb").arg(diary.completeBaseName(), stamp).arg(n);
        const bool linked = ::link(QFile::encodeName(m_diaryPath).constData(), QFile::encodeName(aside).constData()) == 0;
        if (!linked && (!QFile::copy(m_diaryPath, aside) || !syncFile(aside))) {
            QFile::remove(aside);
            QFile::remove(restoring);
            throw EBackupError(QStringLiteral("Den nuvarande dagboken %1 kunde inte sparas undan som %2; ingenting har ändrats.")
                                   .arg(m_diaryPath, aside));
        }
        syncFolder(diaryFolder);
    }
    if (!renameOver(restoring, m_diaryPath)) {
        QFile::remove(restoring);
        throw EBackupError(QStringLiteral("Den återställda dagboken kunde inte ersätta %1; ingenting har ändrats.").arg(m_diaryPath));
    }
    syncFolder(diaryFolder);
    Report(100, QStringLiteral("Dagboken är återställd"));
    return aside;
}
