#pragma once

#include <QString>

class TDbConnection;

// A diary's identity: an id generated once for the diary and kept in the
// diary itself (the one row of the table DiaryIdentity), so that a backup
// tells which diary it was made of, wherever its file lies. A restored diary
// keeps the id of the diary it replaced.
namespace DiaryIdentity
{
// The diary's id; empty when the diary has none yet (a diary made before
// the table). Only reads. Raises EDbClientError when the engine refuses.
QString Read(TDbConnection &connection);
// The diary's id, made when missing: the table is added if the diary is
// older than it, and the row is inserted in one transaction, so that two
// programs opening the diary at once agree on one id. Raises
// EDbClientError when the diary cannot be written.
QString Ensure(TDbConnection &connection);
// Gives the diary the id `id` (a restored diary takes the id of the diary
// it replaces). Raises EDbClientError.
void Set(TDbConnection &connection, const QString &id);

// The same by the diary's file, attached for the call.
QString ReadFile(const QString &path, const QString &user, const QString &password);
QString EnsureFile(const QString &path, const QString &user, const QString &password);
void SetFile(const QString &path, const QString &user, const QString &password, const QString &id);

// The id last seen in the diary at `path`, kept in the per-user store, for
// when the diary itself cannot be read (a damaged file); empty when none.
QString Remembered(const QString &path);
void Remember(const QString &path, const QString &id);
}
