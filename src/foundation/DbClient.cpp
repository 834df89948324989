#include "foundation/DbClient.h"

#include "foundation/PGUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>

#include <ibase.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <unistd.h>

namespace
{
const QString driverName = QStringLiteral("QIBASE");

// The engine's handle of the statement behind an executed query of the
// driver; 0 when the driver is another or gives none.
isc_stmt_handle statementOf(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result || !query.driver() || query.driver()->dbmsType() != QSqlDriver::Interbase)
        return 0;
    const QVariant handle = result->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_stmt_handle)))
        return 0;
    return *static_cast<const isc_stmt_handle *>(handle.constData());
}

// The description of a statement's result columns as the engine gives it,
// in a buffer holding an XSQLDA; empty when the engine does not answer.
// QSqlQuery::record() would give the names and scales too, but the driver
// runs a query on the system tables for every decimal column to find them,
// which costs more than reading the rows of a small result.
std::vector<char> describeResult(isc_stmt_handle statement)
{
    short capacity = 40;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<char> buffer(XSQLDA_LENGTH(capacity), 0);
        XSQLDA *sqlda = reinterpret_cast<XSQLDA *>(buffer.data());
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = capacity;
        ISC_STATUS_ARRAY status = {};
        if (isc_dsql_describe(status, &statement, SQLDA_VERSION1, sqlda))
            return {};
        if (sqlda->sqld > sqlda->sqln) {
            capacity = sqlda->sqld;
            continue;
        }
        return buffer;
    }
    return {};
}

// Whether the statement is a select whose rows come from fetching (not a
// procedure that hands its one row over when executed).
bool isCursorSelect(isc_stmt_handle statement)
{
    const char items[] = {isc_info_sql_stmt_type};
    char answer[16] = {};
    ISC_STATUS_ARRAY status = {};
    if (isc_dsql_sql_info(status, &statement, sizeof items, items, sizeof answer, answer) || answer[0] != isc_info_sql_stmt_type)
        return false;
    const short length = short(isc_vax_integer(answer + 1, 2));
    const ISC_LONG type = isc_vax_integer(answer + 3, length);
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

// A date as "yyyy-MM-dd". Written by hand: QDate::toString goes through the
// calendar and a format parser, which shows when thousands of rows are read.
QString dateText(const QDate &date)
{
    const int year = date.year();
    if (!date.isValid() || year < 1 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    const int month = date.month(), day = date.day();
    const char16_t text[10] = {char16_t(u'0' + year / 1000),     char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10),
                               u'-',                             char16_t(u'0' + month / 10),
                               char16_t(u'0' + month % 10),      u'-',
                               char16_t(u'0' + day / 10),        char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

// The engine's day number (days since 1858-11-17) as a date.
QDate engineDate(ISC_DATE days)
{
    static const QDate base(1858, 11, 17);
    return base.addDays(days);
}

// A whole number stored with `scale` decimals ("-0.05" for -5 with 2) as
// text, digit for digit, without going through a binary fraction.
QString scaledText(qint64 value, int scale)
{
    char digits[24];
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count <= scale)
        digits[count++] = '0';
    char text[32];
    int length = 0;
    if (value < 0)
        text[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
        text[length++] = digits[i];
        if (i == scale && scale > 0)
            text[length++] = '.';
    }
    return QString::fromLatin1(text, length);
}

// The engine's own text of a status vector, its messages joined by the
// separator.
QString statusText(const ISC_STATUS *status, const QString &separator = QStringLiteral("\n"))
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        if (!text.isEmpty())
            text += separator;
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

// A database parameter block with the login and, unless -1, the forced
// writes to set.
QByteArray parameterBlock(const QString &user, const QString &password, int forcedWrites)
{
    QByteArray block(1, char(isc_dpb_version1));
    auto addText = [&block](char item, const QString &text) {
        const QByteArray bytes = text.toUtf8().left(255);
        block.append(item);
        block.append(char(bytes.size()));
        block.append(bytes);
    };
    addText(char(isc_dpb_user_name), user);
    addText(char(isc_dpb_password), password);
    if (forcedWrites >= 0) {
        block.append(char(isc_dpb_force_write));
        block.append(char(1));
        block.append(char(forcedWrites));
    }
    return block;
}

// Attaches the database; 0 with the engine's answer in `status` when it
// cannot be attached.
isc_db_handle attach(const QString &path, const QByteArray &block, ISC_STATUS *status)
{
    PrepareDatabaseEngine();
    const QByteArray name = QFile::encodeName(path);
    isc_db_handle db = 0;
    if (isc_attach_database(status, short(name.size()), name.constData(), &db, short(block.size()), block.constData()))
        return 0;
    return db;
}

void detach(isc_db_handle &db)
{
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &db);
}

bool forcedWritesOf(isc_db_handle db, const QString &path)
{
    const char items[] = {char(isc_info_forced_writes), char(isc_info_end)};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_database_info(status, &db, short(sizeof items), items, short(sizeof buffer), buffer)
        || buffer[0] != char(isc_info_forced_writes))
        throw EDbClientError(QStringLiteral("Kunde inte läsa databasens inställningar %1: %2").arg(path, statusText(status)));
    const short length = short(isc_vax_integer(buffer + 1, 2));
    return isc_vax_integer(buffer + 3, length) != 0;
}

