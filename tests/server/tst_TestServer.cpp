// The test server itself: it starts, takes diaries and logins, and a
// restart cuts the connections made before it. The tests of the diary on a
// server stand on these.

#include "TestServer.h"
#include "foundation/DbClient.h"

#include <QtTest>

class TestTestServer : public QObject
{
    Q_OBJECT

private slots:
    void diaryThroughTheServerAndARestart();
};

void TestTestServer::diaryThroughTheServerAndARestart()
{
    TTestServer server;
    server.Start();
    server.AddLogin(QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    const QString path = server.CreateDiary(1);
    QVERIFY(QFileInfo::exists(server.LocalFolder() + QStringLiteral("Corvale1.gdb")));

    TDbConnection first(QStringLiteral("first"));
    first.SetDatabaseName(path);
    first.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=") + TTestServer::SysdbaPassword()};
    first.Open();
    QCOMPARE(first.ReadOnlyNumber(QStringLiteral("select count(*) from mon$attachments where mon$remote_protocol = 'TCPv4'")), 1);

    // A wrong password is refused as a login, not as a missing server.
    TDbConnection refused(QStringLiteral("refused"));
    refused.SetDatabaseName(path);
    refused.Params() = {QStringLiteral("USER_NAME=ANNA"), QStringLiteral("PASSWORD=wrong")};
    try {
        refused.Open();
        QFAIL("a wrong password was let in");
    } catch (const EDbClientError &error) {
        QCOMPARE(error.OpenFailure(), TDbOpenFailure::LoginRefused);
    }

    server.Restart(true);
    QVERIFY_THROWS_EXCEPTION(EDbClientError, first.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$database")));
    first.Close();
    first.Open();
    QCOMPARE(first.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$database")), 1);

    server.Stop();
    TDbConnection down(QStringLiteral("down"));
    down.SetDatabaseName(path);
    down.Params() = first.Params();
    try {
        down.Open();
        QFAIL("a stopped server was reached");
    } catch (const EDbClientError &error) {
        QCOMPARE(error.OpenFailure(), TDbOpenFailure::Unreachable);
    }
}

QTEST_GUILESS_MAIN(TestTestServer)
#include "tst_TestServer.moc"
