#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A Firebird server of the test's own: Debian's /usr/sbin/firebird started
// on 127.0.0.1 with a free port, a configuration folder, a lock folder and a
// security database of its own in a temporary folder, so that it never
// meets the machine's own server or the embedded engine of the test. It
// runs as the test's user and ends with the object (and with the test
// process, should that die first).
//
// Its login SYSDBA has the program's built-in password, so that a program
// whose settings name no login reaches it as before; AddLogin makes more.
class TTestServer
{
public:
    TTestServer();
    ~TTestServer();

    TTestServer(const TTestServer &) = delete;
    TTestServer &operator=(const TTestServer &) = delete;

    // Starts the server and waits until it answers on its port. Raises
    // EException with the reason when it cannot.
    void Start();
    // Ends the server (SIGTERM, then SIGKILL after 10 s).
    void Stop();
    // Kills the server at once (SIGKILL), as a machine that loses power.
    void Kill();
    // Stop (or Kill when `hard`) and Start again on the same port and
    // folders: a connection made before does not survive it.
    void Restart(bool hard = false);
    // Freezes and thaws the server process (SIGSTOP / SIGCONT), as a server
    // machine that stops answering without closing its connections.
    void Suspend();
    void Resume();
    bool Running() const;

    int Port() const { return m_port; }
    // "127.0.0.1/<port>"
    QString Host() const;
    // The diary folder as the program writes a server folder:
    // "127.0.0.1/<port>:/tmp/.../db/".
    QString Location() const;
    // The diary folder on this machine, as the server sees it.
    QString LocalFolder() const;
    // "127.0.0.1/<port>:/tmp/.../db/Corvale<slot>.gdb"
    QString DiaryPath(int slot) const;

    // Makes a login of the server (Srp) that may create databases. Raises
    // EException when isql-fb fails.
    void AddLogin(const QString &user, const QString &password);
    // Creates the diary of `slot` through the server from the project's
    // schema file, owned by the login given. Returns DiaryPath(slot).
    QString CreateDiary(int slot, const QString &user = QStringLiteral("SYSDBA"),
                        const QString &password = QStringLiteral("hollyfern"));
    // Runs an isql-fb script against the server as the login given (the
    // database named in the script); returns what isql printed. Raises
    // EException when isql-fb fails.
    QString Isql(const QString &database, const QString &script, const QString &user = QStringLiteral("SYSDBA"),
                 const QString &password = QStringLiteral("hollyfern")) const;

    // The server's log, for a failing test's message.
    QString Log() const;

    static QString SysdbaPassword() { return QStringLiteral("hollyfern"); }
    // The server program, or an empty string when it is not installed.
    static QString ServerProgram();

private:
    QString AdminDatabase() const;
    // The environment of the engine under the server's own configuration.
    QProcessEnvironment EngineEnvironment() const;
    void Prepare();
    bool WaitForPort(int milliseconds) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_prepared = false;
};
