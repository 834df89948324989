#pragma once

#include "backup/BackupEngine.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// True when another process has the file open under a lock, as the
// database engine has a database it works on (a running Ternvall, the
// backup tool).
bool FileInUse(const QString &path);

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

// Whose diary a backup is of, by the identity recorded in its description.
enum class TBackupOwner
{
    ThisDiary,
    OtherDiary, // another diary's (another installation sharing the folder)
    Unknown,    // made by an earlier version, which recorded no identity
};

// One backup in a diary's backup folder.
struct TBackupItem
{
    QString path;         // the backup file
    QDateTime created;    // when it was made, local time
    QDateTime createdUtc; // as recorded; invalid for a backup of an earlier version
    qint64 sequence = -1; // its place among the diary's backups, -1 when not recorded
    QString diaryId;      // the identity of the diary it was made of, empty when not recorded
    QString diaryPath;    // the diary file it was made of, as recorded
    TBackupOwner owner = TBackupOwner::Unknown;
    qint64 entries = -1;  // diary entries it holds, -1 when unknown
    bool verified = false; // restored and compared with its diary when it was made, and whole since
    bool damaged = false;  // its file is not the one that was checked, or its check failed
    QString problem;       // why it is damaged or unchecked, in Swedish
    bool future = false;   // dated after the present time (a clock that was wrong)
    TDiaryDigest digest;   // of the diary it was made of, when verified
    QString fileHash;      // of the backup file when it was made
    QString sessions;      // the diary's session numbers as ranges ("1-40,42"); empty when not recorded

    // "2026-03-01 20:00", with " (framtida datum)" for a future-dated one.
    QString DateText() const;
    // "Denna dagbok", "En annan dagbok (…)" or "Okänd dagbok (…)".
    QString OwnerText() const;
    // "Ja", "Skadad" or "Nej".
    QString StateText() const;
};

// What a restore of an older backup loses: the entries the diary holds that
// the backup lacks.
struct TDiaryLoss
{
    qint64 entries = 0;  // entries in the diary that are not in the backup; -1 when unknown
    QDate newest;        // the newest date among them, invalid when unknown
    qint64 diaryEntries = -1;
};

// The backup a restore of "the newest" takes: the newest of the diary's
// backups that passes its check, and why each newer one was passed over.
struct TNewestChoice
{
    std::optional<TBackupItem> item;
    QStringList passedOver; // one sentence per newer backup, in Swedish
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
//
// Several diaries may share one folder (two installations with the same
// slot): the description records the diary's identity, and the listing as
// "this diary's", "newest", the rotation and the due date consider only
// this diary's backups. They are ordered by a sequence number that each
// backup of the diary takes one higher than the highest in the folder, so a
// clock set back or forward never reorders them; the time recorded is the
// UTC time of the making.
class TBackups
{
public:
    using TClock = std::function<QDateTime()>;
    // Percent done (0..100) and what is being done, in Swedish.
    using TProgress = std::function<void(int percent, const QString &text)>;

    TBackups(const QString &diaryPath, int slot, const TBackupSettings &settings = TBackupSettings());

    void SetClock(TClock clock) { m_clock = std::move(clock); }
    // The identity of the diary, when the caller knows it (the program has
    // the diary open, or the diary is damaged and its remembered identity
    // is what is left). Without it, the identity is read from the diary
    // when first needed, or taken from the remembered one when the diary
    // cannot be read.
    void SetDiaryId(const QString &id);
    QString DiaryId() const;
    void SetLogin(const QString &user, const QString &password);
    void SetProgress(TProgress progress) { m_progress = std::move(progress); }
    // Called with the backup file once the engine has written it and before
    // it is checked: the place where a fault can be brought in.
    void SetAfterWrite(std::function<void(const QString &file)> hook) { m_afterWrite = std::move(hook); }

