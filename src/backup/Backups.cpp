/*
 * Keeps a diary's backups in a folder of its own per slot, and lists, verifies, rotates and
 * restores them. Each backup is a .fbk file with a JSON description beside it that records the
 * diary's identity, a sequence number, the session ranges, the size, a SHA-256 hash and a digest
 * per table. Read counts a backup as verified only when its description parses and the size, and
 * on request the hash, still match. MakeBackup writes under a hidden .part name, restores that
 * file on trial and compares digests, writes the description, and only then renames the file.
 * MakeBackup, Verify and Restore each hold a flock-based lock on a file in the backup folder for
 * the whole of their work, and report progress in percent through m_progress.
 */
#include "backup/Backups.h"

#include "backup/DiaryFile.h"
#include "backup/DiaryIdentity.h"
#include "foundation/DbClient.h"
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
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Backup names are built and parsed back with this format, and List's regex expects its 8 and 6
// digits. A different format would leave existing backups unlisted.
const QString timeFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString settingsGroup = QStringLiteral("Backup");

// Returns an absolute, cleaned path ending in exactly one slash. A relative folder is resolved
// against the current directory, and "/" stays "/".
QString withSlash(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// Drops the last four characters, taken to be ".fbk", so "a.fbk" gives "a.json".
QString infoPath(const QString &backup)
{
    QString path = backup;
    path.chop(4); // ".fbk"
    return path + QStringLiteral(".json");
}

// Makes what was written to the file reach the disk before it is renamed.
bool syncFile(const QString &path)
{
    // fsync needs only an open descriptor, so a read-only open is enough. Returns false when
    // either the open or the fsync fails.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Syncing a directory makes a rename or link inside it durable. Failures are ignored.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// POSIX rename replaces an existing target in one step, whereas QFile::rename refuses an existing
// target.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Rows and checksum are stored as strings, because JSON numbers are doubles and cannot hold every
// 64-bit value exactly.
QJsonObject digestToJson(const TDiaryDigest &digest)
{
    QJsonObject tables;
    for (auto it = digest.tables.cbegin(); it != digest.tables.cend(); ++it)
        tables.insert(it.key(), QJsonArray{QString::number(it->rows), QString::number(it->checksum)});
    return tables;
}

// ok turns false for an empty object, or for any entry that is not a two-element pair of parseable
// numbers; a missing element reads as an empty string and fails to parse. Tables are inserted even
// when ok is false, so the caller must check ok.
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

// The session numbers as ranges, "1-40,42,45-50": short for a diary whose
// numbers run on without gaps.
QString rangesText(QList<qint64> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) <= numbers.at(j) + 1)
            ++j;
        parts.append(numbers.at(i) == numbers.at(j) ? QString::number(numbers.at(i))
                                                     : QStringLiteral("%1-%2").arg(numbers.at(i)).arg(numbers.at(j)));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

// The dash is searched from index 1, so the minus of a negative single number is not taken as a
// separator: "-5" gives (-5,-5). A part that does not parse gives 0. Ranges come out in text
// order, which is ascending when rangesText wrote them, as inRanges needs.
QList<QPair<qint64, qint64>> rangesFromText(const QString &text)
{
    QList<QPair<qint64, qint64>> ranges;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype dash = part.indexOf(QLatin1Char('-'), 1);
        if (dash < 0)
            ranges.append({part.toLongLong(), part.toLongLong()});
        else
            ranges.append({part.left(dash).toLongLong(), part.mid(dash + 1).toLongLong()});
    }
    return ranges;
}

// A binary search finds the first range whose end is at least number, then tests its start. This
// needs ranges sorted and not overlapping. With (1,3),(5,5),(7,8): 4 finds (5,5) and fails since 5
// > 4, while 7 finds (7,8) and passes.
bool inRanges(const QList<QPair<qint64, qint64>> &ranges, qint64 number)
{
    auto at = std::lower_bound(ranges.cbegin(), ranges.cend(), number,
                               [](const QPair<qint64, qint64> &range, qint64 n) { return range.second < n; });
    return at != ranges.cend() && at->first <= number;
}