// What the engine's answer to a failed attachment says about its cause.
TDbOpenFailure classifyOpenFailure(const ISC_STATUS *status)
{
    QList<ISC_STATUS> codes;
    QString ioOperation; // "open", "read", "lock", ... of an I/O error
    long systemError = 0;
    bool afterIoError = false;
    for (const ISC_STATUS *s = status; *s != isc_arg_end;) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_gds || kind == isc_arg_warning) {
            codes.append(*s);
            afterIoError = *s == isc_io_error;
            ++s;
        } else if (kind == isc_arg_unix || kind == isc_arg_win32) {
            systemError = long(*s++);
        } else if (kind == isc_arg_cstring) {
            s += 2;
        } else if (kind == isc_arg_string) {
            if (afterIoError && ioOperation.isEmpty())
                ioOperation = QString::fromLocal8Bit(reinterpret_cast<const char *>(*s));
            afterIoError = false;
            ++s;
        } else {
            ++s;
        }
    }
    auto has = [&codes](std::initializer_list<ISC_STATUS> wanted) {
        for (ISC_STATUS code : wanted) {
            if (codes.contains(code))
                return true;
        }
        return false;
    };
    if (has({isc_network_error, isc_net_connect_err, isc_net_connect_listen_err, isc_net_lookup_err, isc_net_init_error,
             isc_net_read_err, isc_net_write_err, isc_net_server_shutdown, isc_conn_lost, isc_unavailable}))
        return TDbOpenFailure::Unreachable;
    if (has({isc_login}))
        return TDbOpenFailure::LoginRefused;
    if (has({isc_already_opened}) || (has({isc_io_error}) && ioOperation == QLatin1String("lock")))
        return TDbOpenFailure::InUse;
    if (has({isc_no_priv}) || systemError == EACCES || systemError == EPERM || systemError == EROFS)
        return TDbOpenFailure::AccessDenied;
    if (has({isc_bad_db_format, isc_wrong_ods, isc_badodsver, isc_db_corrupt, isc_bad_checksum, isc_bug_check})
        || (has({isc_io_error}) && ioOperation == QLatin1String("read")))
        return TDbOpenFailure::Damaged;
    return TDbOpenFailure::Other;
}

// True while the server still answers on the attachment: a question about
// the attachment goes to the server and back.
bool attachmentAnswers(isc_db_handle db)
{
    const char items[] = {char(isc_info_attachment_id), char(isc_info_end)};
    char buffer[32] = {};
    ISC_STATUS_ARRAY status{};
    if (!isc_database_info(status, &db, short(sizeof items), items, short(sizeof buffer), buffer))
        return true;
    return classifyOpenFailure(status) != TDbOpenFailure::Unreachable;
}

QString errorMessage(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (database.isEmpty())
        return driver;
    if (driver.isEmpty())
        return database;
    return driver + QStringLiteral(": ") + database;
}
}

EDbClientError::EDbClientError(const QSqlError &error, const QString &context)
    : EException(context.isEmpty() ? errorMessage(error) : context + QStringLiteral(": ") + errorMessage(error)),
      m_driverText(error.driverText()),
      m_databaseText(error.databaseText()),
      m_nativeCode(error.nativeErrorCode())
{
}

void PrepareDatabaseEngine()
{
    // The embedded engine keeps its lock files in one folder per machine,
    // created by whoever used it first. Another user cannot write there, so
    // each user gets a folder of their own unless one was chosen.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK") || ::geteuid() == 0)
        return;
    const QString folder = QDir::tempPath() + QStringLiteral("/ternvall-firebird-%1").arg(::geteuid());
    QDir().mkpath(folder);
    ::setenv("FIREBIRD_LOCK", QFile::encodeName(folder).constData(), 0);
}

bool DbForcedWrites(const QString &path, const QString &user, const QString &password)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attach(path, parameterBlock(user, password, -1), status);
    if (!db)
        throw EDbClientError(QStringLiteral("Kunde inte öppna databasen %1: %2").arg(path, statusText(status)));
    try {
        const bool on = forcedWritesOf(db, path);
        detach(db);
        return on;
    } catch (...) {
        detach(db);
        throw;
    }
}

void DbSetForcedWrites(const QString &path, const QString &user, const QString &password, bool on)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = attach(path, parameterBlock(user, password, on ? 1 : 0), status);
    if (!db)
        throw EDbClientError(QStringLiteral("Kunde inte ändra databasens inställningar %1: %2").arg(path, statusText(status)));
    detach(db);
}

QString ClientLibraryVersion()
{
    // Looked up at run time: the program must start, and say what is
    // missing, also where the client library is not installed.
    QLibrary library(QStringLiteral("fbclient"), 2);
    using TGetVersion = void (*)(char *);
    const auto getVersion = reinterpret_cast<TGetVersion>(library.resolve("isc_get_client_version"));
    if (!getVersion)
        return QString();
    char buffer[256] = {};
    getVersion(buffer);
    buffer[sizeof buffer - 1] = 0;
    return QString::fromLatin1(buffer).trimmed();
}

// ---------------------------------------------------------------------------
// TDbConnection

