// How the program ends: "&Avsluta" with other windows open, the help window
// among them, and the signals of a logout, a shutdown or Ctrl+C, sent to the
// real program, which must end as "&Avsluta" ends it and leave its diary
// free for the next start.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/HelpWindow.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"
#include "ui/Main.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <csignal>
#include <memory>

namespace
{
QAtomicInt serial;

TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    result.connectionName = QStringLiteral("tst_MainEnd-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

std::unique_ptr<QSettings> store(SettingsFiles::THive hive)
{
    return SettingsFiles::OpenStore(hive);
}

// The diary of slot 1 from the schema, and the settings an installation
// writes, with the help pages of the build.
void install(const TTestFolders &folders)
{
    DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
    auto machine = store(SettingsFiles::THive::Machine);
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    machine->setValue(QStringLiteral("AppPath"), QStringLiteral(TERNVALL_APP_DATA_DIR));
}

// The exit code of an event loop that nothing ended in time.
constexpr int timedOut = 99;

int runLoop(int milliseconds)
{
    // A timer of its own, so that it cannot end a later loop.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { QCoreApplication::exit(timedOut); });
    timer.start(milliseconds);
    return QCoreApplication::exec();
}

// Records every message box and answers it with yes, else OK.
struct TAnswers
{
    QStringList messages;

    void operator()(QWidget *window)
    {
        if (window->objectName() != QLatin1String("frmMessage"))
            return;
        messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
        for (const char *name : {"btnYes", "btnOK"}) {
            if (auto *button = window->findChild<QPushButton *>(QLatin1String(name))) {
                button->click();
                return;
            }
        }
    }
};

// Whether the diary can be opened by this process, as by the next start.
bool diaryOpens(const QString &path, QString &why)
{
    try {
        TDbConnection connection(QStringLiteral("tst_MainEnd-check-%1").arg(serial.fetchAndAddRelaxed(1)));
        connection.SetDatabaseName(path);
        connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        connection.Open();
        connection.Close();
        return true;
    } catch (const EException &e) {
        why = e.Message();
        return false;
    }
}
}

class tst_MainEnd : public QObject
{
    Q_OBJECT

private slots:
    // "&Avsluta" at the first start, with the help window that opened by
    // itself, the course window and the current-course window on the
    // screen: after the one question every window is gone and the event
    // loop ends with success; the diary is released with the window.
    void quitClosesEveryWindowAndEnds()
    {
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        install(folders);
        TAnswers answers;
        TModalWatcher watcher([&](QWidget *window) { answers(window); });
        TCorvaleApp app(options());
        {
            TfrmMain frmMain(app);
            frmMain.show();
            QVERIFY(QTest::qWaitFor([&] { return app.State() == TCorvaleApp::TState::Open; }, 10000));
            TfrmHelp *help = CorvaleForms().HelpWindow();
            QVERIFY(help && help->isVisible());
            frmMain.findChild<QAction *>(QStringLiteral("mnuiCoursesEdit"))->trigger();
            QPointer<QWidget> course = CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse"));
            QVERIFY(course && course->isVisible());
            // The current-course window opens at every start until it is closed.
            QVERIFY(frmMain.findChild<QAction *>(QStringLiteral("mnuiCurrentCourse"))->isChecked());
            QPointer<QWidget> current = frmMain.findChild<QWidget *>(QStringLiteral("frmCurrentCourse"));
            QVERIFY(current && current->isVisible());
            QCOMPARE(answers.messages, QStringList());

            QTimer::singleShot(0, &frmMain, [&frmMain] { frmMain.findChild<QAction *>(QStringLiteral("mnuiClose"))->trigger(); });
            QCOMPARE(runLoop(10000), 0);
            QCOMPARE(answers.messages, QStringList{QStringLiteral("Avsluta Ternvall?")});
            QVERIFY(!frmMain.isVisible());
            QVERIFY(!help->isVisible());
            QVERIFY(course && !course->isVisible());
            QVERIFY(current && !current->isVisible());
            // It was open at the end, so it opens at the next start.
            QCOMPARE(store(SettingsFiles::THive::User)->value(QStringLiteral("CurrentCourseWindow/Visible")).toInt(), 1);
        }
        QVERIFY(app.State() != TCorvaleApp::TState::Open);
    }

    // A signal that asks the program to end reaches the real program with
    // its diary open and the start help on the screen: it ends with
    // success within seconds, has written its settings as "&Avsluta" does,
    // and the diary opens in the next program.
    void endSignalsEndTheProgram_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM: a logout or a shutdown") << int(SIGTERM);
        QTest::newRow("SIGINT: Ctrl+C in a terminal") << int(SIGINT);
        QTest::newRow("SIGHUP: the terminal closed") << int(SIGHUP);
    }
    void endSignalsEndTheProgram()
    {
        QFETCH(int, signalNumber);
        TTestFolders folders(TTestFolders::TStartHelp::AsInstalled);
        QProcess installer;
        installer.start(QStringLiteral(TERNVALL_INSTALLER), {QStringLiteral("--slot"), QStringLiteral("1")});
        QVERIFY(installer.waitForFinished(30000));
        QCOMPARE(installer.exitCode(), 0);
        const QString diary = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        QVERIFY(QFileInfo::exists(diary));

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        // Started as from a desktop: none of the signals ignored.
        program.setChildProcessModifier([] {
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
        });
        program.start(QStringLiteral(TERNVALL_PROGRAM), QStringList());
        QVERIFY(program.waitForStarted(10000));
        // The start help is shown, and written down as shown, once the diary
        // is open.
        const bool opened = QTest::qWaitFor(
            [&] {
                return program.state() != QProcess::Running
                       || store(SettingsFiles::THive::Machine)->value(QStringLiteral("ShowHelpAtStartup"), 1).toInt() == 0;
            },
            30000);
        QVERIFY(opened);
        QCOMPARE(program.state(), QProcess::Running);
        QString why;
        QVERIFY(!diaryOpens(diary, why));
        // Let the start-up finish.
        QTest::qWait(300);

        QCOMPARE(::kill(pid_t(program.processId()), signalNumber), 0);
        if (!program.waitForFinished(10000)) {
            program.kill();
            program.waitForFinished(10000);
            QFAIL("The program went on running after the signal.");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The window's place and the settings were written.
        auto user = store(SettingsFiles::THive::User);
        QVERIFY(user->contains(QStringLiteral("MainWindow/Width")));
        QVERIFY(user->contains(QStringLiteral("Settings/RecordNum")));
        QVERIFY2(diaryOpens(diary, why), qPrintable(why));
    }
};

QTEST_MAIN(tst_MainEnd)
#include "tst_MainEnd.moc"
