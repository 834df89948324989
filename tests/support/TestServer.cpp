#include "TestServer.h"

#include "DiaryDatabase.h"
#include "foundation/Exceptions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace
{
// Debian's server and the engine's own folder (plugins, messages, character
// sets), which the server's private configuration folder links to.
const QString serverProgram = QStringLiteral("/usr/sbin/firebird");
const QString engineRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port on 127.0.0.1 that nobody listens on: the one the system hands out
// for port 0.
int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // The && chain runs bind and getsockname only when the socket was made; getsockname reads back
    // the port the system assigned.
    const bool found = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                       && ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0;
    // The probe socket is closed before any throw.
    if (probe >= 0)
        ::close(probe);
    if (!found)
        throw EException(QStringLiteral("Ingen ledig port på 127.0.0.1"));
    return ntohs(address.sin_port);
}

bool answers(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0)
        return false;
    const sockaddr_in address = loopback(port);
    // The connect succeeds only when something is listening on the port; the socket is closed
    // again at once.
    const bool connected = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    // write returns -1 on failure; errorString describes whichever of the two steps failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw EException(QStringLiteral("Kan inte skriva %1: %2").arg(path, file.errorString()));
}

// Runs isql-fb with `script` on its input in the environment `environment`.
QString runIsql(const QStringList &arguments, const QString &script, const QProcessEnvironment &environment)
{
    QProcess isql;
    isql.setProcessEnvironment(environment);
    // Merging the channels puts isql's error text into the same output that a failure message
    // quotes.
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -bail makes isql stop at the first failing statement and exit non-zero, which the exit check
    // below catches.
    isql.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-q"), QStringLiteral("-bail")} + arguments);
    if (!isql.waitForStarted(10000))
        throw EException(QStringLiteral("Kan inte starta isql-fb"));
    isql.write(script.toUtf8());
    // Closing the input ends the script, so isql reaches the end and exits.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) {
        isql.kill();
        isql.waitForFinished();
        throw EException(QStringLiteral("isql-fb svarade inte inom en minut"));
    }
    const QString output = QString::fromUtf8(isql.readAll());
    // A crash and a non-zero exit code both count as failure, and the exception carries everything
    // isql printed.
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw EException(QStringLiteral("isql-fb misslyckades: %1").arg(output));
    return output;
}
}

TTestServer::TTestServer() = default;

TTestServer::~TTestServer()
{
    // A SIGSTOPped server would not act on SIGTERM until it is continued, so Stop would wait out
    // its 10 s before killing it.
    if (Running()) {
        Resume();
        Stop();
    }
}

QString TTestServer::ServerProgram()
{
    // The empty string lets a test see that no server is installed and skip.
    return QFileInfo(serverProgram).isExecutable() ? serverProgram : QString();
}

QString TTestServer::Host() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

QString TTestServer::LocalFolder() const
{
    return m_dir.path() + QStringLiteral("/db/");
}

QString TTestServer::Location() const
{
    return Host() + QLatin1Char(':') + LocalFolder();
}

QString TTestServer::DiaryPath(int slot) const
{
    return Location() + QStringLiteral("Corvale%1.gdb").arg(slot);
}

QString TTestServer::AdminDatabase() const
{
    return m_dir.path() + QStringLiteral("/admin.fdb");
}

QString TTestServer::Log() const
{
    // Joins the server's redirected output with the engine's own log in the root; a missing file
    // adds nothing.
    QFile log(m_dir.path() + QStringLiteral("/server.log"));
    QString text;
    if (log.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(log.readAll());
    QFile engineLog(m_dir.path() + QStringLiteral("/root/firebird.log"));
    if (engineLog.open(QIODevice::ReadOnly))
        text += QString::fromUtf8(engineLog.readAll());
    return text;
}

void TTestServer::Prepare()
{
    // m_prepared stays true after the first success, so Restart keeps the same port, folders and
    // databases.
    if (m_prepared)
        return;
    if (!m_dir.isValid())
        throw EException(QStringLiteral("Kan inte skapa en tillfällig mapp"));
    if (ServerProgram().isEmpty())
        throw EException(QStringLiteral("Databasservern %1 saknas (paketet firebird3.0-server)").arg(serverProgram));
    m_port = freePort();

    const QString root = m_dir.path() + QStringLiteral("/root");
    QDir().mkpath(root);
    QDir().mkpath(m_dir.path() + QStringLiteral("/lock"));
    QDir().mkpath(LocalFolder());
    ::chmod(QFile::encodeName(LocalFolder()).constData(), 0770);
    for (const QString &part : {QStringLiteral("UDF"), QStringLiteral("firebird.msg"), QStringLiteral("intl"),
                                QStringLiteral("lib"), QStringLiteral("plugins"), QStringLiteral("plugins.conf")}) {
        if (!QFile::link(engineRoot + QLatin1Char('/') + part, root + QLatin1Char('/') + part))
            throw EException(QStringLiteral("Kan inte länka %1/%2").arg(engineRoot, part));
    }
    const QString security = m_dir.path() + QStringLiteral("/security3.fdb");
    // arg(m_port) fills both %1 places, so port 40123 gives "RemoteServicePort = 40123" and
    // "IpcName = ternvall_test_40123"; the next arg fills %2 with the security database path.
    writeFile(root + QStringLiteral("/firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "SecurityDatabase = %2\n"
                             "ServerMode = Super\n"
                             "UdfAccess = None\n"
                             "IpcName = ternvall_test_%1\n")
                  .arg(m_port)
                  .arg(security));
    // Maps the alias security.db to this server's own security database and forbids remote access
    // to it.
    writeFile(root + QStringLiteral("/databases.conf"),
              QStringLiteral("security.db = %1\n{\n\tRemoteAccess = false\n}\n").arg(security));

    // The security database is made here, with the embedded engine under
    // the private configuration, before the server runs.
    runIsql({}, QStringLiteral("create database '%1' user SYSDBA;\n"
                               "create user SYSDBA password '%2' using plugin Srp;\n"
                               "commit;\n"
                               "create database '%3' user SYSDBA default character set UTF8;\n"
                               "commit;\n")
                    .arg(security, SysdbaPassword(), AdminDatabase()),
            EngineEnvironment());
    // Set only after every step has succeeded.
    m_prepared = true;
}

QProcessEnvironment TTestServer::EngineEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The engine reads its configuration from FIREBIRD and puts lock and temporary files under the
    // private lock folder; the rest of the system environment is kept as it is.
    environment.insert(QStringLiteral("FIREBIRD"), m_dir.path() + QStringLiteral("/root"));
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.path() + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), m_dir.path() + QStringLiteral("/lock"));
    return environment;
}

