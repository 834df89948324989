#pragma once

#include "foundation/Exceptions.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The thin layer over the database client. A diary database is a Firebird
// database reached through QtSql's QIBASE driver: a plain file path opens it
// with the embedded engine inside this process, "host:/folder/file.gdb" goes
// through a Firebird server.
//
// Every failed call of the client (open, prepare, execute, commit, rollback)
// raises EDbClientError; nothing is silently ignored.

// Why a database could not be opened, as far as the engine's answer tells.
enum class TDbOpenFailure {
    Other,        // none of the below, or not a failure to open
    Unreachable,  // no database engine or server answered
    Damaged,      // the file is no database, or is cut short or damaged
    AccessDenied, // this user may not read or write the file
    InUse,        // another program has the database open
    LoginRefused, // the user name or password was refused
};

// The client's error: wraps the driver's error with the engine's message.
class EDbClientError : public EException
{
public:
    explicit EDbClientError(const QString &message) : EException(message) {}
    EDbClientError(const QSqlError &error, const QString &context);

    const QString &DriverText() const noexcept { return m_driverText; }
    const QString &DatabaseText() const noexcept { return m_databaseText; }
    const QString &NativeCode() const noexcept { return m_nativeCode; }
    // Set by TDbConnection::Open; Other for every other failure.
    TDbOpenFailure OpenFailure() const noexcept { return m_openFailure; }
    void SetOpenFailure(TDbOpenFailure failure) noexcept { m_openFailure = failure; }

private:
    QString m_driverText;
    QString m_databaseText;
    QString m_nativeCode;
    TDbOpenFailure m_openFailure = TDbOpenFailure::Other;
};

// The connection to a database server broke: the server was stopped or
// restarted, or the network went away. The message says so in Swedish,
// naming the server. The connection has been closed and every query on it
// let go; the next statement attaches again.
class EDbConnectionLost : public EDbClientError
{
public:
    explicit EDbConnectionLost(const QString &message) : EDbClientError(message) {}
};

// One connection with its default transaction. Statements run outside an
// explicit transaction commit on their own; StartTransaction .. Commit or
// Rollback groups statements into one unit.
class TDbQuery;

class TDbConnection
{
public:
    // `connectionName` must be unique in the process.
    explicit TDbConnection(const QString &connectionName = QStringLiteral("Corvale"));
    ~TDbConnection();

    TDbConnection(const TDbConnection &) = delete;
    TDbConnection &operator=(const TDbConnection &) = delete;

    // The database: a file path, or "host:path" for a server.
    void SetDatabaseName(const QString &name);
    QString DatabaseName() const { return m_databaseName; }

    // The login as parameter lines "USER_NAME=..." and "PASSWORD=...".
    QStringList &Params() { return m_params; }

    // Opens with SQL dialect 3 and character set UTF8. Raises EDbClientError
    // with the engine's message when the file is missing or damaged, the
    // server cannot be reached or the login is refused; its OpenFailure
    // tells which. Nothing is written to a file that fails to open.
    void Open();
    // Closes; an open transaction is rolled back, and every query on the
    // connection lets its statement go first, so that the engine lets the
    // database go whole (another process may then attach it).
    void Close();
    bool Connected() const;
    // The server of a database reached through one ("host" or "host/port"),
    // empty for a file the embedded engine opens.
    static QString ServerOf(const QString &databaseName);
    // Called while an error of the engine is handled: when the connection's
    // server no longer answers on it, closes the connection, attaches again
    // at once if the server answers anew and raises EDbConnectionLost saying
    // which. Returns when the connection still answers, or is to no server.
    void CheckLost(const EDbClientError &error);

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_inTransaction; }
    // Counts the transactions started: tells one from the next.
    quint64 TransactionNumber() const { return m_transactionNumber; }

    QString ConnectionName() const { return m_connectionName; }
    QSqlDatabase Database() const;

    // Runs a select of one whole number in a read-only transaction of its
    // own, apart from the default transaction, and returns the number (0 for
    // no row or null). Raises EDbClientError when not connected or when the
    // engine refuses the statement.
    qint64 ReadOnlyNumber(const QString &statement);
    // Runs the update `statement` in a transaction of its own that waits at
    // most `seconds` for a row another transaction holds, and rolls it back:
    // whether the rows it touches can be written now. False when another
    // transaction still held one when the wait ran out. Raises
    // EDbClientError when not connected or when the engine refuses the
    // statement for another reason.
    bool RowsFreeWithin(const QString &statement, int seconds);
    // The engine's forced writes of the open database: when on, every commit
    // waits until the disk holds the pages written.
    bool ForcedWrites();
    // Switches the forced writes of the open database on. Raises
    // EDbClientError with the engine's message when it refuses.
    void SwitchForcedWritesOn();

