// The settings window on a diary on a server: its login is tried and kept.

#include "TestServer.h"
#include "support/MainWindowDiary.h"

#include "app/SettingsWindow.h"

#include <QFile>
#include <QMessageBox>
#include <QtTest>

class TestServerSettings : public QObject
{
    Q_OBJECT

private slots:
    void theSettingsTestAndKeepTheLogin();
};

// The settings window's page "Dagbok" tries the typed login on the server:
// a wrong password is refused in Swedish with the typing kept and the focus
// on it, the right one is told as working, and "OK" keeps the login in the
// user's own settings file, readable by the user alone.
void TestServerSettings::theSettingsTestAndKeepTheLogin()
{
    TTestServer server;
    server.Start();
    server.AddLogin(QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    server.CreateDiary(1, QStringLiteral("ANNA"), QStringLiteral("anna-1"));
    TMainWindowDiary w({}, QString(), TMainWindowDiary::TOpening::UntilTitled, {QStringLiteral("btnOK")},
                       server.Location());
    QVERIFY(w.Ready());

    TfrmSettings settings(w.App(), &w.Window());
    settings.show();
    QVERIFY(settings.isVisible());
    settings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&settings));
    auto *folder = settings.findChild<QLineEdit *>(QStringLiteral("edtDbFolder"));
    auto *user = settings.findChild<QLineEdit *>(QStringLiteral("edtDbUser"));
    auto *password = settings.findChild<QLineEdit *>(QStringLiteral("edtDbPassword"));
    auto *test = settings.findChild<QPushButton *>(QStringLiteral("btnTestConnection"));
    QCOMPARE(folder->text(), server.Location());
    QCOMPARE(user->text(), QStringLiteral("SYSDBA"));

    user->setText(QStringLiteral("ANNA"));
    password->setText(QStringLiteral("wrong"));
    QStringList boxes;
    TModalWatcher watcher([&boxes](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window))
            boxes.append(box->text());
    });
    test->click();
    QCOMPARE(boxes, QStringList());
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.last().startsWith(QStringLiteral("Inloggningen som ANNA godtogs inte: kontrollera användarnamn "
                                                         "och lösenord.")),
             qPrintable(w.messages.last()));
    QCOMPARE(password->text(), QStringLiteral("wrong"));
    QCOMPARE(settings.focusWidget(), password);

    password->setText(QStringLiteral("anna-1"));
    test->click();
    QCOMPARE(w.messages.size(), 2);
    QCOMPARE(w.messages.last(),
             QStringLiteral("Anslutningen fungerar: dagboken %1 öppnades som ANNA.").arg(server.DiaryPath(1)));

    settings.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QCOMPARE(w.messages.size(), 2);
    QString storedUser;
    QString storedPassword;
    w.App().ReadDbLogin(storedUser, storedPassword);
    QCOMPARE(storedUser, QStringLiteral("ANNA"));
    QCOMPARE(storedPassword, QStringLiteral("anna-1"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QCOMPARE(int(QFile::permissions(SettingsFiles::StoreFile(SettingsFiles::THive::User)) & others), 0);
}

QTEST_MAIN(TestServerSettings)
#include "tst_ServerSettings.moc"
