#include "backup/BackupEngine.h"

#include "foundation/DbClient.h"

#include <QAtomicInt>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <ibase.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{
QString statusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector)) {
        const QString line = QString::fromLocal8Bit(buffer);
        // The engine's question to a terminal that this program has not
        // ("Press return to reopen ...") is no part of its answer.
        if (line.contains(QStringLiteral("Press return"), Qt::CaseInsensitive))
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += line;
    }
    return text;
}

void addByte(QByteArray &block, char item)
{
    block.append(item);
}

// A text item of a services block: one or two length bytes as the item
// wants, then the text.
void addText(QByteArray &block, char item, const QByteArray &text, bool wideLength)
{
    block.append(item);
    if (wideLength) {
        block.append(char(text.size() & 0xff));
        block.append(char((text.size() >> 8) & 0xff));
    } else {
        block.append(char(text.size()));
    }
    block.append(text);
}

void addNumber(QByteArray &block, char item, quint32 value)
{
    block.append(item);
    for (int i = 0; i < 4; ++i)
        block.append(char((value >> (8 * i)) & 0xff));
}

// One run of the engine's backup or restore service: attaches to the
// services of the embedded engine, starts the action and reads its report
// to the end, which is when the engine has finished.
void runService(const QByteArray &request, const QString &user, const QString &password,
                const BackupEngine::TLineCallback &onLine, const QString &what)
{
    PrepareDatabaseEngine();
    QByteArray attach;
    addByte(attach, char(isc_spb_version));
    addByte(attach, char(isc_spb_current_version));
    addText(attach, char(isc_spb_user_name), user.toUtf8().left(255), false);
    addText(attach, char(isc_spb_password), password.toUtf8().left(255), false);

    ISC_STATUS_ARRAY status{};
    isc_svc_handle service = 0;
    char serviceName[] = "service_mgr";
    if (isc_service_attach(status, 0, serviceName, &service, short(attach.size()), attach.constData()))
        throw EBackupError(QStringLiteral("%1: databasmotorns tjänster svarar inte: %2").arg(what, statusText(status)));
    struct TDetach
    {
        isc_svc_handle &handle;
        ~TDetach()
        {
            ISC_STATUS_ARRAY s{};
            if (handle)
                isc_service_detach(s, &handle);
        }
    } detach{service};

    if (isc_service_start(status, &service, nullptr, ushort(request.size()), request.constData()))
        throw EBackupError(QStringLiteral("%1: %2").arg(what, statusText(status)));

    // The report is read line by line; the engine ends it with an empty
    // line that is not marked "not ready" (an empty line so marked only
    // means that nothing new was written yet). A failed action leaves its
    // error in the status of the query that ends the report.
    const char items[] = {char(isc_info_svc_line)};
    std::vector<char> buffer(16384);
    for (;;) {
        if (isc_service_query(status, &service, nullptr, 0, nullptr, short(sizeof items), items, short(buffer.size()),
                              buffer.data()))
            throw EBackupError(QStringLiteral("%1: %2").arg(what, statusText(status)));
        const char *p = buffer.data();
        if (*p != char(isc_info_svc_line))
            throw EBackupError(QStringLiteral("%1: oväntat svar från databasmotorn").arg(what));
        ++p;
        const int length = int(isc_vax_integer(p, 2));
        p += 2;
        if (length == 0) {
            if (*p == char(isc_info_data_not_ready))
                continue;
            break;
        }
        const QString line = QString::fromLocal8Bit(p, length);
        if (onLine && !onLine(line))
            throw EBackupError(QStringLiteral("%1 avbröts").arg(what));
    }
}

// The engine's restore, run inside this process, asks on the terminal for
// the next volume when a backup file ends too soon, and would wait there for
// an answer. While it runs, its input is an empty one, so that it gives up
// with its error instead.
class TNoTerminalInput
{
public:
    TNoTerminalInput()
    {
        m_saved = ::dup(STDIN_FILENO);
        const int empty = ::open("/dev/null", O_RDONLY);
        if (empty >= 0) {
            ::dup2(empty, STDIN_FILENO);
            ::close(empty);
        }
    }
    ~TNoTerminalInput()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDIN_FILENO);
            ::close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

quint64 mix(quint64 x)
{
    // splitmix64's finaliser: every input bit reaches every output bit, so
    // the sum over rows does not let two changes cancel out.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

void fnv(quint64 &h, const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        h ^= quint8(data[i]);
        h *= 0x100000001b3ULL;
    }
}
}

QString TDiaryDigest::Difference(const TDiaryDigest &other) const
{
    auto names = tables.keys();
    for (const QString &name : other.tables.keys()) {
        if (!names.contains(name))
            names.append(name);
    }
    for (const QString &name : names) {
        if (!tables.contains(name))
            return QStringLiteral("tabellen %1 finns bara i kopian").arg(name);
        if (!other.tables.contains(name))
            return QStringLiteral("tabellen %1 saknas i kopian").arg(name);
        const TTableDigest &a = tables.value(name);
        const TTableDigest &b = other.tables.value(name);
        if (a.rows != b.rows)
            return QStringLiteral("tabellen %1 har %2 rader i dagboken men %3 i kopian").arg(name).arg(a.rows).arg(b.rows);
        if (a.checksum != b.checksum)
            return QStringLiteral("raderna i tabellen %1 skiljer sig åt").arg(name);
    }
    return QString();
}