TDbConnection::TDbConnection(const QString &connectionName) : m_connectionName(connectionName)
{
    PrepareDatabaseEngine();
    if (!QSqlDatabase::isDriverAvailable(driverName))
        throw EDbClientError(QStringLiteral("Databasdrivrutinen %1 finns inte installerad").arg(driverName));
    QSqlDatabase::addDatabase(driverName, m_connectionName);
}

TDbConnection::~TDbConnection()
{
    // A query that outlives its connection has nothing left to run on.
    for (TDbQuery *query : std::as_const(m_queries)) {
        query->Release();
        query->m_registered = false;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TDbConnection::Database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void TDbConnection::SetDatabaseName(const QString &name)
{
    m_databaseName = name;
}

QString TDbConnection::ParamValue(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : m_params) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return QString();
}

void TDbConnection::Open()
{
    if (Connected())
        return;
    QSqlDatabase db = Database();
    db.setDatabaseName(m_databaseName);
    db.setHostName(QString());
    db.setUserName(ParamValue(QStringLiteral("USER_NAME")));
    db.setPassword(ParamValue(QStringLiteral("PASSWORD")));
    // The engine is asked on its own first: the driver passes on its text
    // but not its codes, and only the codes tell why a database does not
    // open. A failed attachment writes nothing; a successful one is kept
    // until the driver has its own, so that the engine keeps the database
    // open in between.
    ISC_STATUS_ARRAY status{};
    isc_db_handle probe = attach(m_databaseName, parameterBlock(db.userName(), db.password(), -1), status);
    if (!probe) {
        EDbClientError error(QSqlError(QStringLiteral("Error opening database"), statusText(status, QStringLiteral(" - ")),
                                       QSqlError::ConnectionError, QString::number(isc_sqlcode(status))),
                             QString());
        error.SetOpenFailure(classifyOpenFailure(status));
        throw error;
    }
    const bool opened = db.open();
    detach(probe);
    if (!opened)
        throw EDbClientError(db.lastError(), QString());
    m_inTransaction = false;
}

quintptr TDbConnection::NativeHandle() const
{
    const QSqlDatabase db = Database();
    if (!db.isOpen() || !db.driver())
        return 0;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    return quintptr(*static_cast<const isc_db_handle *>(handle.constData()));
}

qint64 TDbConnection::ReadOnlyNumber(const QString &statement)
{
    Revive();
    isc_db_handle db = isc_db_handle(NativeHandle());
    if (!db)
        throw EDbClientError(QStringLiteral("Databasen är inte ansluten"));
    ISC_STATUS_ARRAY status{};
    isc_tr_handle transaction = 0;
    static const char readOnly[] = {char(isc_tpb_version3), char(isc_tpb_read), char(isc_tpb_read_committed),
                                    char(isc_tpb_rec_version), char(isc_tpb_nowait)};
    if (isc_start_transaction(status, &transaction, 1, &db, short(sizeof readOnly), readOnly))
        FailWith(EDbClientError(statusText(status)));
    isc_stmt_handle query = 0;
    // Whatever happens below, the statement is freed and the transaction,
    // which changed nothing, is rolled back.
    struct TCleanup
    {
        isc_tr_handle &transaction;
        isc_stmt_handle &query;
        ~TCleanup()
        {
            ISC_STATUS_ARRAY ignored{};
            if (query)
                isc_dsql_free_statement(ignored, &query, DSQL_drop);
            if (transaction)
                isc_rollback_transaction(ignored, &transaction);
        }
    } cleanup{transaction, query};

    if (isc_dsql_allocate_statement(status, &db, &query))
        FailWith(EDbClientError(statusText(status)));
    std::vector<char> buffer(XSQLDA_LENGTH(1), 0);
    XSQLDA *row = reinterpret_cast<XSQLDA *>(buffer.data());
    row->version = SQLDA_VERSION1;
    row->sqln = 1;
    const QByteArray text = statement.toUtf8();
    // A damaged file often shows only when its pages are read: say so.
    auto fail = [&] {
        EDbClientError error(QStringLiteral("%1: %2").arg(statement, statusText(status)));
        if (classifyOpenFailure(status) == TDbOpenFailure::Damaged)
            error.SetOpenFailure(TDbOpenFailure::Damaged);
        FailWith(error);
    };
    if (isc_dsql_prepare(status, &transaction, &query, 0, text.constData(), SQL_DIALECT_V6, row))
        fail();
    if (row->sqld != 1)
        throw EDbClientError(QStringLiteral("Satsen ger inte ett tal: %1").arg(statement));
    ISC_INT64 value = 0;
    short indicator = 0;
    XSQLVAR &column = row->sqlvar[0];
    column.sqltype = SQL_INT64 | 1;
    column.sqlscale = 0;
    column.sqllen = sizeof value;
    column.sqldata = reinterpret_cast<char *>(&value);
    column.sqlind = &indicator;
    if (isc_dsql_execute(status, &transaction, &query, SQL_DIALECT_V6, nullptr))
        fail();
    const ISC_STATUS fetched = isc_dsql_fetch(status, &query, SQL_DIALECT_V6, row);
    if (fetched != 0 && fetched != 100)
        fail();
    return fetched == 0 && indicator >= 0 ? qint64(value) : 0;
}

bool TDbConnection::RowsFreeWithin(const QString &statement, int seconds)
{
    isc_db_handle db = isc_db_handle(NativeHandle());
    if (!db)
        throw EDbClientError(QStringLiteral("Databasen är inte ansluten"));
    const QByteArray text = statement.toUtf8();
    // Runs the statement and rolls it back; true when another transaction
    // held a row (the engine answers an update conflict both when the wait
    // ran out and when the holder committed a change meanwhile).
    auto conflicts = [&](bool wait) {
        // The driver's own transactions wait for a held row without end;
        // this one waits as long as asked and sees what others committed.
        const char waiting[] = {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
                                char(isc_tpb_rec_version), char(isc_tpb_wait), char(isc_tpb_lock_timeout),
                                char(sizeof(ISC_SHORT)), char(seconds & 0xff), char((seconds >> 8) & 0xff)};
        const char noWait[] = {char(isc_tpb_version3), char(isc_tpb_write), char(isc_tpb_read_committed),
                               char(isc_tpb_rec_version), char(isc_tpb_nowait)};
        ISC_STATUS_ARRAY status{};
        isc_tr_handle transaction = 0;
        if (wait ? isc_start_transaction(status, &transaction, 1, &db, short(sizeof waiting), waiting)
                 : isc_start_transaction(status, &transaction, 1, &db, short(sizeof noWait), noWait))
            throw EDbClientError(statusText(status));
        const bool failed = isc_dsql_execute_immediate(status, &db, &transaction, 0, text.constData(), SQL_DIALECT_V6, nullptr);
        bool conflict = false;
        for (const ISC_STATUS *s = status; failed && *s != isc_arg_end; s += 2) {
            if (*s == isc_arg_gds)
                conflict = conflict || s[1] == isc_lock_timeout || s[1] == isc_update_conflict || s[1] == isc_lock_conflict;
            else if (*s == isc_arg_cstring)
                ++s;
        }
        const QString failure = failed ? statusText(status) : QString();
        ISC_STATUS_ARRAY ignored{};
        isc_rollback_transaction(ignored, &transaction);
        if (failed && !conflict)
            throw EDbClientError(QStringLiteral("%1: %2").arg(statement, failure));
        return conflict;
    };
    // After a conflict, a look that does not wait tells a holder that is
    // still there from one that committed while this waited.
    return !conflicts(true) || !conflicts(false);
}

bool TDbConnection::ForcedWrites()
{
    const isc_db_handle db = isc_db_handle(NativeHandle());
    if (!db)
        throw EDbClientError(QStringLiteral("Databasen är inte ansluten"));
    return forcedWritesOf(db, m_databaseName);
}

void TDbConnection::SwitchForcedWritesOn()
{
    DbSetForcedWrites(m_databaseName, ParamValue(QStringLiteral("USER_NAME")), ParamValue(QStringLiteral("PASSWORD")), true);
}

void TDbConnection::Close()
{
    QSqlDatabase db = Database();
    if (!db.isOpen())
        return;
    // The driver runs a statement prepared outside the connection's
    // transaction in one of its own, kept until the statement goes; the
    // engine refuses to detach while any is open, and the driver then drops
    // its handle anyway, leaving the database attached until the process
    // ends.
    for (TDbQuery *query : std::as_const(m_queries))
        query->Release();
    if (m_inTransaction) {
        db.rollback();
        m_inTransaction = false;
    }
    db.close();
}

bool TDbConnection::Connected() const
{
    return Database().isOpen();
}

QString TDbConnection::ServerOf(const QString &databaseName)
{
    // "server:/data/x.gdb", "server/3051:/data/x.gdb"; a path of this machine
    // starts with "/" or has no ":" before its first "/".
    static const QRegularExpression server(QStringLiteral("^([^/:]+(/[0-9]+)?):"));
    const QRegularExpressionMatch match = server.match(databaseName);
    return match.hasMatch() ? match.captured(1) : QString();
}

void TDbConnection::CheckLost(const EDbClientError &error)
{
    const QString server = ServerOf(m_databaseName);
    const isc_db_handle db = isc_db_handle(NativeHandle());
    if (server.isEmpty() || !db || attachmentAnswers(db))
        return;
    // What the broken attachment held is gone on the server: the
    // transaction, the prepared statements. What the user typed is kept by
    // the windows; only the connection starts anew.
    Close();
    m_lost = true;
    try {
        Open();
        m_lost = false;
    } catch (const EDbClientError &) {
        throw EDbConnectionLost(QStringLiteral("Förbindelsen med databasservern %1 bröts och servern svarar inte. Det du "
                                               "har skrivit finns kvar: försök igen när servern är igång, så ansluter "
                                               "Ternvall till dagboken på nytt. Info: %2")
                                    .arg(server, error.Message()));
    }
    throw EDbConnectionLost(QStringLiteral("Förbindelsen med databasservern %1 bröts, till exempel för att servern "
                                           "startades om, och Ternvall har anslutit till dagboken på nytt. Det du har "
                                           "skrivit finns kvar: gör om det du höll på med. Info: %2")
                                .arg(server, error.Message()));
}

void TDbConnection::FailWith(const EDbClientError &error)
{
    CheckLost(error);
    throw error;
}

void TDbConnection::Revive()
{
    if (!m_lost || Connected())
        return;
    try {
        Open();
    } catch (const EDbClientError &error) {
        throw EDbConnectionLost(QStringLiteral("Databasservern %1 svarar inte. Det du har skrivit finns kvar: försök "
                                               "igen när servern är igång. Info: %2")
                                    .arg(ServerOf(m_databaseName), error.Message()));
    }
    m_lost = false;
}

void TDbConnection::StartTransaction()
{
    if (m_inTransaction)
        throw EDbClientError(QStringLiteral("En transaktion är redan startad"));
    Revive();
    QSqlDatabase db = Database();
    if (!db.isOpen())
        throw EDbClientError(QStringLiteral("Databasen är inte ansluten"));
    if (!db.transaction())
        FailWith(EDbClientError(db.lastError(), QString()));
    m_inTransaction = true;
    ++m_transactionNumber;
}

void TDbConnection::Commit()
{
    if (!m_inTransaction)
        throw EDbClientError(QStringLiteral("Ingen transaktion att bekräfta"));
    QSqlDatabase db = Database();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        // The engine keeps the transaction after a failed commit; give it up
        // so that the connection is usable again and nothing half-written
        // stays behind.
        db.rollback();
        m_inTransaction = false;
        FailWith(EDbClientError(error, QString()));
    }
    m_inTransaction = false;
}