// The message for a backup that failed on a full disk; empty when the disk
// of `folder` still has room.
QString fullDiskText(const QString &folder, const QString &engineText)
{
    // refresh reads the free space anew after the failure. Under 1 MiB free counts as full. A
    // storage that is invalid or reports no free space gives an empty text, so the caller falls
    // back to the engine's message.
    QStorageInfo storage(folder);
    storage.refresh();
    if (!storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= 1024 * 1024)
        return QString();
    return QStringLiteral("Disken med mappen för säkerhetskopior %1 är full (%2 kB ledigt); säkerhetskopian kunde inte göras "
                          "och är borttagen. Databasmotorns besked: %3")
        .arg(folder)
        .arg(storage.bytesAvailable() / 1024)
        .arg(engineText);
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
    // Folder() ends in a slash, so this lock file lies inside the backup folder. The 2000 ms
    // deadline with a 20 ms sleep allows about a hundred attempts.
    explicit TFolderLock(const QString &folder) : m_path(QFile::encodeName(folder + QStringLiteral(".lock")))
    {
        QDeadlineTimer deadline(2000);
        for (;;) {
            // Anyone who may use the folder may take the lock: the file is
            // open to all (its content is nothing), and one left by a killed
            // program of another user, or by an earlier version that made it
            // for its owner only, is still locked through a read-only open.
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                ::fchmod(m_fd, 0666);
            else if (errno == EACCES)
                m_fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
            if (m_fd < 0)
                throw EBackupError(QStringLiteral("Låsfilen %1 i mappen för säkerhetskopior kan inte öppnas: %2.")
                                       .arg(QFile::decodeName(m_path), QString::fromLocal8Bit(std::strerror(errno))));
            // After locking, the inode held is compared with the inode now at the path. If the
            // holder unlinked the file between this open and flock, the lock sits on a removed
            // file, so it is dropped and the loop tries again.
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
                struct stat held{}, named{};
                if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
                    && held.st_ino == named.st_ino)
                    return;
            } else if (errno != EWOULDBLOCK && errno != EINTR) {
                ::close(m_fd);
                // An error other than a held lock or an interrupted call ends the attempt at once
                // instead of waiting for the deadline.
                throw EBackupError(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior %1.").arg(folder));
            }
            ::close(m_fd);
            m_fd = -1;
            if (deadline.hasExpired())
                throw EBackupError(QStringLiteral("Ett annat program arbetar redan med säkerhetskopiorna i %1.").arg(folder));
            QThread::msleep(20);
        }
    }
    // The file is unlinked while the lock is still held, and only then closed. A waiter that then
    // locks the old inode sees the mismatch at its check and starts over on a new file.
    ~TFolderLock()
    {
        ::unlink(m_path.constData());
        ::close(m_fd);
    }
    // Copying is disabled so the descriptor is closed, and the file unlinked, exactly once.
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

private:
    QByteArray m_path;
    int m_fd = -1;
};
}

// ---------------------------------------------------------------------------
// TBackupSettings

QString TBackupItem::DateText() const
{
    const QString date = created.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return future ? date + QStringLiteral(" (framtida datum)") : date;
}

QString TBackupItem::OwnerText() const
{
    switch (owner) {
    case TBackupOwner::ThisDiary:
        return QStringLiteral("Denna dagbok");
    case TBackupOwner::OtherDiary:
        return QStringLiteral("En annan dagbok (%1)").arg(diaryPath.isEmpty() ? diaryId : diaryPath);
    case TBackupOwner::Unknown:
        break;
    }
    return diaryPath.isEmpty() ? QStringLiteral("Okänd dagbok") : QStringLiteral("Okänd dagbok (%1)").arg(diaryPath);
}

QString TBackupItem::StateText() const
{
    // Verified takes precedence over damaged.
    return verified ? QStringLiteral("Ja") : damaged ? QStringLiteral("Skadad") : QStringLiteral("Nej");
}

// Only exactly 1 takes the singular form; 0 and negative numbers take the plural.
QString EntriesText(qint64 entries)
{
    return entries == 1 ? QStringLiteral("1 aktivitet") : QStringLiteral("%1 aktiviteter").arg(entries);
}

// Missing, non-numeric or out-of-range stored numbers fall back to their defaults, so a stored
// IntervalDays of 400 reads as 1. Automatic defaults to true, and an empty folder means the
// default folder.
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

// sync writes the store out, and a status other than NoError turns a failed write into an
// EException.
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

// Uses the same ranges as Load and the settings page. Returns the message for the first rule
// broken, or an empty string when none is.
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

// The environment variable, when set, takes precedence over the user's generic data location. Both
// results end in a slash, which Folder relies on when it appends the slot folder.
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

// Marks the identity as known even when id is empty. DiaryId then returns it without reading the
// file, while MakeBackup still calls EnsureFile because it tests for emptiness.
void TBackups::SetDiaryId(const QString &id)
{
    m_diaryId = id;
    m_diaryIdKnown = true;
}

// The first call reads the identity from the diary file. When the read fails or gives nothing, it
// falls back to the identity remembered for the path. The result is cached in mutable members even
// when empty, so later calls do not read again.
QString TBackups::DiaryId() const
{
    if (m_diaryIdKnown)
        return m_diaryId;
    m_diaryIdKnown = true;
    if (QFileInfo(m_diaryPath).isFile()) {
        try {
            m_diaryId = DiaryIdentity::ReadFile(m_diaryPath, m_user, m_password);
        } catch (const EException &) {
            m_diaryId.clear();
        }
    }
    if (m_diaryId.isEmpty())
        m_diaryId = DiaryIdentity::Remembered(m_diaryPath);
    return m_diaryId;
}

QDateTime TBackups::Now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

// The percent is clamped to 0..100 before the callback sees it.
void TBackups::Report(int percent, const QString &text) const
{
    if (m_progress)
        m_progress(qBound(0, percent, 100), text);
}

