// How the program and its diary end: "&Avsluta" with other windows open,
// the help window among them; the signals of a logout, a shutdown or
// Ctrl+C, sent to the real program, which must end as "&Avsluta" ends it
// and leave its diary free for the next start; and the change of user, a
// restore and "&Avsluta", which must ask before what is typed on "Ny" or
// "Ändra" goes with the diary.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "backup/Backups.h"
#include "app/CorvaleForms.h"
#include "app/HelpWindow.h"
#include "foundation/DbClient.h"
#include "foundation/SettingsFiles.h"
#include "foundation/PGEdit.h"
#include "ui/EntryGrid.h"
#include "ui/EntryPage.h"
#include "ui/Main.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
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

// Records every message box and answers it with the next button of
// `inTurn`, once those are used with the first of `buttons` it has; the
// user choice picks slot `nextUser`, the restore window its newest backup.
struct TAnswers
{
    QStringList messages;
    QStringList inTurn;
    QStringList buttons{QStringLiteral("btnYes"), QStringLiteral("btnOK")};
    int nextUser = 2;

    void operator()(QWidget *window)
    {
        if (window->objectName() == QLatin1String("frmDbSelect")) {
            window->findChild<QRadioButton *>(QStringLiteral("rgbDb%1").arg(nextUser))->click();
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return;
        }
        if (window->objectName() == QLatin1String("frmRestoreBackup")) {
            window->findChild<QPushButton *>(QStringLiteral("btnRestore"))->click();
            return;
        }
        if (window->objectName() != QLatin1String("frmMessage"))
            return;
        messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
        if (!inTurn.isEmpty()) {
            if (auto *button = window->findChild<QPushButton *>(inTurn.takeFirst())) {
                button->click();
                return;
            }
        }
        for (const QString &name : std::as_const(buttons)) {
            if (auto *button = window->findChild<QPushButton *>(name)) {
                button->click();
                return;
            }
        }
    }
};

// The places of the sessions stored in the diary, read past the program.
QStringList storedPlaces(const QString &path)
{
    TDbConnection connection(QStringLiteral("tst_MainEnd-read-%1").arg(serial.fetchAndAddRelaxed(1)));
    connection.SetDatabaseName(path);
    connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
    connection.Open();
    QSqlDatabase db = connection.Database();
    db.transaction();
    QStringList places;
    {
        QSqlQuery query(db);
        query.exec(QStringLiteral("select SessionPlace from TrainingSession"));
        while (query.next())
            places.append(query.value(0).toString());
        query.finish();
    }
    db.commit();
    return places;
}

const QString newQuestion = QStringLiteral("Aktiviteten på sidan Ny är inte sparad. Vill du spara den?");

// What is typed on "Ny" before the diary closes.
enum class TNewTyping { Nothing, SavedOnly, Place, WeightAfterSave, StrengthCell, GolfCell, LapDistance, Course };

// The main window on the diary of user 1, with a second diary for user 2
// to change to; every box is recorded and answered by `answers`.
struct TTwoDiaries
{
    TTestFolders folders;
    // The application reads the installation when it is made.
    const bool installed = [this] {
        install(folders);
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
        return true;
    }();
    const QString first = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
    TAnswers answers;
    TModalWatcher watcher{[this](QWidget *window) { answers(window); }};
    TCorvaleApp app{options()};
    std::unique_ptr<TfrmMain> main;

    bool Open()
    {
        main = std::make_unique<TfrmMain>(app);
        main->show();
        if (!QTest::qWaitFor([&] { return app.State() == TCorvaleApp::TState::Open; }, 10000))
            return false;
        main->activateWindow();
        return QTest::qWaitForWindowActive(main.get());
    }

    // "Ny" in front with the activity chosen; returns the page control.
    QTabWidget *ChooseOnNew(const QString &activity)
    {
        auto *pages = main->findChild<QTabWidget *>(QStringLiteral("pgctrlMain"));
        pages->setCurrentWidget(main->findChild<QWidget *>(QStringLiteral("tshNew")));
        main->NewPage()->SelectActivity(activity);
        return pages;
    }

