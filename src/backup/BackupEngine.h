#pragma once

#include "foundation/Exceptions.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// Firebird's own logical backup of a diary, run in this process through the
// engine's services: the backup file is a copy of the data, not of the
// pages, so a later engine version can restore it.
//
// Every failure raises EBackupError with the engine's message.
class EBackupError : public EException
{
public:
    using EException::EException;
};

// The row count and an order-free checksum of every table of a diary: two
// diaries with the same digest hold the same rows.
struct TTableDigest
{
    qint64 rows = 0;
    quint64 checksum = 0;
    bool operator==(const TTableDigest &) const = default;
};

struct TDiaryDigest
{
    QMap<QString, TTableDigest> tables; // by table name, upper case
    // The diary entries (rows of TrainingSession).
    qint64 Entries() const { return tables.value(QStringLiteral("TRAININGSESSION")).rows; }
    bool operator==(const TDiaryDigest &) const = default;
    // The same without the diary's identity, which a restored diary takes
    // from the diary it replaces.
    TDiaryDigest Content() const
    {
        TDiaryDigest content = *this;
        content.tables.remove(QStringLiteral("DIARYIDENTITY"));
        return content;
    }
    // The first table in which the two differ, with what differs, in
    // Swedish; empty when they are equal.
    QString Difference(const TDiaryDigest &other) const;
};

namespace BackupEngine
{
// Called with every line the engine reports while it works; the work stops
// with EBackupError when it returns false.
using TLineCallback = std::function<bool(const QString &line)>;

// Writes the logical backup of the database `database` to `backupFile`,
// which must not exist. Never collects garbage in the database, so the
// diary is read and not changed.
void Backup(const QString &database, const QString &backupFile, const QString &user, const QString &password,
            const TLineCallback &onLine = {});
// Creates the database `database` (which must not exist) from the backup.
void Restore(const QString &backupFile, const QString &database, const QString &user, const QString &password,
             const TLineCallback &onLine = {});
// Reads every table of the database (in one read-only transaction). The
// callback hears each table's name before it is read; `sessionNumbers`,
// when given, receives the diary's session numbers.
TDiaryDigest Digest(const QString &database, const QString &user, const QString &password,
                    const std::function<void(const QString &table)> &onTable = {},
                    QList<qint64> *sessionNumbers = nullptr);
// Ends the work of the engine in this process (its threads, its
// attachments): called once by a program about to exit.
void EndEngine();
// The SHA-256 of a file, in hex; empty when it cannot be read.
QString FileHash(const QString &path);
}