private:
    friend class TDbQuery;

    QString ParamValue(const QString &name) const;
    // Attaches again after the connection was lost; raises EDbConnectionLost
    // while the server does not answer.
    void Revive();
    // CheckLost, then raises `error` itself.
    [[noreturn]] void FailWith(const EDbClientError &error);
    // The engine's handle of the open database.
    quintptr NativeHandle() const;

    QString m_connectionName;
    QString m_databaseName;
    QStringList m_params;
    bool m_inTransaction = false;
    quint64 m_transactionNumber = 0;
    bool m_lost = false; // closed by CheckLost and not attached again since
    // The queries made on the connection and not yet destroyed.
    QList<TDbQuery *> m_queries;
};

// Rolls the connection's transaction back when it goes out of scope before
// Commit was reached, so that an exception never leaves half an entry behind.
class TDbTransactionGuard
{
public:
    explicit TDbTransactionGuard(TDbConnection &connection);
    ~TDbTransactionGuard();

    TDbTransactionGuard(const TDbTransactionGuard &) = delete;
    TDbTransactionGuard &operator=(const TDbTransactionGuard &) = delete;

    void Commit();

private:
    TDbConnection &m_connection;
    bool m_done = false;
};

// A forward-only query whose statement is a buffer of lines with named
// parameters (":snr"). The buffer and the parameters stay until Clear.
class TDbQuery
{
public:
    explicit TDbQuery(TDbConnection &connection);
    ~TDbQuery();

    TDbQuery(const TDbQuery &) = delete;
    TDbQuery &operator=(const TDbQuery &) = delete;

    // Statement buffer. Clear also forgets the bound parameters and closes
    // an open result.
    QStringList &SQL() { return m_lines; }
    const QStringList &SQL() const { return m_lines; }
    void Clear();
    void Add(const QString &line);
    QString Text() const;

    // Parameters by name, without the colon.
    void SetInteger(const QString &name, qint64 value);
    void SetText(const QString &name, const QString &value);
    void SetFloat(const QString &name, double value);
    void SetDate(const QString &name, const QDate &value);
    bool HasParam(const QString &name) const;
    QVariant Param(const QString &name) const;

    // Runs a select and stands on its first row (Eof when there is none).
    void Open();
    // Hears the text and the parameters of every select that any query runs
    // from now on; an empty function hears nothing. The benchmarks run the
    // statements of an operation bare with it, to see what the operation
    // adds to the engine's work.
    using TSelectObserver = std::function<void(const QString &text, const QMap<QString, QVariant> &params)>;
    static void SetSelectObserver(TSelectObserver observer);
    // Runs the select of the last Open again with the parameters as they
    // are now: for many lookups with one statement, such as one per key.
    // Within the transaction of the connection that Open ran in, the
    // statement is not prepared anew; otherwise, or when the text changed,
    // it is Open.
    void Reopen();
    // Runs any other statement.
    void ExecSQL();
    // Rows touched by the last ExecSQL.
    int RowsAffected() const { return m_rowsAffected; }

    bool Active() const { return m_active; }
    bool Eof() const { return m_eof; }
    void Next();
    void Close();

