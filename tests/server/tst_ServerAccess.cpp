// Each diary on a server is its owner's: another login of the server can
// neither read nor change it, and a diary made when every login was given
// every table is closed by its owner's program, which says so once. The
// installer and the sample diary tool take a server folder, and the choice
// of user lists the server's diaries only.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "TestServer.h"

#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

#include <QProcess>
#include <QSettings>
#include <QtTest>

class TestServerAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void anotherLoginIsRefused_data();
    void anotherLoginIsRefused();
    void anOldDiaryIsClosedByItsOwnerOnce();
    void theToolsTakeAServerFolder();

private:
    // One server, with the logins of two persons, for every case.
    TTestServer m_server;
};

namespace
{
const QString anna = QStringLiteral("ANNA");
const QString annasPassword = QStringLiteral("anna-1");
const QString bertil = QStringLiteral("BERTIL");
const QString bertilsPassword = QStringLiteral("bertil-1");

// Runs `statement` on `path` as the login given; the engine's refusal as
// its message, empty when it was let through.
QString refusal(const QString &path, const QString &user, const QString &password, const QString &statement)
{
    static int serial = 0;
    TDbConnection connection(QStringLiteral("tst_ServerAccess-%1").arg(++serial));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=") + user, QStringLiteral("PASSWORD=") + password};
    connection.Open();
    try {
        TDbQuery query(connection);
        query.Add(statement);
        if (statement.startsWith(QLatin1String("select")))
            query.Open();
        else
            query.ExecSQL();
        query.Close();
    } catch (const EDbClientError &error) {
        return error.Message();
    }
    return QString();
}

// What every login was given in the diaries made before they were their
// owner's.
void openToEveryLogin(const TTestServer &server, const QString &path)
{
    const QString tables = server.Isql(path, QStringLiteral("set heading off;\nselect trim(rdb$relation_name) from "
                                                            "rdb$relations where coalesce(rdb$system_flag, 0) = 0;\n"),
                                       anna, annasPassword);
    QString grants;
    for (const QString &table : tables.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!table.trimmed().isEmpty())
            grants += QStringLiteral("grant all on %1 to public;\n").arg(table.trimmed());
    }
    server.Isql(path, grants + QStringLiteral("commit;\n"), anna, annasPassword);
}

struct TRun
{
    int exitCode = -1;
    QString out;
};

// Runs a tool of the program in the folder `folder`, with the settings of
// the test's folders.
TRun runTool(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAll());
    return run;
}

// The application object of slot 2 in the server folder, with the login
// given in the user's settings.
struct TServerApp
{
    TServerApp(const TTestServer &server, const QString &user, const QString &password)
    {
        auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
        machine->setValue(QStringLiteral("Database/User"), 2);
        machine->setValue(QStringLiteral("Database/Location"), server.Location());
        auto settings = SettingsFiles::OpenStore(SettingsFiles::THive::User);
        settings->setValue(QStringLiteral("DbLogin/UserName"), user);
        settings->setValue(QStringLiteral("DbLogin/PassWd"), password);
    }

    TCorvaleApp::TOptions Options()
    {
        static int serial = 0;
        TCorvaleApp::TOptions options;
        options.driverName = QStringLiteral("QIBASE");
        options.connectionName = QStringLiteral("tst_ServerAccess-app-%1").arg(++serial);
        return options;
    }

    // Opens the diary, returns the notice of the opening and closes it.
    QString OpenAndClose()
    {
        TCorvaleApp app(Options());
        app.OpenDatabase();
        const QString notice = app.AccessNotice();
        app.Disconnect();
        return notice;
    }
};
}

void TestServerAccess::initTestCase()
{
    m_server.Start();
    m_server.AddLogin(anna, annasPassword);
    m_server.AddLogin(bertil, bertilsPassword);
    m_server.CreateDiary(1, anna, annasPassword);
}

void TestServerAccess::anotherLoginIsRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("read") << QStringLiteral("select count(*) from TrainingSession");
    QTest::newRow("read names") << QStringLiteral("select count(*) from ActivityNames");
    QTest::newRow("write") << QStringLiteral("insert into TrainingSession (SessionNr) values (1)");
    QTest::newRow("change") << QStringLiteral("update DiaryIdentity set DiaryId = 'x'");
    QTest::newRow("delete") << QStringLiteral("delete from Goal");
}

void TestServerAccess::anotherLoginIsRefused()
{
    QFETCH(QString, statement);
    const QString path = m_server.DiaryPath(1);

    const QString refused = refusal(path, bertil, bertilsPassword, statement);
    QVERIFY2(refused.contains(QLatin1String("no permission")), qPrintable(refused));
    QCOMPARE(refusal(path, anna, annasPassword, statement), QString());
}