// Each slot gets its own subfolder under the root, which is the default folder when none is set.
QString TBackups::Folder() const
{
    const QString root = m_settings.folder.isEmpty() ? TBackupSettings::DefaultFolder() : withSlash(m_settings.folder);
    return root + QStringLiteral("Corvale%1/").arg(m_slot);
}

// Names have a precision of one second. Two backups within the same second are separated by the
// loop in MakeBackup.
QString TBackups::FileNameFor(const QDateTime &time) const
{
    return QStringLiteral("Corvale%1-%2.fbk").arg(m_slot).arg(time.toString(timeFormat));
}

// verified is set only at the end, so every early return leaves the item unverified. A backup with
// no description is only unverified, not damaged. JSON that does not parse yields an empty object,
// whose empty tables then mark the item as damaged.
TBackupItem TBackups::Read(const QFileInfo &file, const QDateTime &named, bool checkFiles) const
{
    TBackupItem item;
    item.path = file.absoluteFilePath();
    item.created = named;
    QFile info(infoPath(item.path));
    if (!info.open(QIODevice::ReadOnly)) {
        item.problem = QStringLiteral("den har ingen beskrivning och har aldrig kontrollerats");
        return item;
    }
    const QJsonObject json = QJsonDocument::fromJson(info.readAll()).object();
    item.diaryPath = json.value(QStringLiteral("diary")).toString();
    item.diaryId = json.value(QStringLiteral("diaryId")).toString();
    item.createdUtc = QDateTime::fromString(json.value(QStringLiteral("createdUtc")).toString(), Qt::ISODate);
    // A valid createdUtc replaces the time taken from the file name, so the listing does not
    // depend on the time zone the name was written in.
    if (item.createdUtc.isValid()) {
        item.createdUtc = item.createdUtc.toUTC();
        item.created = item.createdUtc.toLocalTime();
    }
    bool sequenceOk = false;
    // A missing or unparseable sequence becomes -1. Rotate only handles sequences above 0, so such
    // a backup is never removed by rotation.
    item.sequence = json.value(QStringLiteral("sequence")).toString().toLongLong(&sequenceOk);
    if (!sequenceOk)
        item.sequence = -1;
    item.sessions = json.value(QStringLiteral("sessions")).toString();
    bool digestOk = false;
    item.digest = digestFromJson(json.value(QStringLiteral("tables")).toObject(), digestOk);
    item.fileHash = json.value(QStringLiteral("sha256")).toString();
    if (!digestOk || item.fileHash.isEmpty()) {
        item.damaged = true;
        item.problem = QStringLiteral("dess beskrivning är skadad");
        return item;
    }
    item.entries = item.digest.Entries();
    bool sizeOk = false;
    const qint64 recorded = json.value(QStringLiteral("size")).toString().toLongLong(&sizeOk);
    // The size is compared before the hash because it costs nothing. A shorter file and a file of
    // some other size get different wording.
    if (!sizeOk || recorded != file.size()) {
        item.damaged = true;
        item.problem = file.size() < recorded
                           ? QStringLiteral("filen är kortare än när den gjordes (%1 av %2 byte)").arg(file.size()).arg(recorded)
                           : QStringLiteral("filen har en annan storlek än när den gjordes (%1 i stället för %2 byte)")
                                 .arg(file.size())
                                 .arg(recorded);
        return item;
    }
    // The hash reads the whole file, so it is computed only when checkFiles is set.
    if (checkFiles && BackupEngine::FileHash(item.path) != item.fileHash) {
        item.damaged = true;
        item.problem = QStringLiteral("filen har ändrats sedan den gjordes");
        return item;
    }
    item.verified = true;
    return item;
}

// The glob is a coarse filter and the regex an exact one, so names that merely resemble a backup's
// are skipped. When this diary's identity is empty, every identified backup is counted as another
// diary's.
QList<TBackupItem> TBackups::List(bool checkFiles) const
{
    QList<TBackupItem> items;
    const QRegularExpression naming(QStringLiteral("^Corvale%1-(\\d{8}-\\d{6})\\.fbk$").arg(m_slot));
    const QDir folder(Folder());
    const QString own = DiaryId();
    const QDateTime now = Now();
    for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("Corvale%1-*.fbk").arg(m_slot)}, QDir::Files)) {
        const auto match = naming.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime named = QDateTime::fromString(match.captured(1), timeFormat);
        if (!named.isValid())
            continue;
        TBackupItem item = Read(file, named, checkFiles);
        if (item.diaryId.isEmpty())
            item.owner = TBackupOwner::Unknown;
        else
            item.owner = !own.isEmpty() && item.diaryId == own ? TBackupOwner::ThisDiary : TBackupOwner::OtherDiary;
        // A few minutes ahead is a clock that differs a little, not a date
        // in the future.
        item.future = item.created > now.addSecs(10 * 60);
        items.append(item);
    }
    // This diary's backups come first, highest sequence first, so the order of making wins over
    // the clock. Other backups go newest first by UTC time, and ties go by path for a total order.
    std::sort(items.begin(), items.end(), [](const TBackupItem &a, const TBackupItem &b) {
        const bool aOwn = a.owner == TBackupOwner::ThisDiary;
        const bool bOwn = b.owner == TBackupOwner::ThisDiary;
        if (aOwn != bOwn)
            return aOwn;
        if (aOwn && a.sequence != b.sequence)
            return a.sequence > b.sequence;
        const QDateTime aTime = a.createdUtc.isValid() ? a.createdUtc : a.created.toUTC();
        const QDateTime bTime = b.createdUtc.isValid() ? b.createdUtc : b.created.toUTC();
        if (aTime != bTime)
            return aTime > bTime;
        return a.path > b.path;
    });
    return items;
}