    // A run on "Ny": its place, time and 10 km.
    void TypeRun(const QString &place, const QString &time)
    {
        main->findChild<QComboBox *>(QStringLiteral("cmbbxNewLocation"))->setEditText(place);
        main->findChild<TNumericalEdit *>(QStringLiteral("numedtNewTDTTime"))->SetValue(time);
        main->findChild<TNumericalEdit *>(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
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

    // "&Byt användare..." while "Ändra" holds a change not saved: the
    // question comes before the diary closes; Ja saves the change into the
    // closing diary, Nej lets it go, Avbryt keeps the diary open with the
    // change on the page.
    void changeOfUserAsksAboutChangesOnEdit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("user");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Ja") << "btnYes" << 2 << "Stan";
        QTest::newRow("Nej") << "btnNo" << 2 << "Skogen";
        QTest::newRow("Avbryt") << "btnCancel" << 1 << "Skogen";
    }
    void changeOfUserAsksAboutChangesOnEdit()
    {
        QFETCH(QString, button);
        QFETCH(int, user);
        QFETCH(QString, stored);
        TTestFolders folders;
        install(folders);
        const QString first = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale2.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
        TAnswers answers;
        TModalWatcher watcher([&](QWidget *window) { answers(window); });
        TCorvaleApp app(options());
        TfrmMain frmMain(app);
        frmMain.show();
        QVERIFY(QTest::qWaitFor([&] { return app.State() == TCorvaleApp::TState::Open; }, 10000));
        frmMain.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frmMain));

        auto *pages = frmMain.findChild<QTabWidget *>(QStringLiteral("pgctrlMain"));
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshNew")));
        frmMain.NewPage()->SelectActivity(QStringLiteral("Löpning"));
        frmMain.findChild<QComboBox *>(QStringLiteral("cmbbxNewLocation"))->setEditText(QStringLiteral("Skogen"));
        frmMain.findChild<TNumericalEdit *>(QStringLiteral("numedtNewTDTTime"))->SetValue(QStringLiteral("45.30"));
        frmMain.findChild<TNumericalEdit *>(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        frmMain.findChild<QAction *>(QStringLiteral("mnuiSave"))->trigger();
        QCOMPARE(storedPlaces(first), QStringList{QStringLiteral("Skogen")});
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshEdit")));
        auto *place = frmMain.findChild<QLineEdit *>(QStringLiteral("edtEditLocation"));
        QCOMPARE(place->text(), QStringLiteral("Skogen"));
        place->setText(QStringLiteral("Stan"));
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshSearch")));
        QCOMPARE(answers.messages, QStringList());

        answers.buttons = {button};
        frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"))->trigger();
        QCOMPARE(answers.messages, QStringList{QStringLiteral("Aktiviteten på sidan Ändra har ändringar som inte är sparade. "
                                                              "Vill du spara dem?")});
        QCOMPARE(app.GetUserNumber(), user);
        QCOMPARE(app.State(), TCorvaleApp::TState::Open);
        if (user == 1) {
            QCOMPARE(pages->currentWidget(), frmMain.findChild<QWidget *>(QStringLiteral("tshEdit")));
            QCOMPARE(place->text(), QStringLiteral("Stan"));
        }
        QCOMPARE(storedPlaces(first), QStringList{stored});
    }