void TDbConnection::Rollback()
{
    if (!m_inTransaction)
        throw EDbClientError(QStringLiteral("Ingen transaktion att återställa"));
    QSqlDatabase db = Database();
    m_inTransaction = false;
    if (!db.rollback())
        FailWith(EDbClientError(db.lastError(), QString()));
}

// ---------------------------------------------------------------------------
// TDbTransactionGuard

TDbTransactionGuard::TDbTransactionGuard(TDbConnection &connection) : m_connection(connection)
{
    m_connection.StartTransaction();
}

TDbTransactionGuard::~TDbTransactionGuard()
{
    if (m_done || !m_connection.InTransaction())
        return;
    try {
        m_connection.Rollback();
    } catch (const EException &) {
        // Already unwinding or past the point of telling anyone: the engine
        // discards the transaction when the connection closes.
    }
}

void TDbTransactionGuard::Commit()
{
    m_connection.Commit();
    m_done = true;
}

// ---------------------------------------------------------------------------
// TDbQuery

// The rows of a result read straight from the engine. The columns are
// described to it once with buffers of their own, so a row costs one call
// and only the fields read are converted. The driver would turn every
// column of every row into a variant first, decimals through a power of ten.
struct TDbQuery::TDirectRows
{
    isc_stmt_handle statement = 0;
    std::vector<char> descriptor;   // an XSQLDA
    std::vector<qint64> data;       // the columns' buffers, 8-byte aligned
    std::vector<ISC_SHORT> nulls;