std::optional<TBackupItem> TBackups::Newest() const
{
    // Takes the first of this diary's verified backups in List's order without hashing, which
    // keeps it cheap. NewestIntact does the same with the hash checked.
    for (const TBackupItem &item : List(false)) {
        if (item.owner == TBackupOwner::ThisDiary && item.verified)
            return item;
    }
    return std::nullopt;
}

std::optional<TBackupItem> TBackups::NewestIntact() const
{
    for (const TBackupItem &item : List(true)) {
        if (item.owner == TBackupOwner::ThisDiary && item.verified)
            return item;
    }
    return std::nullopt;
}

// Walks the list from newest to oldest and returns the first of this diary's backups that is still
// verified. With tryRestore, each candidate must also pass a trial restore. Each of this diary's
// backups that is rejected adds a sentence to passedOver, which DamagedDiaryQuestion shows. When
// none qualifies, the choice comes back without an item.
TNewestChoice TBackups::ChooseNewest(bool tryRestore)
{
    TNewestChoice choice;
    // A diary whose identity is not known (it was never opened by a version
    // that gives one) takes the backups made of its file by an earlier
    // version; never another diary's.
    const bool identityUnknown = DiaryId().isEmpty();
    const QString diaryPath = QFileInfo(m_diaryPath).absoluteFilePath();
    for (TBackupItem item : List(true)) {
        const bool own = item.owner == TBackupOwner::ThisDiary
                         || (identityUnknown && item.owner == TBackupOwner::Unknown
                             && QFileInfo(item.diaryPath).absoluteFilePath() == diaryPath);
        if (!own)
            continue;
        if (item.verified && tryRestore) {
            try {
                Verify(item);
            } catch (const EBackupError &e) {
                item.verified = false;
                item.damaged = true;
                item.problem = QStringLiteral("den gick inte att återställa på prov: %1").arg(e.Message());
            }
        }
        if (item.verified) {
            choice.item = item;
            return choice;
        }
        choice.passedOver.append(QStringLiteral("Säkerhetskopian från %1 används inte: den är %2 (%3).")
                                     .arg(item.DateText(), item.damaged ? QStringLiteral("skadad") : QStringLiteral("inte kontrollerad"),
                                          item.problem));
    }
    return choice;
}

bool TBackups::IsDue() const
{
    if (!m_settings.automatic)
        return false;
    const QDateTime now = Now();
    std::optional<TBackupItem> newest;
    for (const TBackupItem &item : List(false)) {
        // A backup dated after now was made under a wrong clock; it says
        // nothing of when the next one is due.
        if (item.owner == TBackupOwner::ThisDiary && item.verified && !item.future) {
            newest = item;
            break;
        }
    }
    // With no usable backup of this diary, a backup is always due.
    if (!newest)
        return true;
    // An interval of 0 makes a backup due at every closing.
    if (m_settings.intervalDays == 0)
        return true;
    // A day's interval is met by the next day's closing, whatever the hour.
    return newest->created.date().daysTo(now.date()) >= m_settings.intervalDays;
}

