#pragma once

#include "backup/BackupEngine.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// "1 aktivitet", "12 aktiviteter": a number of diary entries in a message.
QString EntriesText(qint64 entries);

// The user's choices for the backups of the diaries, kept in the per-user
// store under "Backup".
struct TBackupSettings
{
    QString folder;        // the folder of every slot's backup folder; empty for the default
    bool automatic = true; // back up when a diary is closed
    int intervalDays = 1;  // a closing backs up when the newest backup is at least this old; 0 = every closing
    int keepDaily = 7;
    int keepWeekly = 5;
    int keepMonthly = 12;

    bool operator==(const TBackupSettings &) const = default;

    static TBackupSettings Load();
    // Raises EException when the store cannot be written.
    void Save() const;
    // Why the values cannot be used, in Swedish; empty when they can.
    QString Invalid() const;
    // The default folder of all backup folders: "Backups" beside the
    // diaries' default folder, ending with "/".
    static QString DefaultFolder();
};

// One backup in a diary's backup folder.
struct TBackupItem
{
    QString path;       // the backup file
    QDateTime created;  // from its name, local time
    qint64 entries = -1; // diary entries it holds, -1 when unknown
    bool verified = false; // restored and compared with its diary when it was made
    TDiaryDigest digest;   // of the diary it was made of, when verified
    QString fileHash;      // of the backup file when it was made
};

// The backups of one diary (one user slot): making them with their
// verification, listing, rotation and the safe restore. Widget-free; the
// clock can be set, so that the rotation can be tried over a year in a
// moment.
//
// A backup is written under a hidden temporary name, restored at once into
// a temporary database and compared table by table with the diary; only
// then are its description (".json") and the backup itself (".fbk") given
// their final names, the backup last. A backup file under its final name
// with its description is therefore always one that passed; whatever a
// killed process left under a temporary name is removed by the next run.
// Nothing in the folder is ever removed that does not carry the folder's
// own naming.
class TBackups
{
public:
    using TClock = std::function<QDateTime()>;
    // Percent done (0..100) and what is being done, in Swedish.
    using TProgress = std::function<void(int percent, const QString &text)>;

    TBackups(const QString &diaryPath, int slot, const TBackupSettings &settings = TBackupSettings());

    void SetClock(TClock clock) { m_clock = std::move(clock); }
    void SetLogin(const QString &user, const QString &password);
    void SetProgress(TProgress progress) { m_progress = std::move(progress); }
    // Called with the backup file once the engine has written it and before
    // it is checked: the place where a fault can be brought in.
    void SetAfterWrite(std::function<void(const QString &file)> hook) { m_afterWrite = std::move(hook); }

    QString DiaryPath() const { return m_diaryPath; }
    // This diary's backup folder, ending with "/".
    QString Folder() const;
    QString FileNameFor(const QDateTime &time) const;

    // Every backup of the folder's naming, newest first.
    QList<TBackupItem> List() const;
    // The newest verified backup.
    std::optional<TBackupItem> Newest() const;
    // The newest verified backup whose file is still the one that was
    // verified (a backup changed since is passed over).
    std::optional<TBackupItem> NewestIntact() const;
    // True when a closing should back up: automatic backups are on and no
    // verified backup is younger than the interval.
    bool IsDue() const;

    // Backs the diary up, checks the backup and rotates. The diary must not
    // be written meanwhile. Raises EBackupError with a Swedish message; a
    // failed backup leaves nothing behind.
    TBackupItem MakeBackup();
    // Removes the verified backups the rotation does not keep; returns the
    // removed files.
    QStringList Rotate();
    // The times the rotation keeps of `times`: the newest of each of the
    // last `daily` days, `weekly` weeks (Monday to Sunday) and `monthly`
    // months that have a backup.
    static QList<QDateTime> Kept(QList<QDateTime> times, int daily, int weekly, int monthly);

    // Checks the backup: its file is the one that was verified, and its
    // restore holds the rows of the diary it was made of. Raises EBackupError.
    void Verify(const TBackupItem &item);
    // Restores the backup as the diary: into a new file beside the diary,
    // checked as by Verify; then the current diary file is kept under a
    // name with the date (returned) and the restored file takes its place
    // in one rename, so the diary's path always holds either the old or the
    // restored diary. The diary must be closed. Raises EBackupError; on
    // failure the current diary is untouched.
    QString Restore(const TBackupItem &item);

private:
    QDateTime Now() const;
    void Report(int percent, const QString &text) const;
    void RemoveLeftovers() const;
    void CheckRestoredFile(const TBackupItem &item, const QString &database, int from, int to);

    QString m_diaryPath;
    int m_slot;
    TBackupSettings m_settings;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password = QStringLiteral("hollyfern");
    TClock m_clock;
    TProgress m_progress;
    std::function<void(const QString &)> m_afterWrite;
};