    // Fields of the current row. A name or position that is not in the
    // result, or reading when no row is current, raises EDbClientError.
    int FieldCount() const;
    int FieldIndex(const QString &name) const;
    // The name of a result column as the engine reports it (upper case for
    // unquoted names).
    QString FieldName(int index) const;
    // The number of decimals of a result column (0 for all but decimals).
    int FieldScale(int index) const;
    bool FieldIsNull(int index) const;
    bool FieldIsNull(const QString &name) const { return FieldIsNull(FieldIndex(name)); }
    // The value as text: empty for null, decimals with the column's scale
    // and "." ("80.00" for a numeric(18,2) holding 80), dates "yyyy-MM-dd".
    // Character columns are returned as stored; the callers trim.
    QString FieldAsText(int index) const;
    QString FieldAsText(const QString &name) const { return FieldAsText(FieldIndex(name)); }
    // The value as a number; 0 for null. A text that is no number raises
    // EDbClientError.
    double FieldAsFloat(int index) const;
    double FieldAsFloat(const QString &name) const { return FieldAsFloat(FieldIndex(name)); }
    qint64 FieldAsInteger(int index) const;
    qint64 FieldAsInteger(const QString &name) const { return FieldAsInteger(FieldIndex(name)); }

private:
    friend class TDbConnection;
    struct TDirectRows;

    // Closes and lets the prepared statement go, with the transaction the
    // driver keeps for it: the connection is closing.
    void Release();
    void Prepare();
    // Runs the prepared statement as a select and reads its first row.
    void Execute();
    // Lets the statement of a select run outside the connection's
    // transaction go, and with it the transaction the driver ran it in.
    void EndDriverTransaction();
    // Raises EDbClientError when no row is current or the result has no
    // field `index`.
    void CheckField(int index) const;
    QVariant CurrentValue(int index) const;
    // Reads the next row of a result read through TDirectRows; false at the
    // end. Raises EDbClientError with the engine's message.
    bool FetchDirect();

    TDbConnection &m_connection;
    QStringList m_lines;
    QMap<QString, QVariant> m_params;
    QSqlQuery m_query;
    // The text of the select m_query holds prepared, for Reopen; empty when
    // it holds none.
    QString m_preparedSelect;
    quint64 m_preparedIn = 0; // the connection's transaction it was run in
    QStringList m_fieldNames;
    QList<int> m_fieldScales;
    mutable QHash<QString, int> m_fieldIndexes; // by name as asked and in upper case
    // The names asked for lately, each with its field: a row read field by
    // field asks with the same string objects again, and comparing where
    // their texts are stored is far cheaper than hashing them. Each name is
    // kept as a copy, so its text cannot be freed and its place reused by
    // another name while it is here.
    mutable std::vector<std::pair<QString, int>> m_recentNames;
    // The rows of the open result when they are read straight from the
    // engine's buffers (every result without text objects); null when the
    // driver reads them.
    std::unique_ptr<TDirectRows> m_direct;
    bool m_active = false;
    bool m_eof = true;
    // The open select runs in a transaction the driver started for it.
    bool m_driverTransaction = false;
    int m_rowsAffected = -1;
    bool m_registered = true; // in the connection's list; false once the connection is gone
};

// Closes a query when it goes out of scope, so that a failure while reading
// rows never leaves the result open.
class TDbQueryCloser
{
public:
    explicit TDbQueryCloser(TDbQuery &query) : m_query(query) {}
    ~TDbQueryCloser() { m_query.Close(); }

    TDbQueryCloser(const TDbQueryCloser &) = delete;
    TDbQueryCloser &operator=(const TDbQueryCloser &) = delete;

private:
    TDbQuery &m_query;
};

// True for a database or folder on a database server ("server:/data/",
// "server/3051:/data/x.gdb", "192.168.1.2:/data/"), false for a path on this
// machine.
bool DbOnServer(const QString &location);

// Makes the embedded engine usable for the current user; called before the
// first connection. Safe to call repeatedly.
void PrepareDatabaseEngine();

// The forced writes of the database `path`, read and set through an
// attachment of their own. Both raise EDbClientError with the engine's
// message when the database cannot be attached or refuses the setting.
bool DbForcedWrites(const QString &path, const QString &user, const QString &password);
void DbSetForcedWrites(const QString &path, const QString &user, const QString &password, bool on);

// The version text of the database client library ("LI-V3.0.11..."), or
// empty when the library cannot be loaded or does not answer.
QString ClientLibraryVersion();