    XSQLDA *Sqlda() { return reinterpret_cast<XSQLDA *>(descriptor.data()); }
    const XSQLVAR &Column(int index) const { return reinterpret_cast<const XSQLDA *>(descriptor.data())->sqlvar[index]; }
    int Type(int index) const { return Column(index).sqltype & ~1; }
    bool IsNull(int index) const
    {
        const XSQLVAR &column = Column(index);
        return (column.sqltype & 1) && *column.sqlind;
    }
    // A whole number column, stored with Column(index).sqlscale decimals.
    bool IsWhole(int index) const
    {
        const int type = Type(index);
        return type == SQL_SHORT || type == SQL_INT64 || (type == SQL_LONG && Column(index).sqllen == 4);
    }
    qint64 Whole(int index) const
    {
        const char *buffer = Column(index).sqldata;
        switch (Type(index)) {
        case SQL_SHORT:
            return *reinterpret_cast<const ISC_SHORT *>(buffer);
        case SQL_LONG:
            return *reinterpret_cast<const ISC_LONG *>(buffer);
        default:
            return *reinterpret_cast<const ISC_INT64 *>(buffer);
        }
    }

    // Gives every column a buffer; false when a column is of a kind only the
    // driver reads (text objects, arrays).
    bool Bind()
    {
        XSQLDA *sqlda = Sqlda();
        std::vector<std::size_t> sizes;
        std::size_t words = 0;
        for (int i = 0; i < sqlda->sqld; ++i) {
            const XSQLVAR &column = sqlda->sqlvar[i];
            std::size_t size = 0;
            switch (column.sqltype & ~1) {
            case SQL_VARYING:
                size = std::size_t(column.sqllen) + sizeof(ISC_SHORT);
                break;
            case SQL_TEXT:
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIME:
            case SQL_TYPE_DATE:
            case SQL_BOOLEAN:
                size = std::size_t(column.sqllen);
                break;
            default:
                return false;
            }
            sizes.push_back(size);
            words += (size + sizeof(qint64) - 1) / sizeof(qint64);
        }
        data.assign(qMax<std::size_t>(words, 1), 0);
        nulls.assign(std::size_t(qMax<short>(sqlda->sqld, 1)), 0);
        std::size_t offset = 0;
        for (int i = 0; i < sqlda->sqld; ++i) {
            sqlda->sqlvar[i].sqldata = reinterpret_cast<char *>(data.data() + offset);
            sqlda->sqlvar[i].sqlind = &nulls[std::size_t(i)];
            offset += (sizes[std::size_t(i)] + sizeof(qint64) - 1) / sizeof(qint64);
        }
        return true;
    }