void TestServerAccess::anOldDiaryIsClosedByItsOwnerOnce()
{
    TTestFolders folders;
    const TTestServer &server = m_server;
    const QString path = m_server.CreateDiary(2, anna, annasPassword);
    openToEveryLogin(server, path);
    const QString read = QStringLiteral("select count(*) from TrainingSession");
    QCOMPARE(refusal(path, bertil, bertilsPassword, read), QString());

    // Another login opening it changes nothing and is told nothing.
    QCOMPARE(TServerApp(server, bertil, bertilsPassword).OpenAndClose(), QString());
    QCOMPARE(refusal(path, bertil, bertilsPassword, read), QString());

    // Its owner closes it, and is told so the first time only.
    TServerApp owner(server, anna, annasPassword);
    const QString notice = owner.OpenAndClose();
    QVERIFY2(notice.startsWith(QStringLiteral("Dagboken %1 kunde läsas och ändras av alla inloggningar på servern.")
                                   .arg(path)),
             qPrintable(notice));
    QVERIFY(refusal(path, bertil, bertilsPassword, read).contains(QLatin1String("no permission")));
    QVERIFY(refusal(path, bertil, bertilsPassword, QStringLiteral("delete from Goal")).contains(QLatin1String("no permission")));
    QCOMPARE(refusal(path, anna, annasPassword, read), QString());
    QCOMPARE(owner.OpenAndClose(), QString());
}

void TestServerAccess::theToolsTakeAServerFolder()
{
    TTestFolders folders;
    // The folder the tools run in, where a server folder taken for a path
    // would appear.
    QTemporaryDir workFolder;
    const QString work = workFolder.path();
    const QString path = m_server.DiaryPath(3);
    const QStringList login{QStringLiteral("--user"), anna, QStringLiteral("--password"), annasPassword};
    const QStringList slot{QStringLiteral("--slot"), QStringLiteral("3"), QStringLiteral("--folder"), m_server.Location()};

    TRun run = runTool(QStringLiteral(TERNVALL_INSTALLER), slot + QStringList{QStringLiteral("--print-path")}, work);
    QCOMPARE(run.out.trimmed(), path);
    run = runTool(QStringLiteral(TERNVALL_INSTALLER), slot + login, work);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    QVERIFY(QFileInfo::exists(m_server.LocalFolder() + QStringLiteral("Corvale3.gdb")));
    QVERIFY2(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(),
             qPrintable(QDir(work).entryList().join(QLatin1Char(' '))));
    QCOMPARE(SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(QStringLiteral("Database/Location")).toString(),
             m_server.Location());
    // Made through the server by the login given, it is that login's.
    QCOMPARE(refusal(path, anna, annasPassword, QStringLiteral("select count(*) from TrainingSession")), QString());
    QVERIFY(refusal(path, bertil, bertilsPassword, QStringLiteral("select count(*) from TrainingSession"))
                .contains(QLatin1String("no permission")));
    // The server is asked whether the diary is there.
    run = runTool(QStringLiteral(TERNVALL_INSTALLER), slot + login, work);
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.out.contains(QStringLiteral("finns redan")), qPrintable(run.out));

    // The sample diary tool fills it through the server with the login of
    // the settings.
    {
        auto settings = SettingsFiles::OpenStore(SettingsFiles::THive::User);
        settings->setValue(QStringLiteral("DbLogin/UserName"), anna);
        settings->setValue(QStringLiteral("DbLogin/PassWd"), annasPassword);
    }
    run = runTool(QStringLiteral(TERNVALL_SAMPLE_TOOL),
                  {QStringLiteral("--database"), path, QStringLiteral("--entries"), QStringLiteral("30")}, work);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out));
    TDbConnection connection(QStringLiteral("tst_ServerAccess-sample"));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=") + anna, QStringLiteral("PASSWORD=") + annasPassword};
    connection.Open();
    QCOMPARE(connection.ReadOnlyNumber(QStringLiteral("select count(*) from TrainingSession")), 30);
    connection.Close();
    run = runTool(QStringLiteral(TERNVALL_SAMPLE_TOOL), {QStringLiteral("--database"), m_server.DiaryPath(4)}, work);
    QCOMPARE(run.exitCode, 3);
    QVERIFY(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QTEST_GUILESS_MAIN(TestServerAccess)
#include "tst_ServerAccess.moc"