// Opens a separate connection to the diary and reads it inside a transaction that is then rolled
// back, so nothing in the diary changes. The counter gives each connection a distinct name, as
// QSqlDatabase requires.
TDiaryLoss TBackups::Loss(const TBackupItem &item) const
{
    static QAtomicInt serial;
    TDiaryLoss loss;
    TDbConnection connection(QStringLiteral("BackupLoss-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(m_diaryPath);
    connection.Params() = {QStringLiteral("USER_NAME=") + m_user, QStringLiteral("PASSWORD=") + m_password};
    connection.Open();
    QSqlDatabase db = connection.Database();
    db.transaction();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select SessionNr, SessionDate from TrainingSession")))
        throw EBackupError(QStringLiteral("Dagboken %1 kunde inte läsas: %2").arg(m_diaryPath, query.lastError().text()));
    const QList<QPair<qint64, qint64>> ranges = rangesFromText(item.sessions);
    // The backup's sessions are known when it has a session list, or when it has no entries, in
    // which case the empty ranges are correct.
    const bool known = !item.sessions.isEmpty() || item.entries == 0;
    loss.diaryEntries = 0;
    while (query.next()) {
        ++loss.diaryEntries;
        if (!known)
            continue;
        const qint64 number = query.value(0).toLongLong();
        if (inRanges(ranges, number))
            continue;
        ++loss.entries;
        const QDate date = query.value(1).toDate();
        if (date.isValid() && (!loss.newest.isValid() || date > loss.newest))
            loss.newest = date;
    }
    query.finish();
    db.rollback();
    // Without a session list, only the totals can be compared. For example, a backup of 45 entries
    // against a diary of 50 gives -1, which RestoreQuestion turns into 5.
    if (!known)
        loss.entries = item.entries >= 0 && loss.diaryEntries > item.entries ? -1 : 0;
    return loss;
}

void TBackups::RemoveLeftovers() const
{
    // Only what this program leaves under its temporary names, and the
    // description of a backup whose file never got its name.
    QDir folder(Folder());
    // Both callers shown, MakeBackup and Verify, call this after taking the folder lock, so no run
    // in another program is still writing these files.
    const QStringList patterns{QStringLiteral(".Corvale%1-*.fbk.part").arg(m_slot),
                               QStringLiteral(".Corvale%1-*.verify.gdb").arg(m_slot)};
    for (const QString &name : folder.entryList(patterns, QDir::Files | QDir::Hidden))
        folder.remove(name);
    const QRegularExpression naming(QStringLiteral("^Corvale%1-\\d{8}-\\d{6}\\.json$").arg(m_slot));
    for (const QString &name : folder.entryList({QStringLiteral("Corvale%1-*.json").arg(m_slot)}, QDir::Files)) {
        // A description without its .fbk is what MakeBackup leaves when it stops between writing
        // the description and renaming the backup.
        if (naming.match(name).hasMatch() && !QFileInfo::exists(folder.filePath(name.chopped(5) + QStringLiteral(".fbk"))))
            folder.remove(name);
    }
}

// Restores item.path into database and compares its digest with the one recorded. The first two
// thirds of from..to follow the restore's output lines as lines/(lines+200), because their total
// is unknown. From 50 to 98, 200 lines give 50 + 32*200/400 = 66. The last third advances per
// table, and the table count is at least 1, so it is never divided by zero.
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

// Empty when the default folder is used or the chosen folder's parent exists. For "/media/usb/B",
// the parent checked is "/media/usb".
QString TBackups::MissingFolder() const
{
    if (m_settings.folder.isEmpty())
        return QString();
    const QString chosen = QDir::cleanPath(QDir(m_settings.folder).absolutePath());
    const QString parent = QFileInfo(chosen).absolutePath();
    if (QFileInfo(parent).isDir())
        return QString();
    return QStringLiteral("Mappen för säkerhetskopior %1 finns inte, och inte heller %2 som den ligger i. "
                          "Är disken ansluten? Ingen säkerhetskopia gjordes.")
        .arg(chosen, parent);
}

TBackupItem TBackups::MakeBackup()
{
    const QString folder = Folder();
    if (!m_settings.folder.isEmpty()) {
        // A folder the user chose may lie on a disk that is not mounted:
        // made anew under a missing mount point, the backups would fill the
        // local disk unseen. Only its last level is ever made.
        const QString missing = MissingFolder();
        if (!missing.isEmpty())
            throw EBackupError(missing);
        // Only one level is made at each step: first the chosen folder, then the slot folder
        // inside it. mkpath below therefore makes more levels only for the default folder.
        QDir().mkdir(QDir::cleanPath(QDir(m_settings.folder).absolutePath()));
        QDir().mkdir(folder);
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable())
        throw EBackupError(QStringLiteral("Det går inte att skriva i mappen för säkerhetskopior %1.").arg(folder));
    if (!QFileInfo(m_diaryPath).isFile())
        throw EBackupError(QStringLiteral("Dagboken %1 finns inte.").arg(m_diaryPath));
    // The lock is held until the method returns or throws, so rotation runs under it as well.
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

    // The backup records whose diary it is; a diary older than its identity
    // gets one now, as at its opening.
    QString diaryId = m_diaryIdKnown ? m_diaryId : QString();
    if (diaryId.isEmpty()) {
        try {
            diaryId = DiaryIdentity::EnsureFile(m_diaryPath, m_user, m_password);
        } catch (const EException &e) {
            throw EBackupError(QStringLiteral("Dagbokens identitet kunde inte läsas eller skrivas: %1").arg(e.Message()));
        }
        SetDiaryId(diaryId);
    }
    // The identity is remembered for the path, so DiaryId can still find it later when the file
    // cannot be read.
    DiaryIdentity::Remember(m_diaryPath, diaryId);

    // The next in the diary's order of making, whatever the clock says.
    qint64 sequence = 0;
    // Every one of this diary's backups counts here, verified or not, so a new backup never reuses
    // a number. Own sequences 3 and 7 give 8, and none gives 1.
    for (const TBackupItem &existing : List(false)) {
        if (existing.owner == TBackupOwner::ThisDiary)
            sequence = qMax(sequence, existing.sequence);
    }
    ++sequence;

    QDateTime created = Now();
    // Milliseconds are dropped, so the recorded time and the name agree to the second.
    created.setTime(QTime(created.time().hour(), created.time().minute(), created.time().second()));
    const QDateTime createdUtc = created.toUTC();
    QDateTime named = created;
    // The name moves on one second at a time until neither a backup nor a description of that name
    // exists. created keeps the real time even when the name is later.
    while (QFileInfo::exists(folder + FileNameFor(named)) || QFileInfo::exists(infoPath(folder + FileNameFor(named))))
        named = named.addSecs(1);
    const QString name = FileNameFor(named);
    const QString finalPath = folder + name;
    // The leading dot hides both temporary files, and their names match the patterns
    // RemoveLeftovers deletes.
    const QString partPath = folder + QLatin1Char('.') + name + QStringLiteral(".part");
    const QString verifyPath = folder + QLatin1Char('.') + name.chopped(4) + QStringLiteral(".verify.gdb");

    TBackupItem item;
    // The path is the part file for now, because CheckRestoredFile restores from item.path.
    item.path = partPath;
    item.created = created;
    item.createdUtc = createdUtc;
    item.sequence = sequence;
    item.diaryId = diaryId;
    item.diaryPath = m_diaryPath;
    item.owner = TBackupOwner::ThisDiary;
    try {
        Report(0, QStringLiteral("Läser dagboken..."));
        QList<qint64> sessionNumbers;
        // The diary's digest and session numbers are read before the backup is written, and the
        // trial restore must reproduce that digest.
        item.digest = BackupEngine::Digest(m_diaryPath, m_user, m_password, {}, &sessionNumbers);
        item.sessions = rangesText(sessionNumbers);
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
        // The hash is taken after the file is synced and after the m_afterWrite hook has run.
        item.fileHash = BackupEngine::FileHash(partPath);
        if (item.fileHash.isEmpty())
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 kunde inte läsas.").arg(partPath));
        CheckRestoredFile(item, verifyPath, 50, 98);
        QFile::remove(verifyPath);

        // The description first, the backup's own name last: the name is
        // what makes it a verified backup.
        QSaveFile info(infoPath(finalPath));
        QJsonObject json{{QStringLiteral("diary"), m_diaryPath},
                         {QStringLiteral("diaryId"), diaryId},
                         {QStringLiteral("created"), created.toString(Qt::ISODate)},
                         {QStringLiteral("createdUtc"), createdUtc.toString(Qt::ISODate)},
                         {QStringLiteral("sequence"), QString::number(sequence)},
                         {QStringLiteral("entries"), QString::number(item.digest.Entries())},
                         {QStringLiteral("sessions"), item.sessions},
                         {QStringLiteral("size"), QString::number(QFileInfo(partPath).size())},
                         {QStringLiteral("sha256"), item.fileHash},
                         {QStringLiteral("tables"), digestToJson(item.digest)}};
        if (!info.open(QIODevice::WriteOnly) || info.write(QJsonDocument(json).toJson()) < 0 || !info.commit())
            throw EBackupError(QStringLiteral("Beskrivningen av säkerhetskopian %1 kunde inte skrivas: %2")
                                   .arg(finalPath, info.errorString()));
        // Only after this rename does List find the backup.
        if (!renameOver(partPath, finalPath))
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 kunde inte få sitt namn.").arg(finalPath));
        syncFolder(folder);
    } catch (const EException &e) {
        // The engine names a full disk in its own words ("action cancelled
        // by trigger ... to preserve data integrity"); the room left says
        // what it was. Asked before the partial files are removed.
        const QString full = fullDiskText(folder, e.Message());
        QFile::remove(partPath);
        QFile::remove(verifyPath);
        // The description is removed only when the rename did not happen. A backup that already
        // has its name keeps it.
        if (!QFileInfo::exists(finalPath))
            QFile::remove(infoPath(finalPath));
        if (!full.isEmpty())
            throw EBackupError(full);
        throw EBackupError(e.Message());
    }
    item.path = finalPath;
    item.verified = true;
    item.entries = item.digest.Entries();
    item.future = false;
    // Rotation is passed the new backup's path, so the new backup itself is never removed.
    Rotate(finalPath);
    if (!QFileInfo(finalPath).isFile())
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 finns inte längre i mappen.").arg(finalPath));
    Report(100, QStringLiteral("Säkerhetskopian är klar"));
    return item;
}

bool TBackups::RemoveRestoreLeftover() const
{
    const QFileInfo diary(m_diaryPath);
    // This name matches the one Restore builds its new diary under. Returns false when there is no
    // such file or another process has it in use.
    const QString restoring = diary.absolutePath() + QStringLiteral("/.") + diary.fileName() + QStringLiteral(".restoring");
    if (!QFileInfo::exists(restoring) || FileInUse(restoring))
        return false;
    // A restore running in another program holds the backup folder's lock
    // for as long as it writes that file.
    const QString folder = Folder();
    // Restore makes the backup folder before it takes the lock, so when the folder does not exist
    // no restore can be holding it. A lock that cannot be taken leaves the file in place.
    if (QFileInfo(folder).isDir()) {
        try {
            TFolderLock lock(folder);
            return QFile::remove(restoring);
        } catch (const EBackupError &) {
            return false;
        }
    }
    return QFile::remove(restoring);
}

QList<qint64> TBackups::Kept(const QList<TKeepItem> &items, int daily, int weekly, int monthly)
{
    // The most recently made first: a bucket's rank is that of its latest
    // backup, so a day the clock showed wrongly ages like any other.
    QList<TKeepItem> sorted = items;
    // Each policy keeps the newest backup of each of its newest count distinct buckets, and a
    // backup may be kept by several policies. With daily 2, weekly 1 and orders 4 (Wed), 3 (same
    // Wed), 2 (Tue), 1 (Fri of the week before): daily keeps 4 and 2, then stops at 1's new day;
    // weekly keeps 4. The result is [4,2]. A count of 0 keeps nothing for that policy.
    std::sort(sorted.begin(), sorted.end(), [](const TKeepItem &a, const TKeepItem &b) { return a.order > b.order; });
    QSet<qint64> kept;
    auto keepNewestPer = [&](int count, auto bucketOf) {
        QList<qint64> buckets;
        for (const TKeepItem &item : sorted) {
            const qint64 bucket = bucketOf(item.day);
            if (buckets.contains(bucket))
                continue;
            if (buckets.size() >= count)
                break;
            buckets.append(bucket);
            kept.insert(item.order);
        }
    };
    keepNewestPer(daily, [](const QDate &d) { return d.toJulianDay(); });
    // A week runs Monday to Sunday: its bucket is its Monday.
    keepNewestPer(weekly, [](const QDate &d) { return d.toJulianDay() - (d.dayOfWeek() - 1); });
    // year*12+month is distinct for every month.
    keepNewestPer(monthly, [](const QDate &d) { return qint64(d.year()) * 12 + d.month(); });
    QList<qint64> result;
    for (const TKeepItem &item : sorted) {
        if (kept.contains(item.order))
            result.append(item.order);
    }
    return result;
}

QStringList TBackups::Rotate(const QString &keep)
{
    // Buckets use the local creation date and the order is the sequence. This diary's unverified
    // backups are never removed here.
    const QList<TBackupItem> items = List(false);
    // Only this diary's verified backups take part; a backup of another
    // diary, or of an unknown one (made by an earlier version), is never
    // removed here.
    QList<TKeepItem> rotated;
    for (const TBackupItem &item : items) {
        if (item.owner == TBackupOwner::ThisDiary && item.verified && item.sequence > 0)
            rotated.append({item.created.date(), item.sequence});
    }
    const QList<qint64> kept = Kept(rotated, m_settings.keepDaily, m_settings.keepWeekly, m_settings.keepMonthly);
    // keep is spared even when no policy keeps it.
    const QString keepPath = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    QStringList removed;
    for (const TBackupItem &item : items) {
        if (item.owner != TBackupOwner::ThisDiary || !item.verified || item.sequence <= 0 || kept.contains(item.sequence)
            || item.path == keepPath)
            continue;
        // The description is removed only once the backup file itself is gone, and only removed
        // backups are returned.
        if (QFile::remove(item.path)) {
            QFile::remove(infoPath(item.path));
            removed.append(item.path);
        }
    }
    return removed;
}

void TBackups::Verify(const TBackupItem &item)
{
    if (item.damaged)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad och kan inte användas: %2.").arg(item.path, item.problem));
    if (!item.verified)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är inte kontrollerad och kan inte användas.").arg(item.path));
    // The hash is checked again before the lock is taken, so a changed file fails without waiting
    // for the lock.
    if (BackupEngine::FileHash(item.path) != item.fileHash)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad och kan inte användas: filen har ändrats sedan den gjordes.")
                               .arg(item.path));
    const QString folder = Folder();
    TFolderLock lock(folder);
    RemoveLeftovers();
    // completeBaseName of "X.fbk" is "X", so the file is ".X.verify.gdb", a name that
    // RemoveLeftovers also deletes. It is removed whether the check passes or throws.
    const QString verifyPath = folder + QLatin1Char('.') + QFileInfo(item.path).completeBaseName() + QStringLiteral(".verify.gdb");
    try {
        CheckRestoredFile(item, verifyPath, 0, 100);
    } catch (const EBackupError &e) {
        QFile::remove(verifyPath);
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad: den gick inte att återställa och kontrollera. "
                                          "Databasmotorns besked: %2")
                               .arg(item.path, e.Message()));
    } catch (...) {
        QFile::remove(verifyPath);
        throw;
    }
    QFile::remove(verifyPath);
}

