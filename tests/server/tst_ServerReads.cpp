// Reads of a diary on a server end their transactions: a query that a window
// keeps for its next read holds no snapshot of the database between reads,
// so the server can clear away the row versions nobody reads any more.

#include "TestServer.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"
#include "ui/Main.h"

#include <QAction>
#include <QtTest>

namespace
{
const QStringList sysdba = {QStringLiteral("USER_NAME=SYSDBA"),
                            QStringLiteral("PASSWORD=") + TTestServer::SysdbaPassword()};

// A connection of the test's own to the server's diary, to look at the
// server's monitoring tables from outside the program.
class TMonitor
{
public:
    explicit TMonitor(const QString &path) : m_connection(QStringLiteral("monitor"))
    {
        m_connection.SetDatabaseName(path);
        m_connection.Params() = sysdba;
        m_connection.Open();
    }

    // The transactions that other attachments hold open (not the server's
    // own, such as its garbage collector's), as the server
    // lists them: "transaction <id> of attachment <id>, <n> s old (<process>)".
    QStringList OthersTransactions()
    {
        QStringList found;
        TDbQuery query(m_connection);
        query.Add(QStringLiteral("select t.mon$transaction_id, t.mon$attachment_id, "
                                 "datediff(second from t.mon$timestamp to current_timestamp), a.mon$remote_process "
                                 "from mon$transactions t join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id "
                                 "where t.mon$attachment_id <> current_connection and a.mon$system_flag = 0"));
        // The monitoring tables are a snapshot of the transaction that reads
        // them: each look starts a new one.
        TDbTransactionGuard transaction(m_connection);
        for (query.Open(); !query.Eof(); query.Next())
            found.append(QStringLiteral("transaction %1 of attachment %2, %3 s old (%4)")
                             .arg(query.FieldAsText(0), query.FieldAsText(1), query.FieldAsText(2),
                                  query.FieldAsText(3).trimmed()));
        query.Close();
        transaction.Commit();
        return found;
    }

private:
    TDbConnection m_connection;
};
} // namespace

class TestServerReads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queryReadOutsideATransactionHoldsNone_data();
    void queryReadOutsideATransactionHoldsNone();
    void programIdleAfterSearchAndWindowsHoldsNone();

private:
    TTestServer m_server;
    QString m_path; // the diary of the queries' cases
};

void TestServerReads::initTestCase()
{
    m_server.Start();
    m_path = m_server.CreateDiary(2);
}

void TestServerReads::queryReadOutsideATransactionHoldsNone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("read to the end") << QStringLiteral("end");
    QTest::newRow("closed after the first row") << QStringLiteral("close");
    QTest::newRow("failing select") << QStringLiteral("fail");
    QTest::newRow("no rows") << QStringLiteral("empty");
    QTest::newRow("refused write") << QStringLiteral("write");
}

void TestServerReads::queryReadOutsideATransactionHoldsNone()
{
    QFETCH(QString, how);
    const QString &path = m_path;
    TDbConnection program(QStringLiteral("program"));
    program.SetDatabaseName(path);
    program.Params() = sysdba;
    program.Open();
    TMonitor monitor(path);
    {
        TDbQuery empty(program);
        empty.Add(QStringLiteral("delete from ActivityNames"));
        empty.ExecSQL();
    }

    // Kept, as a list keeps its query for the next read.
    TDbQuery query(program);
    query.Add(how == QLatin1String("fail") ? QStringLiteral("select NoSuchColumn from ActivityNames")
              : how == QLatin1String("empty") ? QStringLiteral("select ActivityShortName from ActivityNames where 1 = 0")
                                              : QStringLiteral("select ActivityShortName from ActivityNames"));
    program.ReadOnlyNumber(QStringLiteral("select count(*) from rdb$database"));
    {
        TDbQuery insert(program);
        insert.Add(QStringLiteral("insert into ActivityNames (ActivityShortName, ActivityName) values ('RUN', 'Löpning')"));
        insert.ExecSQL();
    }
    if (how == QLatin1String("fail")) {
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.Open());
    } else if (how == QLatin1String("write")) {
        query.Clear();
        query.Add(QStringLiteral("insert into ActivityNames (ActivityShortName, ActivityName) values ('RUN', 'Igen')"));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, query.ExecSQL());
    } else {
        query.Open();
        if (how == QLatin1String("end")) {
            QVERIFY(!query.Eof());
            while (!query.Eof())
                query.Next();
        } else if (how == QLatin1String("close")) {
            QVERIFY(!query.Eof());
            query.Close();
        } else {
            QVERIFY(query.Eof());
        }
    }
    QCOMPARE(monitor.OthersTransactions(), QStringList());

    // The same query reads again, and sees what was written since.
    query.Clear();
    query.Add(QStringLiteral("select count(*) from ActivityNames"));
    {
        TDbConnection other(QStringLiteral("other"));
        other.SetDatabaseName(path);
        other.Params() = sysdba;
        other.Open();
        TDbQuery insert(other);
        insert.Add(QStringLiteral("insert into ActivityNames (ActivityShortName, ActivityName) values ('SKI', 'Skidor')"));
        insert.ExecSQL();
    }
    query.Open();
    QCOMPARE(query.FieldAsInteger(0), 2);
    query.Next();
    QCOMPARE(monitor.OthersTransactions(), QStringList());
}

void TestServerReads::programIdleAfterSearchAndWindowsHoldsNone()
{
    TTestServer &server = m_server;
    const QString path = server.CreateDiary(1);
    TTestFolders folders;
    {
        auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
        machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
        machine->setValue(QStringLiteral("DbSelectNames/1"), QStringLiteral("Anna"));
        machine->setValue(QStringLiteral("Database/Location"), server.Location());
    }
    // The reference windows open modal; each is looked at and closed.
    QStringList modals;
    TModalWatcher watcher([&modals](QWidget *window) { modals.append(window->objectName()); });
    TCorvaleApp::TOptions options;
    options.connectionName = QStringLiteral("program");
    TCorvaleApp app(options);
    TfrmMain window(app);
    window.show();
    QVERIFY2(QTest::qWaitFor([&] { return app.State() == TCorvaleApp::TState::Open; }, 15000), qPrintable(server.Log()));
    QVERIFY(app.GetDatabase().DatabaseName().startsWith(server.Host()));

    for (const char *item : {"mnuiSearch", "mnuiExercises", "mnuiPulse", "mnuiColumnPresets", "mnuiObjectivesWindow",
                             "mnuiRecordsWindow", "mnuiSummaryWindow", "mnuiSearch"}) {
        auto *action = window.findChild<QAction *>(QLatin1String(item));
        QVERIFY2(action, item);
        action->trigger();
        QTest::qWait(50);
    }
    QVERIFY(!modals.isEmpty());
    QTest::qWait(1500);

    TMonitor monitor(path);
    QCOMPARE(monitor.OthersTransactions(), QStringList());
}

QTEST_MAIN(TestServerReads)
#include "tst_ServerReads.moc"