    // What may be typed on "Ny" before "&Byt användare...": anything typed
    // or chosen - a field, a strength or golf card cell, a lap, a course
    // binding - is asked about before the diary closes (answered Avbryt here:
    // the diary stays open with the page as typed); the choice of an
    // activity alone, or a page saved and left as it was, is not.
    void changeOfUserAsksAboutTypingOnNew_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<int>("typing");
        QTest::addColumn<bool>("asked");
        QTest::newRow("an activity chosen, nothing typed") << "Löpning" << int(TNewTyping::Nothing) << false;
        QTest::newRow("saved, then left as it was") << "Löpning" << int(TNewTyping::SavedOnly) << false;
        QTest::newRow("a place") << "Löpning" << int(TNewTyping::Place) << true;
        QTest::newRow("a weight after a save") << "Löpning" << int(TNewTyping::WeightAfterSave) << true;
        QTest::newRow("a strength cell") << "Styrketräning" << int(TNewTyping::StrengthCell) << true;
        QTest::newRow("a golf card cell") << "Golf" << int(TNewTyping::GolfCell) << true;
        QTest::newRow("a lap distance") << "Löpning" << int(TNewTyping::LapDistance) << true;
        QTest::newRow("a course bound") << "Löpning" << int(TNewTyping::Course) << true;
    }
    void changeOfUserAsksAboutTypingOnNew()
    {
        QFETCH(QString, activity);
        QFETCH(int, typing);
        QFETCH(bool, asked);
        TTwoDiaries diaries;
        QVERIFY(diaries.Open());
        TfrmMain &frmMain = *diaries.main;
        TActivityPage *page = frmMain.NewPage();
        QTabWidget *pages = diaries.ChooseOnNew(activity);
        switch (TNewTyping(typing)) {
        case TNewTyping::Nothing:
            break;
        case TNewTyping::SavedOnly:
        case TNewTyping::WeightAfterSave:
            diaries.TypeRun(QStringLiteral("Skogen"), QStringLiteral("45.30"));
            frmMain.findChild<QAction *>(QStringLiteral("mnuiSave"))->trigger();
            QCOMPARE(storedPlaces(diaries.first), QStringList{QStringLiteral("Skogen")});
            if (TNewTyping(typing) == TNewTyping::WeightAfterSave)
                frmMain.findChild<TNumericalEdit *>(QStringLiteral("numedtNewWeight"))->SetValue(QStringLiteral("72.5"));
            break;
        case TNewTyping::Place:
            frmMain.findChild<QComboBox *>(QStringLiteral("cmbbxNewLocation"))->setEditText(QStringLiteral("Hamnen"));
            break;
        case TNewTyping::StrengthCell:
            frmMain.findChild<TEntryGrid *>(QStringLiteral("cplxgrdNewWork"))->SetCells(1, 1, QStringLiteral("3x10"));
            break;
        case TNewTyping::GolfCell:
            frmMain.findChild<TEntryGrid *>(QStringLiteral("strgrdNewGolf"))->SetCells(1, 4, QStringLiteral("5"));
            break;
        case TNewTyping::LapDistance:
            page->LapEdit(0, 0)->SetValue(QStringLiteral("3"));
            break;
        case TNewTyping::Course:
            page->BindCourse({QStringLiteral("1"), QString(), QString(), {}});
            break;
        }
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshSearch")));
        QCOMPARE(diaries.answers.messages, QStringList());

        diaries.answers.buttons = {QStringLiteral("btnCancel")};
        frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"))->trigger();
        QCOMPARE(diaries.app.State(), TCorvaleApp::TState::Open);
        if (!asked) {
            QCOMPARE(diaries.answers.messages, QStringList());
            QCOMPARE(diaries.app.GetUserNumber(), 2);
            return;
        }
        QCOMPARE(diaries.answers.messages, QStringList{newQuestion});
        QCOMPARE(diaries.app.GetUserNumber(), 1);
        QCOMPARE(pages->currentWidget(), frmMain.findChild<QWidget *>(QStringLiteral("tshNew")));
        QCOMPARE(page->ActivityName(), activity);
        QVERIFY(page->HasChanges());
    }

    // The answers to the question about "Ny": Ja saves the session into the
    // closing diary, Nej lets it go with the page emptied, Avbryt keeps the
    // diary open with the page as typed, and a save that is refused keeps
    // the diary open with the refusal said and the focus on its field.
    void answersAboutNewBeforeTheDiaryCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("time");
        QTest::addColumn<int>("user");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("Ja") << "btnYes" << "45.30" << 2 << QStringList{"Hamnen"} << "";
        QTest::newRow("Nej") << "btnNo" << "45.30" << 2 << QStringList() << "";
        QTest::newRow("Avbryt") << "btnCancel" << "45.30" << 1 << QStringList() << "";
        QTest::newRow("Ja, a time that cannot be taken")
            << "btnYes" << "4130" << 1 << QStringList()
            << "Aktiviteten sparades inte: Tiden 4130 är för lång. Den längsta tillåtna är 999 minuter.";
    }
    void answersAboutNewBeforeTheDiaryCloses()
    {
        QFETCH(QString, button);
        QFETCH(QString, time);
        QFETCH(int, user);
        QFETCH(QStringList, stored);
        QFETCH(QString, refusal);
        TTwoDiaries diaries;
        QVERIFY(diaries.Open());
        TfrmMain &frmMain = *diaries.main;
        QTabWidget *pages = diaries.ChooseOnNew(QStringLiteral("Löpning"));
        diaries.TypeRun(QStringLiteral("Hamnen"), time);
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshSearch")));

        diaries.answers.buttons = {button, QStringLiteral("btnOK")};
        frmMain.findChild<QAction *>(QStringLiteral("mnuiDb"))->trigger();
        QStringList messages{newQuestion};
        if (!refusal.isEmpty())
            messages.append(refusal);
        QCOMPARE(diaries.answers.messages, messages);
        QCOMPARE(diaries.app.GetUserNumber(), user);
        QCOMPARE(diaries.app.State(), TCorvaleApp::TState::Open);
        QCOMPARE(storedPlaces(diaries.first), stored);
        auto *place = frmMain.findChild<QComboBox *>(QStringLiteral("cmbbxNewLocation"));
        auto *timeField = frmMain.findChild<TNumericalEdit *>(QStringLiteral("numedtNewTDTTime"));
        if (user == 2) {
            QCOMPARE(place->currentText(), QString());
            QVERIFY(!frmMain.NewPage()->HasChanges());
            return;
        }
        QCOMPARE(pages->currentWidget(), frmMain.findChild<QWidget *>(QStringLiteral("tshNew")));
        QCOMPARE(place->currentText(), QStringLiteral("Hamnen"));
        QCOMPARE(timeField->text(), time);
        if (!refusal.isEmpty())
            QCOMPARE(frmMain.focusWidget(), timeField);
    }

    // A restore and "&Avsluta" close the diary as a change of user does, and
    // ask the same question about "Ny" after their own: Ja saves the
    // session into the diary before it goes (a restore keeps the replaced
    // diary aside, with the session), Nej lets it go, Avbryt keeps the
    // diary open and the window up with the page as typed.
    void restoreAndClosingAskAboutNew_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("released");
        QTest::addColumn<QStringList>("stored");
        for (const bool restore : {true, false}) {
            const char *way = restore ? "restore" : "closing";
            QTest::addRow("%s, Ja", way) << restore << "btnYes" << true << QStringList{"Hamnen"};
            QTest::addRow("%s, Nej", way) << restore << "btnNo" << true << QStringList();
            QTest::addRow("%s, Avbryt", way) << restore << "btnCancel" << false << QStringList();
        }
    }
    void restoreAndClosingAskAboutNew()
    {
        QFETCH(bool, restore);
        QFETCH(QString, button);
        QFETCH(bool, released);
        QFETCH(QStringList, stored);
        TTwoDiaries diaries;
        if (restore)
            TBackups(diaries.first, 1).MakeBackup();
        QVERIFY(diaries.Open());
        TfrmMain &frmMain = *diaries.main;
        QTabWidget *pages = diaries.ChooseOnNew(QStringLiteral("Löpning"));
        diaries.TypeRun(QStringLiteral("Hamnen"), QStringLiteral("45.30"));
        pages->setCurrentWidget(frmMain.findChild<QWidget *>(QStringLiteral("tshSearch")));

        // The program's own question first, answered Ja.
        diaries.answers.inTurn = {QStringLiteral("btnYes"), button};
        if (restore)
            frmMain.findChild<QAction *>(QStringLiteral("mnuiRestoreBackup"))->trigger();
        else
            frmMain.close();
        QVERIFY(diaries.answers.messages.size() >= 2);
        const QString own = diaries.answers.messages.at(0);
        QVERIFY2(restore ? own.startsWith(QStringLiteral("Dagboken ersätts av säkerhetskopian"))
                         : own == QStringLiteral("Avsluta Ternvall?"),
                 qPrintable(own));
        QCOMPARE(diaries.answers.messages.at(1), newQuestion);
        const QStringList aside = QDir(diaries.folders.DataFolder()).entryList({QStringLiteral("Corvale1-ersatt-*.gdb")});
        if (!released) {
            QCOMPARE(diaries.answers.messages.size(), 2);
            QCOMPARE(diaries.app.State(), TCorvaleApp::TState::Open);
            QVERIFY(frmMain.isVisible());
            QVERIFY(aside.isEmpty());
            QCOMPARE(pages->currentWidget(), frmMain.findChild<QWidget *>(QStringLiteral("tshNew")));
            QCOMPARE(frmMain.findChild<QComboBox *>(QStringLiteral("cmbbxNewLocation"))->currentText(),
                     QStringLiteral("Hamnen"));
            QVERIFY(frmMain.NewPage()->HasChanges());
            QCOMPARE(storedPlaces(diaries.first), QStringList());
            return;
        }
        if (restore) {
            QCOMPARE(diaries.answers.messages.size(), 3);
            QVERIFY2(diaries.answers.messages.at(2).startsWith(QStringLiteral("Dagboken är återställd")),
                     qPrintable(diaries.answers.messages.at(2)));
            QCOMPARE(diaries.app.State(), TCorvaleApp::TState::Open);
            // The backup was made before the session; what the session went
            // into is the diary put aside.
            QCOMPARE(storedPlaces(diaries.first), QStringList());
            QCOMPARE(aside.size(), 1);
            QCOMPARE(storedPlaces(diaries.folders.DataFolder() + QLatin1Char('/') + aside.first()), stored);
        } else {
            QCOMPARE(diaries.answers.messages.size(), 2);
            QVERIFY(!frmMain.isVisible());
            // The diary is released with the window.
            diaries.main.reset();
            QVERIFY(diaries.app.State() != TCorvaleApp::TState::Open);
            QCOMPARE(storedPlaces(diaries.first), stored);
        }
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