QString TBackups::Restore(const TBackupItem &item)
{
    if (item.damaged)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad och kan inte återställas: %2.").arg(item.path, item.problem));
    if (!item.verified)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är inte kontrollerad och kan inte återställas.").arg(item.path));
    Report(0, QStringLiteral("Kontrollerar säkerhetskopian..."));
    if (BackupEngine::FileHash(item.path) != item.fileHash)
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad och kan inte återställas: filen har ändrats sedan den gjordes.")
                               .arg(item.path));
    // A diary of a newer engine is whole and only needs that engine; it is
    // not attached, not even for its identity.
    if (QFileInfo(m_diaryPath).isFile() && DiaryFile::Check(m_diaryPath).state == DiaryFile::TState::NewerEngine)
        throw EBackupError(DiaryFile::NewerEngineText(m_diaryPath) + QStringLiteral(" Ingen säkerhetskopia ersätter den."));
    // The restored diary is still this diary: it keeps this diary's
    // identity, also when the backup was another diary's.
    const QString ownId = DiaryId();
    const QFileInfo diary(m_diaryPath);
    const QString diaryFolder = diary.absolutePath() + QLatin1Char('/');
    // The new diary and the kept copy of the old one are both written in the diary's folder.
    if (!QFileInfo(diaryFolder).isWritable())
        throw EBackupError(QStringLiteral("Det går inte att skriva i dagbokens mapp %1.").arg(diaryFolder));
    const QString folder = Folder();
    // The folder is made so that the lock file can be created inside it.
    QDir().mkpath(folder);
    TFolderLock lock(folder);

    // The new diary is made beside the old one, so that putting it in place
    // is one rename on one file system.
    const QString restoring = diaryFolder + QLatin1Char('.') + diary.fileName() + QStringLiteral(".restoring");
    // A restore file left by an earlier run is removed first.
    QFile::remove(restoring);
    try {
        try {
            CheckRestoredFile(item, restoring, 5, 95);
        } catch (const EBackupError &e) {
            throw EBackupError(QStringLiteral("Säkerhetskopian %1 är skadad och kan inte återställas: den gick inte att återställa "
                                              "och kontrollera. Databasmotorns besked: %2")
                                   .arg(item.path, e.Message()));
        }
        // The identity is rewritten whenever this diary's identity is known and differs from the
        // backup's, including a backup with no identity at all.
        if (!ownId.isEmpty() && item.diaryId != ownId)
            DiaryIdentity::SetFile(restoring, m_user, m_password, ownId);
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
        // A name already taken gets -2, -3 and so on after the timestamp.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = diaryFolder + QStringLiteral("%1-ersatt-%2-%3.gdb").arg(diary.completeBaseName(), stamp).arg(n);
        // A hard link gives the old diary a second name without copying its data. Where the link
        // fails, a synced copy is made instead.
        const bool linked = ::link(QFile::encodeName(m_diaryPath).constData(), QFile::encodeName(aside).constData()) == 0;
        if (!linked && (!QFile::copy(m_diaryPath, aside) || !syncFile(aside))) {
            QFile::remove(aside);
            QFile::remove(restoring);
            throw EBackupError(QStringLiteral("Den nuvarande dagboken %1 kunde inte sparas undan som %2; ingenting har ändrats.")
                                   .arg(m_diaryPath, aside));
        }
        syncFolder(diaryFolder);
    }
    // rename replaces the diary in one step, and the old contents stay reachable under the kept
    // name.
    if (!renameOver(restoring, m_diaryPath)) {
        QFile::remove(restoring);
        throw EBackupError(QStringLiteral("Den återställda dagboken kunde inte ersätta %1; ingenting har ändrats.").arg(m_diaryPath));
    }
    syncFolder(diaryFolder);
    // Only the diary replaced last is kept: each copy is as large as the
    // diary, and older ones would fill the disk restore by restore.
    if (!aside.isEmpty()) {
        QDir folderOfDiary(diaryFolder);
        const QRegularExpression replaced(QStringLiteral("^%1-ersatt-\\d{8}-\\d{6}(-\\d+)?\\.gdb$")
                                              .arg(QRegularExpression::escape(diary.completeBaseName())));
        for (const QString &name : folderOfDiary.entryList({diary.completeBaseName() + QStringLiteral("-ersatt-*.gdb")}, QDir::Files)) {
            const QString path = folderOfDiary.filePath(name);
            if (replaced.match(name).hasMatch() && QFileInfo(path).absoluteFilePath() != QFileInfo(aside).absoluteFilePath()
                && !FileInUse(path))
                QFile::remove(path);
        }
    }
    Report(100, QStringLiteral("Dagboken är återställd"));
    // Returns the kept copy's path, or an empty string when there was no diary to keep.
    return aside;
}

// True when another process has the file open under a lock, as the
// database engine has a database it works on.
bool FileInUse(const QString &path)
{
    // A file that cannot be opened for reading and writing counts as not in use.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool busy = false;
    // When the exclusive flock fails with EWOULDBLOCK, another holder has it. When the flock
    // succeeds, it is released at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        busy = errno == EWOULDBLOCK;
    else
        ::flock(fd, LOCK_UN);
    struct flock probe{};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // F_GETLK reports POSIX record locks, which on Linux are separate from flock locks. With l_len
    // 0 it covers the whole file, and it reports only locks held by other processes.
    if (!busy && ::fcntl(fd, F_GETLK, &probe) == 0)
        busy = probe.l_type != F_UNLCK;
    ::close(fd);
    return busy;
}