    QString DiaryPath() const { return m_diaryPath; }
    // This diary's backup folder, ending with "/".
    QString Folder() const;
    QString FileNameFor(const QDateTime &time) const;

    // Every backup of the folder's naming: this diary's first, the most
    // recently made first, then the others by their time of making. With
    // `checkFiles`, each backup's file is compared with what was recorded
    // when it was checked (size and hash); without, only its size.
    QList<TBackupItem> List(bool checkFiles = true) const;
    // The most recently made verified backup of this diary.
    std::optional<TBackupItem> Newest() const;
    // The same whose file is still the one that was verified (a backup
    // changed since is passed over).
    std::optional<TBackupItem> NewestIntact() const;
    // The most recently made backup of this diary that is whole and, with
    // `tryRestore`, also restores on trial and matches its description;
    // each newer one passed over is named with why. Raises EBackupError only
    // when the folder cannot be used.
    TNewestChoice ChooseNewest(bool tryRestore = true);
    // True when a closing should back up: automatic backups are on and no
    // verified backup of this diary made before now is younger than the
    // interval (a backup dated in the future does not count).
    bool IsDue() const;
    // The entries of the diary at the diary's path that the backup lacks.
    // Raises EException when the diary cannot be read.
    TDiaryLoss Loss(const TBackupItem &item) const;

    // Why no backup can be made in the folder the user chose, in Swedish:
    // the folder it lies in is missing (a disk that is not mounted); empty
    // when it is there or the default folder is used.
    QString MissingFolder() const;
    // Backs the diary up, checks the backup and rotates. The diary must not
    // be written meanwhile. Raises EBackupError with a Swedish message; a
    // failed backup leaves nothing behind.
    TBackupItem MakeBackup();
    // Removes the verified backups of this diary that the rotation does not
    // keep; never `keep`, nor another diary's backup, nor one of unknown
    // diary. Returns the removed files.
    QStringList Rotate(const QString &keep = QString());
    // One backup as the rotation sees it: the day it was made and its place
    // in the order of making.
    struct TKeepItem
    {
        QDate day;
        qint64 order = 0;
    };
    // The orders the rotation keeps: the most recently made backup of each
    // of the `daily` days, `weekly` weeks (Monday to Sunday) and `monthly`
    // months in which backups were made most recently.
    static QList<qint64> Kept(const QList<TKeepItem> &items, int daily, int weekly, int monthly);

    // Checks the backup: its file is the one that was verified, and its
    // restore holds the rows of the diary it was made of. Raises EBackupError
    // that calls a backup that fails "skadad".
    void Verify(const TBackupItem &item);
    // Removes what a killed restore left beside the diary (the hidden
    // ".<diary>.restoring"), unless a program still works on it. True when
    // something was removed.
    bool RemoveRestoreLeftover() const;
    // Restores the backup as the diary: into a new file beside the diary,
    // checked as by Verify; then the current diary file is kept under a
    // name with the date (returned) and the restored file takes its place
    // in one rename, so the diary's path always holds either the old or the
    // restored diary. Of the diaries kept so, only the one replaced last
    // stays. The diary must be closed. Raises EBackupError; on
    // failure the current diary is untouched. The restored diary keeps the
    // identity of the diary it replaces (so restoring another diary's
    // backup, chosen explicitly, does not make two diaries one).
    QString Restore(const TBackupItem &item);

private:
    QDateTime Now() const;
    TBackupItem Read(const QFileInfo &file, const QDateTime &named, bool checkFiles) const;
    void Report(int percent, const QString &text) const;
    void RemoveLeftovers() const;
    void CheckRestoredFile(const TBackupItem &item, const QString &database, int from, int to);

    QString m_diaryPath;
    int m_slot;
    TBackupSettings m_settings;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password = QStringLiteral("hollyfern");
    mutable QString m_diaryId;
    mutable bool m_diaryIdKnown = false;
    TClock m_clock;
    TProgress m_progress;
    std::function<void(const QString &)> m_afterWrite;
};