    // The field as the driver would give it.
    QVariant Value(int index) const
    {
        if (IsNull(index))
            return QVariant();
        const XSQLVAR &column = Column(index);
        const char *buffer = column.sqldata;
        if (IsWhole(index)) {
            const qint64 value = Whole(index);
            if (column.sqlscale < 0)
                return QVariant(double(value) * std::pow(10.0, column.sqlscale));
            if (Type(index) == SQL_INT64)
                return QVariant(value);
            return QVariant(int(value));
        }
        switch (Type(index)) {
        case SQL_VARYING:
            return QString::fromUtf8(buffer + sizeof(ISC_SHORT), *reinterpret_cast<const ISC_SHORT *>(buffer));
        case SQL_TEXT:
            return QString::fromUtf8(buffer, column.sqllen);
        case SQL_LONG:
            return QVariant(qint64(*reinterpret_cast<const ISC_INT64 *>(buffer)));
        case SQL_FLOAT:
            return QVariant(double(*reinterpret_cast<const float *>(buffer)));
        case SQL_DOUBLE:
            return QVariant(*reinterpret_cast<const double *>(buffer));
        case SQL_TYPE_DATE:
            return engineDate(*reinterpret_cast<const ISC_DATE *>(buffer));
        case SQL_TYPE_TIME:
            return QTime(0, 0).addMSecs(int(*reinterpret_cast<const ISC_TIME *>(buffer) / 10));
        case SQL_TIMESTAMP: {
            const auto *stamp = reinterpret_cast<const ISC_TIMESTAMP *>(buffer);
            return QDateTime(engineDate(stamp->timestamp_date), QTime(0, 0).addMSecs(int(stamp->timestamp_time / 10)));
        }
        case SQL_BOOLEAN:
            return QVariant(*reinterpret_cast<const unsigned char *>(buffer) != 0);
        default:
            return QVariant();
        }
    }
};

TDbQuery::TDbQuery(TDbConnection &connection) : m_connection(connection)
{
    m_connection.m_queries.append(this);
}

TDbQuery::~TDbQuery()
{
    Close();
    if (m_registered)
        m_connection.m_queries.removeOne(this);
}

void TDbQuery::Release()
{
    Close();
    m_query = QSqlQuery();
    m_preparedSelect.clear();
}

void TDbQuery::Clear()
{
    Close();
    m_lines.clear();
    m_params.clear();
}

void TDbQuery::Add(const QString &line)
{
    m_lines.append(line);
}

QString TDbQuery::Text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

void TDbQuery::SetInteger(const QString &name, qint64 value)
{
    m_params.insert(name, QVariant::fromValue(value));
}

void TDbQuery::SetText(const QString &name, const QString &value)
{
    m_params.insert(name, QVariant(value));
}

void TDbQuery::SetFloat(const QString &name, double value)
{
    m_params.insert(name, QVariant(value));
}

void TDbQuery::SetDate(const QString &name, const QDate &value)
{
    if (!value.isValid())
        throw EDbClientError(QStringLiteral("Ogiltigt datum för parameter %1").arg(name));
    m_params.insert(name, QVariant(value));
}

bool TDbQuery::HasParam(const QString &name) const
{
    return m_params.contains(name);
}

QVariant TDbQuery::Param(const QString &name) const
{
    return m_params.value(name);
}