namespace BackupEngine
{
void Backup(const QString &database, const QString &backupFile, const QString &user, const QString &password,
            const TLineCallback &onLine)
{
    if (QFileInfo::exists(backupFile))
        throw EBackupError(QStringLiteral("Säkerhetskopian %1 finns redan").arg(backupFile));
    QByteArray request;
    addByte(request, char(isc_action_svc_backup));
    addText(request, char(isc_spb_dbname), QFile::encodeName(database), true);
    addText(request, char(isc_spb_bkp_file), QFile::encodeName(backupFile), true);
    if (onLine)
        addByte(request, char(isc_spb_verbose));
    addNumber(request, char(isc_spb_options), isc_spb_bkp_no_garbage_collect);
    runService(request, user, password, onLine, QStringLiteral("Säkerhetskopieringen av %1").arg(database));
    if (!QFileInfo(backupFile).isFile())
        throw EBackupError(QStringLiteral("Databasmotorn skrev ingen säkerhetskopia %1").arg(backupFile));
}

void Restore(const QString &backupFile, const QString &database, const QString &user, const QString &password,
             const TLineCallback &onLine)
{
    if (QFileInfo::exists(database))
        throw EBackupError(QStringLiteral("Databasfilen %1 finns redan och skrivs inte över").arg(database));
    QByteArray request;
    addByte(request, char(isc_action_svc_restore));
    addText(request, char(isc_spb_bkp_file), QFile::encodeName(backupFile), true);
    addText(request, char(isc_spb_dbname), QFile::encodeName(database), true);
    if (onLine)
        addByte(request, char(isc_spb_verbose));
    addNumber(request, char(isc_spb_options), isc_spb_res_create);
    try {
        TNoTerminalInput noInput;
        runService(request, user, password, onLine, QStringLiteral("Återställningen av %1").arg(backupFile));
    } catch (...) {
        // What the engine left of a failed restore is no database.
        QFile::remove(database);
        throw;
    }
}

TDiaryDigest Digest(const QString &database, const QString &user, const QString &password,
                    const std::function<void(const QString &table)> &onTable, QList<qint64> *sessionNumbers)
{
    static QAtomicInt serial;
    TDiaryDigest digest;
    TDbConnection connection(QStringLiteral("BackupDigest-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(database);
    connection.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + password};
    try {
        connection.Open();
    } catch (const EDbClientError &e) {
        throw EBackupError(QStringLiteral("Databasen %1 kunde inte öppnas: %2").arg(database, e.Message()));
    }
    QSqlDatabase db = connection.Database();
    if (!db.transaction())
        throw EBackupError(QStringLiteral("Databasen %1 kunde inte läsas: %2").arg(database, db.lastError().text()));
    // A failed read ends the transaction, so that the database is let go.
    struct TRollback
    {
        QSqlDatabase &db;
        bool done = false;
        ~TRollback()
        {
            if (!done)
                db.rollback();
        }
    } rollback{db};
    QStringList names;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select rdb$relation_name from rdb$relations "
                                       "where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null "
                                       "order by rdb$relation_name")))
            throw EBackupError(QStringLiteral("Databasen %1 kunde inte läsas: %2").arg(database, query.lastError().text()));
        while (query.next())
            names.append(query.value(0).toString().trimmed());
    }
    for (const QString &name : names) {
        if (onTable)
            onTable(name);
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select * from \"%1\"").arg(name)))
            throw EBackupError(QStringLiteral("Tabellen %1 i %2 kunde inte läsas: %3").arg(name, database, query.lastError().text()));
        TTableDigest table;
        const int columns = query.record().count();
        const int sessionColumn = sessionNumbers && name.toUpper() == QLatin1String("TRAININGSESSION")
                                      ? query.record().indexOf(QStringLiteral("SESSIONNR"))
                                      : -1;
        while (query.next()) {
            if (sessionColumn >= 0)
                sessionNumbers->append(query.value(sessionColumn).toLongLong());
            quint64 h = 0xcbf29ce484222325ULL;
            for (int c = 0; c < columns; ++c) {
                const QVariant value = query.value(c);
                if (value.isNull()) {
                    fnv(h, "\x01N", 2);
                    continue;
                }
                const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                                 : value.toString().toUtf8();
                fnv(h, "\x02", 1);
                fnv(h, bytes.constData(), bytes.size());
            }
            table.checksum += mix(h);
            ++table.rows;
        }
        digest.tables.insert(name.toUpper(), table);
    }
    rollback.done = true;
    if (!db.commit())
        throw EBackupError(QStringLiteral("Databasen %1 kunde inte läsas: %2").arg(database, db.lastError().text()));
    connection.Close();
    return digest;
}

void EndEngine()
{
    // The engine's own threads are ended before the process exits, so that
    // nothing of it runs while the process takes its libraries down.
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

QString FileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
}
