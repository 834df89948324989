// Each diary on a server is its owner's: another login of the server can
// neither read nor change it, and a diary made when every login was given
// every table is closed by its owner's program, which says so once.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "TestServer.h"

#include "app/CorvaleApp.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"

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

QTEST_GUILESS_MAIN(TestServerAccess)
#include "tst_ServerAccess.moc"