void TTestServer::Start()
{
    Prepare();
    // Prepare is called first even when the server is already running, because after its first
    // success it returns at once.
    if (Running())
        return;
    m_process.setProcessEnvironment(EngineEnvironment());
    // Appending means each restart adds to the same log, so Log shows every run.
    m_process.setStandardOutputFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
    m_process.setStandardErrorFile(m_dir.path() + QStringLiteral("/server.log"), QIODevice::Append);
    // The server ends with the test, even when the test dies first.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The server takes no arguments; it finds its configuration through FIREBIRD in the
    // environment.
    m_process.start(serverProgram, {});
    if (!m_process.waitForStarted(10000))
        throw EException(QStringLiteral("Kan inte starta %1: %2").arg(serverProgram, m_process.errorString()));
    // WaitForPort returns false early when the process has exited; Kill then clears away a
    // half-started server before the log goes into the exception.
    if (!WaitForPort(20000)) {
        Kill();
        throw EException(QStringLiteral("Databasservern svarade inte på port %1: %2").arg(m_port).arg(Log()));
    }
}

bool TTestServer::WaitForPort(int milliseconds) const
{
    // Polls every 50 ms until the deadline passes.
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        if (answers(m_port))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool TTestServer::Running() const
{
    // A process that is still Starting also counts as running.
    return m_process.state() != QProcess::NotRunning;
}

void TTestServer::Stop()
{
    if (!Running())
        return;
    // SIGTERM first; after 10 s without an exit, Kill sends SIGKILL.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        Kill();
}

void TTestServer::Kill()
{
    if (!Running())
        return;
    m_process.kill();
    // Waiting reaps the process, so Running is false afterwards.
    m_process.waitForFinished(10000);
}

void TTestServer::Restart(bool hard)
{
    // Resume comes first for the same reason as in the destructor.
    Resume();
    if (hard)
        Kill();
    else
        Stop();
    Start();
}

void TTestServer::Suspend()
{
    if (Running())
        ::kill(pid_t(m_process.processId()), SIGSTOP);
}

void TTestServer::Resume()
{
    if (Running())
        ::kill(pid_t(m_process.processId()), SIGCONT);
}

QString TTestServer::Isql(const QString &database, const QString &script, const QString &user,
                          const QString &password) const
{
    // This uses the plain system environment, not EngineEnvironment; AddLogin passes a database
    // string with the host, so its scripts go through the running server.
    return runIsql({QStringLiteral("-user"), user, QStringLiteral("-password"), password, database}, script,
                   QProcessEnvironment::systemEnvironment());
}

void TTestServer::AddLogin(const QString &user, const QString &password)
{
    // Logins are made through a small database of the server's own, outside
    // the diary folder.
    Isql(Host() + QLatin1Char(':') + AdminDatabase(),
         QStringLiteral("create or alter user %1 password '%2' using plugin Srp;\ncommit;\n").arg(user, password));
    // The earlier create or alter means a repeated AddLogin for the same user changes the password
    // instead of failing.
    Isql(Host() + QLatin1Char(':') + AdminDatabase(),
         QStringLiteral("grant create database to user %1;\ncommit;\n").arg(user));
}

QString TTestServer::CreateDiary(int slot, const QString &user, const QString &password)
{
    const QString path = DiaryPath(slot);
    // DiaryPath carries the host prefix, so the diary is created through the running server as the
    // login given.
    DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE), user, password);
    return path;
}