void TDbQuery::Prepare()
{
    Close();
    m_preparedSelect.clear();
    m_connection.Revive();
    if (!m_connection.Connected())
        throw EDbClientError(QStringLiteral("Databasen är inte ansluten"));
    m_query = QSqlQuery(m_connection.Database());
    m_query.setForwardOnly(true);
    if (!m_query.prepare(Text())) {
        const QSqlError error = m_query.lastError();
        // The driver started its own transaction for the statement first.
        m_query = QSqlQuery();
        m_connection.FailWith(EDbClientError(error, QString()));
    }
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

namespace
{
TDbQuery::TSelectObserver &selectObserver()
{
    static TDbQuery::TSelectObserver observer;
    return observer;
}
}

void TDbQuery::SetSelectObserver(TSelectObserver observer)
{
    selectObserver() = std::move(observer);
}

void TDbQuery::Open()
{
    Prepare();
    // Outside a transaction of the connection the driver runs the statement
    // in one of its own, which would not see what a later one does.
    m_driverTransaction = !m_connection.InTransaction();
    try {
        Execute();
    } catch (...) {
        Close();
        throw;
    }
    if (m_driverTransaction) {
        if (m_eof)
            EndDriverTransaction();
        return;
    }
    m_preparedSelect = Text();
    m_preparedIn = m_connection.TransactionNumber();
}

void TDbQuery::EndDriverTransaction()
{
    // The driver holds its transaction, a snapshot of the whole database,
    // until the statement goes. A query kept by a window for its next read
    // would hold it for as long as the window is open, and on a server the
    // engine keeps every row version that snapshot might still read; so the
    // statement goes as soon as its rows are read or it is closed.
    m_driverTransaction = false;
    m_direct.reset();
    m_query = QSqlQuery();
}

void TDbQuery::Reopen()
{
    if (m_preparedSelect.isEmpty() || !m_connection.Connected() || !m_connection.InTransaction()
        || m_connection.TransactionNumber() != m_preparedIn || Text() != m_preparedSelect) {
        Open();
        return;
    }
    Close();
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        m_query.bindValue(QLatin1Char(':') + it.key(), it.value());
    try {
        Execute();
    } catch (const EDbConnectionLost &) {
        // The transaction it ran in is gone with the connection.
        throw;
    } catch (const EDbClientError &) {
        // The statement may have outlived what it was bound to; prepared
        // anew, it runs or gives the engine's reason.
        Open();
    }
}

void TDbQuery::Execute()
{
    if (selectObserver())
        selectObserver()(Text(), m_params);
    if (!m_query.exec()) {
        const QSqlError error = m_query.lastError();
        m_query.finish();
        m_connection.FailWith(EDbClientError(error, QString()));
    }
    if (!m_query.isSelect()) {
        m_query.finish();
        throw EDbClientError(QStringLiteral("Satsen ger inga rader: %1").arg(Text()));
    }
    m_fieldIndexes.clear();
    m_recentNames.clear();
    m_fieldNames.clear();
    m_fieldScales.clear();
    const isc_stmt_handle statement = statementOf(m_query);
    std::vector<char> descriptor = statement ? describeResult(statement) : std::vector<char>();
    std::unique_ptr<TDirectRows> direct;
    if (!descriptor.empty()) {
        const XSQLDA *sqlda = reinterpret_cast<const XSQLDA *>(descriptor.data());
        for (int i = 0; i < sqlda->sqld; ++i) {
            const XSQLVAR &column = sqlda->sqlvar[i];
            m_fieldNames.append(QString::fromUtf8(column.aliasname, column.aliasname_length).simplified());
            m_fieldScales.append(column.sqlscale < 0 ? -column.sqlscale : 0);
        }
        if (isCursorSelect(statement)) {
            direct = std::make_unique<TDirectRows>();
            direct->statement = statement;
            direct->descriptor = std::move(descriptor);
            if (!direct->Bind())
                direct.reset();
        }
    } else {
        const QSqlRecord record = m_query.record();
        m_fieldNames.clear();
        m_fieldScales.clear();
        for (int i = 0; i < record.count(); ++i) {
            m_fieldNames.append(record.fieldName(i));
            m_fieldScales.append(record.field(i).precision());
        }
    }
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_fieldIndexes.insert(m_fieldNames.at(i).toUpper(), i);
    m_active = true;
    m_direct = std::move(direct);
    if (m_direct) {
        try {
            m_eof = !FetchDirect();
        } catch (...) {
            Close();
            throw;
        }
        return;
    }
    m_eof = !m_query.next();
    if (m_eof && m_query.lastError().isValid()) {
        const QSqlError error = m_query.lastError();
        Close();
        m_connection.FailWith(EDbClientError(error, QString()));
    }
}

void TDbQuery::ExecSQL()
{
    Prepare();
    m_rowsAffected = -1;
    if (!m_query.exec()) {
        const QSqlError error = m_query.lastError();
        m_query.finish();
        // Outside the connection's transaction the driver commits its own
        // only after a statement that ran; a refused one would keep it.
        if (!m_connection.InTransaction())
            m_query = QSqlQuery();
        m_connection.FailWith(EDbClientError(error, QString()));
    }
    m_rowsAffected = m_query.numRowsAffected();
    m_query.finish();
}

bool TDbQuery::FetchDirect()
{
    ISC_STATUS_ARRAY status = {};
    const ISC_STATUS result = isc_dsql_fetch(status, &m_direct->statement, SQL_DIALECT_V6, m_direct->Sqlda());
    if (result == 100)
        return false;
    if (result) {
        const ISC_LONG code = isc_sqlcode(status);
        m_connection.FailWith(EDbClientError(QSqlError(QStringLiteral("Could not fetch next item"),
                                                       statusText(status, QStringLiteral(" - ")), QSqlError::StatementError,
                                                       code != -1 ? QString::number(code) : QString()),
                                             QString()));
    }
    return true;
}

void TDbQuery::Next()
{
    if (!m_active || m_eof)
        return;
    if (m_direct) {
        m_eof = !FetchDirect();
    } else {
        m_eof = !m_query.next();
        if (m_eof && m_query.lastError().isValid())
            m_connection.FailWith(EDbClientError(m_query.lastError(), QString()));
    }
    if (m_eof && m_driverTransaction)
        EndDriverTransaction();
}

void TDbQuery::Close()
{
    m_direct.reset();
    if (m_query.isActive())
        m_query.finish();
    if (m_driverTransaction)
        EndDriverTransaction();
    m_fieldNames.clear();
    m_fieldScales.clear();
    m_fieldIndexes.clear();
    m_recentNames.clear();
    m_active = false;
    m_eof = true;
}

int TDbQuery::FieldCount() const
{
    return m_active ? int(m_fieldNames.size()) : 0;
}

int TDbQuery::FieldIndex(const QString &name) const
{
    if (!m_active)
        throw EDbClientError(QStringLiteral("Frågan är inte öppen (fält %1)").arg(name));
    // Rows are read field by field by name: the names are looked up in a
    // table made once per result rather than by walking the columns.
    const QChar *text = name.constData();
    for (const auto &[known, index] : m_recentNames) {
        if (known.constData() == text && known.size() == name.size())
            return index;
    }
    auto found = m_fieldIndexes.constFind(name);
    int index = found != m_fieldIndexes.constEnd() ? found.value() : m_fieldIndexes.value(name.toUpper(), -1);
    if (index < 0)
        throw EDbClientError(QStringLiteral("Fältet %1 finns inte i resultatet").arg(name));
    if (found == m_fieldIndexes.constEnd())
        m_fieldIndexes.insert(name, index);
    constexpr std::size_t recentLimit = 48;
    if (m_recentNames.size() < recentLimit && !name.isEmpty())
        m_recentNames.emplace_back(name, index);
    return index;
}

int TDbQuery::FieldScale(int index) const
{
    if (!m_active || index < 0 || index >= m_fieldScales.size())
        throw EDbClientError(QStringLiteral("Fält %1 finns inte i resultatet").arg(index));
    return m_fieldScales.at(index);
}

QString TDbQuery::FieldName(int index) const
{
    if (!m_active || index < 0 || index >= m_fieldNames.size())
        throw EDbClientError(QStringLiteral("Fält %1 finns inte i resultatet").arg(index));
    return m_fieldNames.at(index);
}

void TDbQuery::CheckField(int index) const
{
    if (!m_active || m_eof)
        throw EDbClientError(QStringLiteral("Ingen aktuell rad"));
    if (index < 0 || index >= m_fieldNames.size())
        throw EDbClientError(QStringLiteral("Fält %1 finns inte i resultatet").arg(index));
}

QVariant TDbQuery::CurrentValue(int index) const
{
    CheckField(index);
    return m_direct ? m_direct->Value(index) : m_query.value(index);
}

bool TDbQuery::FieldIsNull(int index) const
{
    if (m_direct) {
        CheckField(index);
        return m_direct->IsNull(index);
    }
    const QVariant value = CurrentValue(index);
    return value.isNull();
}

QString TDbQuery::FieldAsText(int index) const
{
    if (m_direct) {
        // The texts most rows are made of, straight from the buffer; they
        // read as the variants below would give them.
        CheckField(index);
        if (m_direct->IsNull(index))
            return QString();
        const XSQLVAR &column = m_direct->Column(index);
        if (m_direct->IsWhole(index))
            return column.sqlscale < 0 ? scaledText(m_direct->Whole(index), -column.sqlscale)
                                       : TTulloUtilString::IntText(m_direct->Whole(index));
        switch (m_direct->Type(index)) {
        case SQL_VARYING:
            return QString::fromUtf8(column.sqldata + sizeof(ISC_SHORT), *reinterpret_cast<const ISC_SHORT *>(column.sqldata));
        case SQL_TYPE_DATE:
            return dateText(engineDate(*reinterpret_cast<const ISC_DATE *>(column.sqldata)));
        default:
            break;
        }
    }
    const QVariant value = CurrentValue(index);
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const int scale = m_fieldScales.at(index);
        const double number = value.toDouble();
        if (scale > 0 && scale <= 18) {
            // std::to_chars rounds as QLocale does, at a fraction of the cost.
            char buffer[64];
            const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, scale);
            if (error == std::errc())
                return QString::fromLatin1(buffer, int(end - buffer));
            return QLocale::c().toString(number, 'f', scale);
        }
        QString text = QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        return text;
    }
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

