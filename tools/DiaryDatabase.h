#pragma once

#include <QString>
#include <QStringList>

class TDbConnection;

// Creating a new, empty diary database from the schema file. Used by the
// installer, the program's first start, the sample diary generator and the
// tests; the program otherwise never creates a database, and alters only
// who may use one (ClosePublicAccess).
namespace DiaryDatabase
{
inline constexpr const char *DefaultUser = "SYSDBA";
inline constexpr const char *DefaultPassword = "hollyfern";

// The folder of the diary databases, absolute and ending with "/": `folder`
// when given, else the folder recorded in the machine-wide settings, else the
// default database folder.
QString DatabaseFolder(const QString &folder = QString());

// The installation of one user slot's diary, as ternvall-install and the
// program's first start make it: creates the folder and "Corvale<slot>.gdb"
// in it from `schemaFile` (never over an existing file, see Create), makes
// sure `appPath` holds the help pages of the program's data folder, and
// records the installation in the machine-wide settings: the version and
// AppPath always, the database folder and the user slot when none are
// recorded yet, and `name` as the slot's name when given. Returns the
// diary's path. A folder on a server ("host:/folder/") is the server's: the
// diary is made through it, owned by the login given, in a folder that must
// exist there. Raises EException (EDbClientError from the engine) when the
// diary cannot be made or the settings cannot be written; help pages that
// cannot be copied are told in `warnings` and do not stop the diary.
QString Install(int slot, const QString &folder, const QString &name, const QString &schemaFile, const QString &appPath,
                QStringList &warnings, const QString &user = QString::fromLatin1(DefaultUser),
                const QString &password = QString::fromLatin1(DefaultPassword));
// Makes sure `appPath` holds the help pages and records the installation
// (version, AppPath, and the folder and slot when none are recorded yet)
// for an existing diary; warnings as for Install.
void RecordInstallation(int slot, const QString &folder, const QString &name, const QString &appPath,
                        QStringList &warnings);

// The statements of a script, split at semicolons that stand outside quotes
// and comments; comments are dropped, empty statements skipped.
QStringList SplitStatements(const QString &script);

// Creates the database file `path` (dialect 3, character set UTF8) owned by
// the login given and runs every statement of `schemaFile` in it. `path` may
// be on a server ("host:/folder/file.gdb"). A diary on this machine is
// granted to every login (its file's permissions decide who uses it); one
// on a server is its owner's alone. Never touches an existing file: if
// `path` exists, raises EException and leaves it as it is. On any failure
// after the file was created, the new file is removed again. Raises
// EException for an unreadable schema and EDbClientError for the engine's
// complaints.
void Create(const QString &path, const QString &schemaFile,
            const QString &user = QString::fromLatin1(DefaultUser),
            const QString &password = QString::fromLatin1(DefaultPassword));

// Whether the database `path` exists: on this machine its file, on a server
// what the server answers to the login given. Raises EDbClientError when the
// server cannot be reached or refuses the login.
bool Exists(const QString &path, const QString &user = QString::fromLatin1(DefaultUser),
            const QString &password = QString::fromLatin1(DefaultPassword));

// Takes back, in one transaction, every privilege that PUBLIC (every login
// of the server) holds on the diary's tables and sequences, when the
// connection's login owns the diary. Returns true when it took any back;
// false when there was none or the login is not the owner. Raises
// EDbClientError when the engine refuses.
bool ClosePublicAccess(TDbConnection &connection);

// The engine's forced writes of a database: when on, every commit waits
// until the disk holds the pages written. Both raise EDbClientError with the
// engine's message when the database cannot be attached.
bool ForcedWrites(const QString &path, const QString &user, const QString &password);
void SetForcedWrites(const QString &path, const QString &user, const QString &password, bool on);
}