double TDbQuery::FieldAsFloat(int index) const
{
    const QVariant value = CurrentValue(index);
    if (value.isNull())
        return 0.0;
    bool ok = false;
    const double number = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                                : value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw EDbClientError(QStringLiteral("Fältet %1 är inte ett tal: %2").arg(index).arg(value.toString()));
    return number;
}

qint64 TDbQuery::FieldAsInteger(int index) const
{
    if (m_direct) {
        CheckField(index);
        if (m_direct->IsNull(index))
            return 0;
        if (m_direct->IsWhole(index) && m_direct->Column(index).sqlscale == 0)
            return m_direct->Whole(index);
    }
    const QVariant value = CurrentValue(index);
    if (value.isNull())
        return 0;
    bool ok = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
        number = ok ? qint64(std::llround(d)) : 0;
        break;
    }
    case QMetaType::QString:
        number = QLocale::c().toLongLong(value.toString().trimmed(), &ok);
        break;
    default:
        number = value.toLongLong(&ok);
    }
    if (!ok)
        throw EDbClientError(QStringLiteral("Fältet %1 är inte ett heltal: %2").arg(index).arg(value.toString()));
    return number;
}

bool DbOnServer(const QString &location)
{
    static const QRegularExpression remote(QStringLiteral("^[^/:]+(/[0-9]+)?:"));
    return remote.match(location).hasMatch();
}
