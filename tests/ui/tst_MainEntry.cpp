// The entry pages in the main window: its menus and tool buttons reach
// them with their enabling rules, a save from "Ny" lists the new entry, the
// "Ändra" page shows the current row, and removing goes through the list.

#include "DiaryDatabase.h"
#include "RecordReads.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "foundation/CompGrid.h"
#include "foundation/DatePicker.h"
#include "foundation/DbClient.h"
#include "foundation/PGEdit.h"
#include "foundation/SettingsFiles.h"
#include "model/ClasshieTypes.h"
#include "reference/Course.h"
#include "reference/CurrentCourse.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"
#include "ui/EntryController.h"
#include "ui/EntryPage.h"
#include "ui/Main.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace
{
// Counter shared by every TMainWindow built in this process; fetchAndAddRelaxed hands back the old
// value, so the first app gets the suffix 0, the next 1, and so on.
QAtomicInt serial;

// Builds fresh start-up options for one TCorvaleApp. Only the connection name is set, and it comes
// from serial, so no two apps built in one run of the tests get the same connection name.
TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    result.connectionName = QStringLiteral("tst_MainEntry-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

// Empty diaries in the slots 1 to `diaries`, the first one the user's.
bool install(const TTestFolders &folders, int diaries)
{
    // Opens the machine-wide settings store. Each slot gets one diary file and one user name. With
    // diaries = 2 this creates Corvale1.gdb and Corvale2.gdb in the data folder and names them
    // "Användare 1" and "Användare 2".
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    for (int slot = 1; slot <= diaries; ++slot) {
        DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale%1.gdb").arg(slot),
                              QStringLiteral(TERNVALL_SCHEMA_FILE));
        machine->setValue(QStringLiteral("DbSelectNames/%1").arg(slot), QStringLiteral("Användare %1").arg(slot));
    }
    // The version and the database location are written once, after the loop. The location is the
    // data folder with a trailing '/' added.
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    // Always true. The result exists so the call can run in the initializer of m_installed, and so
    // finish before the app is built.
    return true;
}

// The real start-up opens an empty diary in the main window, which is then
// the active window; message boxes are recorded and answered from
// `answers` (OK when it is empty); the user choice picks slot `nextUser`.
class TMainWindow
{
public:
    // Members are built in the order they are declared: m_folders, then m_installed (which runs
    // install), then the watcher, then the app, then the window. So the diaries and settings exist
    // before TCorvaleApp starts, and the watcher is answering boxes before any start-up dialog can
    // appear.
    explicit TMainWindow(int diaries = 1)
        : m_installed(install(m_folders, diaries)), m_watcher([this](QWidget *window) { Answer(window); }),
          m_app(options()), m_window(m_app)
    {
        m_window.show();
        // Runs the event loop for half a second so the start-up work queued by show() can finish.
        // The single-shot exit(1) is what ends exec(); its return value is not used.
        QTimer::singleShot(500, [] { QCoreApplication::exit(1); });
        QCoreApplication::exec();
        m_window.activateWindow();
        // Ready() depends on this result. A test whose window never became active fails at its
        // first QVERIFY(w.Ready()).
        m_active = QTest::qWaitForWindowActive(&m_window);
    }

    // All three must hold: the settings were installed, the window became active, and the app
    // reports the Open state.
    bool Ready() const { return m_installed && m_active && m_app.State() == TCorvaleApp::TState::Open; }
    TfrmMain &Window() { return m_window; }
    TCorvaleApp &App() { return m_app; }
    // Looks up a descendant of the main window by object name. It gives null when the name is
    // missing or the object is of another type. Action, Pages and ShowPage all go through it.
    template <class T> T *Child(const char *name) { return m_window.findChild<T *>(QLatin1String(name)); }
    QAction *Action(const char *name) { return Child<QAction>(name); }
    QTabWidget *Pages() { return Child<QTabWidget>("pgctrlMain"); }
    // Switches the main tab widget to the page with the given object name, for example "tshNew" or
    // "tshEdit".
    void ShowPage(const char *name) { Pages()->setCurrentWidget(Child<QWidget>(name)); }
    // After a box the platform may leave no window active; the user clicks
    // into the main window again.
    bool Reactivated()
    {
        if (!m_window.isActiveWindow())
            m_window.activateWindow();
        // Waits with QTest's default timeout. Keyboard shortcuts sent afterwards depend on the
        // main window being the active one.
        return QTest::qWaitForWindowActive(&m_window);
    }

    // A running session typed on "Ny" and saved with Ctrl+S.
    void SaveRun(const QString &place)
    {
        // The page comes to the front first, and the activity is chosen before the fields are
        // filled. The later enabling test shows that the page's panel follows the chosen activity.
        ShowPage("tshNew");
        m_window.NewPage()->SelectActivity(QStringLiteral("Löpning"));
        Child<QComboBox>("cmbbxNewLocation")->setEditText(place);
        Child<TNumericalEdit>("numedtNewTDTTime")->SetValue(QStringLiteral("45.30"));
        Child<TNumericalEdit>("numedtNewTDTDist")->SetValue(QStringLiteral("10"));
        // The shortcut goes to the window, not to a field. Any box raised by the save is answered
        // by Answer and recorded in messages.
        QTest::keyClick(&m_window, Qt::Key_S, Qt::ControlModifier);
    }

    // "&Byt användare..." to the slot, as the user chooses it; true when
    // the main window is the active one again afterwards.
    bool ChangeUser(int slot)
    {
        // This must be set before the trigger. The choice window opens while the trigger runs, and
        // Answer reads nextUser at that moment.
        nextUser = slot;
        Action("mnuiDb")->trigger();
        m_window.activateWindow();
        // Polls for up to five seconds, because the window may not become active again at once
        // after the modal choice window closes.
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &m_window; }, 5000);
    }

    // The text of each frmMessage box, in the order the boxes appeared.
    QStringList messages;
    // Object names of the buttons to click, used from the front. Once the list is empty, every
    // further box gets btnOK.
    QStringList answers;
    // Radio button number to pick in frmDbSelect. For example, 2 clicks rgbDb2.
    int nextUser = 2;
    // Handles the modal windows that are no message box.
    std::function<void(QWidget *)> other;

private:
    // Called by the watcher for each modal window. It picks a path by object name: frmDbSelect is
    // answered with the slot in nextUser, frmMessage is recorded and answered, and any other
    // window goes to `other` when one is set, or is left alone otherwise.
    void Answer(QWidget *window)
    {
        if (window->objectName() == QLatin1String("frmDbSelect")) {
            window->findChild<QRadioButton *>(QStringLiteral("rgbDb%1").arg(nextUser))->click();
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            return;
        }
        if (window->objectName() != QLatin1String("frmMessage")) {
            if (other)
                other(window);
            return;
        }
        messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
        // Example: with answers {"btnNo"}, the first box is answered No and every later box OK.
        const QString button = answers.isEmpty() ? QStringLiteral("btnOK") : answers.takeFirst();
        window->findChild<QPushButton *>(button)->click();
    }

    // Must stay the first member, since install uses its data folder in the next member's
    // initializer.
    TTestFolders m_folders;
    bool m_installed = false;
    // Declared before m_app, so it is already in place when the app's start-up can raise a window.
    TModalWatcher m_watcher;
    TCorvaleApp m_app;
    // Built last, from the finished app.
    TfrmMain m_window;
    bool m_active = false;
};
}

class tst_MainEntry : public QObject
{
    Q_OBJECT

private slots:
    // Checks which menu items and tool buttons are on for the "Ny" page and for each activity
    // chosen on it.
    void enablingFollowsThePageAndTheActivity()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        w.ShowPage("tshNew");
        // On "Ny", saving is on, while removing, sorting, finding and copying from "Ändra" stay
        // off; these belong to the list and the edit page.
        QVERIFY(w.Action("mnuiSave")->isEnabled());
        QVERIFY(w.Child<QToolButton>("tbtnSave")->isEnabled());
        QVERIFY(!w.Action("mnuiRemove")->isEnabled());
        QVERIFY(!w.Action("mnuiSort")->isEnabled());
        QVERIFY(!w.Action("mnuiFind")->isEnabled());
        QVERIFY(!w.Action("mnuiCopyFromEdit")->isEnabled());

        // The golf menu goes with the golf panel, the course choice with the
        // time-and-distance panel.
        w.Window().NewPage()->SelectActivity(QStringLiteral("Golf"));
        QVERIFY(w.Child<QMenu>("mnuiGolf")->isEnabled());
        QVERIFY(!w.Action("mnuiChooseCourse")->isEnabled());
        w.Window().NewPage()->SelectActivity(QStringLiteral("Cykling"));
        QVERIFY(!w.Child<QMenu>("mnuiGolf")->isEnabled());
        QVERIFY(w.Action("mnuiChooseCourse")->isEnabled());
        QVERIFY(!w.Action("mnuiRemoveCourse")->isEnabled());

        // A renamed golf keeps its menu.
        QStringList names;
        // Renames the "Golf" entry in the app's activity names. The golf menu is then expected to
        // follow the activity itself, not the text "Golf".
        w.App().GetActivityNames(&names);
        names[names.indexOf(QStringLiteral("Golf"))] = QStringLiteral("Golfrunda");
        w.App().ChangeActivityNames(&names);
        w.Window().NewPage()->SelectActivity(QStringLiteral("Golfrunda"));
        QVERIFY(w.Child<QMenu>("mnuiGolf")->isEnabled());

        // Leaving "Ny" turns saving off again, and the golf menu with it, even though a golf
        // activity is still chosen there.
        w.ShowPage("tshSearch");
        QVERIFY(!w.Action("mnuiSave")->isEnabled());
        QVERIFY(!w.Child<QMenu>("mnuiGolf")->isEnabled());
    }


    // At the size the window takes on its first start on a 1366×768 screen
    // the "Ny" page of a run, laps included, needs no scrolling.
    void theNewPageOfARunFitsA768Screen()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        // The size the window is expected to take on its first start on a 1366×768 screen.
        w.Window().resize(1280, 728);
        w.ShowPage("tshNew");
        w.Window().NewPage()->SelectActivity(QStringLiteral("Löpning"));
        // Five laps add content to the run panel, so the test covers the tallest form of the page
        // that this case uses.
        w.Child<TNumericalEdit>("numedtNewLaps")->SetValue(QStringLiteral("5"));
        // Lets the layout settle before the scroll area is measured.
        QCoreApplication::processEvents();
        auto *scroll = w.Child<QScrollArea>("scrbxNewEntry");
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->widget()->isVisible());
        // A maximum of 0 means the scroll bar has no range, so the whole page fits without
        // scrolling.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    }
    // "Pulsintervall..." of "&Visa" and its tool button open the window of
    // the pulse intervals; a band made there is offered on "Ny" and saved
    // with the session.
    void pulseIntervalsFromTheMenu()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        // The item is checked where it lives: its text, no shortcut, enabled, and placed in the
        // "&Visa" menu. Its tool button must carry the tooltip and sit on the toolbar titled
        // "Visa".
        QAction *item = w.Action("mnuiPulse");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Pulsintervall..."));
        QVERIFY(item->shortcut().isEmpty());
        QVERIFY(item->isEnabled());
        QVERIFY(w.Child<QMenu>("mnuShow")->actions().contains(item));
        auto *button = w.Child<QToolButton>("tbtnPulse");
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa pulsintervalldialogen"));
        auto *bar = w.Child<QToolBar>("tobarShow");
        QVERIFY(bar);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Visa"));
        QVERIFY(bar->isAncestorOf(button));

        QStringList opened, offered;
        // Handles every modal window that is neither a message box nor the user choice, and
        // records its object name. Only the first frmPulse makes a band. A later frmPulse, or any
        // other window with btnCancel, is cancelled. frmPulseSelect records its offered items and
        // picks one.
        w.other = [&](QWidget *window) {
            opened.append(window->objectName());
            if (window->objectName() == QLatin1String("frmPulse") && opened.size() == 1) {
                auto *grid = window->findChild<TComplexGrid *>(QStringLiteral("cplxgrdPulse"));
                window->findChild<QPushButton *>(QStringLiteral("btnNew"))->click();
                // Fills column 0 with 140 and column 1 with 155 in the new row, giving the band
                // "140-155".
                for (const auto &[col, text] : {std::pair{0, "140"}, std::pair{1, "155"}}) {
                    grid->SetCol(col);
                    QTest::keyClick(grid, Qt::Key_F2);
                    // F2 opens an in-place line editor in the grid's viewport. After the loop, the
                    // last visible editor found is the one typed into.
                    QLineEdit *editor = nullptr;
                    for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
                        editor = open->isVisible() ? open : editor;
                    QVERIFY(editor);
                    editor->selectAll();
                    QTest::keyClicks(editor, QLatin1String(text));
                    QTest::keyClick(editor, Qt::Key_Return);
                    QCoreApplication::processEvents();
                }
                window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (window->objectName() == QLatin1String("frmPulseSelect")) {
                auto *combo = window->findChild<QComboBox *>(QStringLiteral("cmbbxPulse1"));
                for (int i = 0; i < combo->count(); ++i)
                    offered.append(combo->itemText(i));
                // Index 1 is the first real band. Index 0 is the empty item that the later check
                // expects first in the list.
                combo->setCurrentIndex(1);
                auto *share = window->findChild<TNumericalEdit *>(QStringLiteral("numedtPulse1"));
                share->setFocus();
                // Gives the band a share of 100, which the grid on "Ny" shows as "100 (%)".
                QTest::keyClicks(share, QStringLiteral("100"));
                window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            } else if (auto *cancel = window->findChild<QPushButton *>(QStringLiteral("btnCancel"))) {
                cancel->click();
            }
        };
        // The window is modal, so the trigger returns only after it has closed. Its results can be
        // checked on the next line.
        item->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("frmPulse")});
        QCOMPARE(w.App().GetPulses().PulseCount(), 1);
        QCOMPARE(w.App().GetPulses().PulseText(1), QStringLiteral("140-155"));
        QVERIFY(w.Reactivated());
        // The tool button opens the same window. That second frmPulse is cancelled, and no message
        // box may appear.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(opened, (QStringList{QStringLiteral("frmPulse"), QStringLiteral("frmPulse")}));
        QCOMPARE(w.messages, QStringList());

        QVERIFY(w.Reactivated());
        w.ShowPage("tshNew");
        w.Window().NewPage()->SelectActivity(QStringLiteral("Löpning"));
        // Opens frmPulseSelect, the third window recorded.
        QTest::mouseClick(w.Child<QPushButton>("btnNewTDTPulse"), Qt::LeftButton);
        QCOMPARE(opened.size(), 3);
        QCOMPARE(offered, (QStringList{QString(), QStringLiteral("140-155")}));
        // Column 0 of the first grid row holds the band with "(puls)", and column 1 holds the
        // share with "(%)".
        QCOMPARE(w.Child<TComplexGrid>("cplxgrdNewTDTPulse")->Cells(0, 0), QStringLiteral("140-155 (puls)"));
        QCOMPARE(w.Child<TComplexGrid>("cplxgrdNewTDTPulse")->Cells(1, 0), QStringLiteral("100 (%)"));

        // The dialog's window may still count as the active one.
        w.Window().activateWindow();
        // Ctrl+S must reach the main window, so the test waits until it is the active one again.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.Window(); }));
        w.Child<QComboBox>("cmbbxNewLocation")->setEditText(QStringLiteral("Skogen"));
        w.Child<TNumericalEdit>("numedtNewTDTTime")->SetValue(QStringLiteral("45.30"));
        w.Child<TNumericalEdit>("numedtNewTDTDist")->SetValue(QStringLiteral("10"));
        QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.messages, QStringList());
        TDbQuery query(w.App().GetDatabase());
        // Joins the band id and the share with ':'. Band 1 at 100 percent reads "1:100". Only the
        // first row read is checked.
        query.Add(QStringLiteral("select PulseId || ':' || PulseValue from TrainingSessionPulse"));
        query.Open();
        QVERIFY(!query.Eof());
        QCOMPARE(query.FieldAsText(0).trimmed(), QStringLiteral("1:100"));
    }

    void ctrlSSavesAndListsTheEntry()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        w.SaveRun(QStringLiteral("Skogen"));
        QCOMPARE(w.messages, QStringList());
        // One saved session gives one loaded activity, and the counter reads "1/1 aktivitet". An
        // empty status text means the save left no message there.
        QCOMPARE(w.App().GetLoadedCount(), 1);
        QCOMPARE(w.Window().CounterText(), QStringLiteral("1/1 aktivitet"));
        QCOMPARE(w.Window().StatusText(), QString());
        TComplexGrid *list = w.Window().ListGrid();
        // The place appears in column 2 of list row 1.
        QCOMPARE(list->Cells(2, 1), QStringLiteral("Skogen"));
        // "Ändra" is open now and shows the row when it comes to the front.
        QVERIFY(w.Pages()->isTabEnabled(w.Pages()->indexOf(w.Child<QWidget>("tshEdit"))));
        QVERIFY(!w.Action("mnuiCopyFromEdit")->isEnabled());
        w.ShowPage("tshEdit");
        QCOMPARE(w.Window().ShownActivity(), 1);
        QCOMPARE(w.Child<QLineEdit>("edtEditLocation")->text(), QStringLiteral("Skogen"));
        QVERIFY(w.Action("mnuiCopyFromEdit")->isEnabled());

        // Saved from "Ändra" as well.
        w.Child<QLineEdit>("edtEditLocation")->setText(QStringLiteral("Stan"));
        // Saving from "Ändra" updates the same list row instead of adding one.
        QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.messages, QStringList());
        QCOMPARE(list->Cells(2, 1), QStringLiteral("Stan"));
    }

    // After "&Byt användare..." nothing of the first diary is left on the
    // entry pages to be saved into the second: no pulse intervals, course,
    // program, place list or typed values; the second diary's lists show.
    void aChangeOfUserEmptiesTheEntryPages()
    {
        // Two diaries, so the user choice can move to slot 2.
        TMainWindow w(2);
        QVERIFY(w.Ready());
        TPulses &pulses = w.App().GetPulses();
        // A band, a program, a saved session and a place list are all created in the first diary.
        // The entry page then has something of each kind that a change of user must drop.
        const qint32 band = pulses.AddPulse(120, 140);
        pulses.ApplyPulses();
        TExercisePrograms &programs = w.App().GetExercisePrograms();
        programs.AddProgram(QStringLiteral("Bas"), QString());
        programs.ApplyPrograms();
        // Refills the program combo, so it offers two items: an empty one and "Bas".
        w.Window().FillWorkPrograms();
        w.SaveRun(QStringLiteral("Skogen"));
        QCOMPARE(w.messages, QStringList());
        // Reloads places so the first diary's "Skogen" is offered. Switching to Cykling and back
        // to Löpning then refills the location combo with that one item.
        w.App().LoadPlaces();

        TActivityPage *page = w.Window().NewPage();
        auto *location = w.Child<QComboBox>("cmbbxNewLocation");
        page->SelectActivity(QStringLiteral("Cykling"));
        page->SelectActivity(QStringLiteral("Löpning"));
        QCOMPARE(location->count(), 1);
        // Binds the band at 60 percent, a saved course, the program and a weight. Every kind of
        // leftover is now present on the page.
        page->SetPulseIntervals({band}, {60});
        const int course = w.App().NewCourse();
        w.App().SetCourseValues(course, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogen"));
        w.App().SaveCourse(course);
        page->BindCourse(TChosenCourse{QString::number(course), QStringLiteral("Skogen"), QStringLiteral("5"), {}});
        auto *program = w.Child<QComboBox>("cmbbxNewWorkEP");
        QCOMPARE(program->count(), 2);
        program->setCurrentIndex(1);
        w.Child<TNumericalEdit>("numedtNewWeight")->SetValue(QStringLiteral("72.5"));
        QVERIFY(page->HasCourse());

        // What is typed is let go when the user says so.
        w.answers = {QStringLiteral("btnNo")};
        QVERIFY(w.ChangeUser(2));
        QCOMPARE(w.Window().windowTitle(), QStringLiteral("Ternvall - Användare 2"));
        QCOMPARE(w.messages, QStringList{QStringLiteral("Aktiviteten på sidan Ny är inte sparad. Vill du spara den?")});
        w.messages.clear();
        // After the change, every kind of value set above is expected to be gone: bands, course,
        // program choice, activity, panel, places, weight. "Ändra" shows no key (-1).
        QCOMPARE(page->PulseIds(), QList<qint32>());
        QCOMPARE(page->PulsePercentages(), QList<qint32>());
        QCOMPARE(w.Child<TComplexGrid>("cplxgrdNewTDTPulse")->RowCount(), 0);
        QVERIFY(!page->HasCourse());
        QCOMPARE(program->count(), 1);
        QCOMPARE(program->currentIndex(), 0);
        QCOMPARE(page->ActivityName(), QString());
        QCOMPARE(page->CurrentPanel(), TEntryPanel::None);
        QCOMPARE(location->count(), 0);
        QCOMPARE(location->currentText(), QString());
        QCOMPARE(w.Child<TNumericalEdit>("numedtNewWeight")->text(), QString());
        QCOMPARE(w.Window().EditPage()->ShownKey(), -1);

        // A run saved in the second diary carries nothing of the first.
        w.SaveRun(QStringLiteral("Stan"));
        QCOMPARE(w.messages, QStringList());
        QCOMPARE(w.App().GetLoadedCount(), 1);
        // The second diary was empty, so its first session is number 1. Saving a "Löpning" run is
        // expected to make a time-and-distance activity.
        auto *run = dynamic_cast<TTimeDistanceActivity *>(w.App().FindActivity(1));
        QVERIFY(run);
        QList<qint32> ids, percentages;
        run->GetPulseIntervals(ids, percentages);
        QCOMPARE(ids, QList<qint32>());
        const QString courseNr = run->GetCourseNr().trimmed();
        // An unbound course number may be stored either as blank or as "-1". Both are accepted.
        QVERIFY2(courseNr.isEmpty() || courseNr == QLatin1String("-1"), qPrintable(courseNr));
    }

    // A course number is given again once its course is removed. Removing
    // the course in the course window unbinds both pages and keeps what they
    // show; a binding that outlived its course (removed where this window
    // could not hear it) is refused by the save, which never takes another
    // course's values.
    void aRemovedCourseNeverLendsItsNumber_data()
    {
        // notified chooses between removing the course in the course window and removing it where
        // the main window is not told. replaced chooses whether a new course then gets the freed
        // number.
        QTest::addColumn<bool>("notified");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed in the course window, number given again") << true << true;
        QTest::newRow("removed in the course window") << true << false;
        QTest::newRow("removed unheard, number given again") << false << true;
        QTest::newRow("removed unheard") << false << false;
    }

    void aRemovedCourseNeverLendsItsNumber()
    {
        QFETCH(bool, notified);
        QFETCH(bool, replaced);
        TMainWindow w;
        QVERIFY(w.Ready());
        // A saved session gives "Ändra" something to show, key 1, so both pages can hold the
        // course binding.
        w.SaveRun(QStringLiteral("Stan"));
        QCOMPARE(w.messages, QStringList());
        const int course = w.App().NewCourse();
        w.App().SetCourseValues(course, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogen"));
        w.App().SaveCourse(course);
        // The binding that both pages receive. Its distance text "5.00" is what the distance
        // fields are expected to show afterwards.
        const TChosenCourse skogen{QString::number(course), QStringLiteral("Skogen"), QStringLiteral("5.00"), {}};

        w.ShowPage("tshEdit");
        TActivityPage *edit = w.Window().EditPage();
        QCOMPARE(edit->ShownKey(), 1);
        edit->BindCourse(skogen);
        w.ShowPage("tshNew");
        TActivityPage *page = w.Window().NewPage();
        page->BindCourse(skogen);
        QVERIFY(page->HasCourse());

        if (notified) {
            // "Banbeskrivningar...", all courses, the course's row, "Tag bort", Ja.
            w.Action("mnuiCoursesEdit")->trigger();
            // The course window is found through the app's window registry, not as a child of the
            // main window.
            auto *courses = qobject_cast<TfrmCourse *>(CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse")));
            QVERIFY(courses);
            auto *pages = courses->findChild<QTabWidget *>(QStringLiteral("pgctrlCourse"));
            pages->setCurrentWidget(courses->findChild<QWidget *>(QStringLiteral("tshSearch")));
            courses->findChild<QAction *>(QStringLiteral("mnuiSearch"))->trigger();
            TComplexGrid *list = courses->Grid();
            // Exactly one course is listed after the search. Its row, the first after the fixed
            // rows, is selected before removing.
            QCOMPARE(list->RowCount() - list->FixedRows(), 1);
            list->SetRow(list->FixedRows());
            w.answers = {QStringLiteral("btnYes")};
            courses->findChild<QAction *>(QStringLiteral("mnuiRemove"))->trigger();
            QCOMPARE(w.messages, QStringList{QStringLiteral("Vill du verkligen ta bort banbeskrivningen?")});
            QCOMPARE(w.App().CourseCount(), 0);
            courses->close();
            w.messages.clear();
            QVERIFY(w.Reactivated());
        } else {
            // Removes the course without going through the course window. The pages are not told,
            // so they keep their binding.
            w.App().GetCourses().RemoveCourse(course);
        }
        // The pages are unbound only when they heard of the removal. In both cases the place and
        // distance they show stay as they were.
        QCOMPARE(page->HasCourse(), !notified);
        QCOMPARE(edit->HasCourse(), !notified);
        QCOMPARE(w.Child<QComboBox>("cmbbxNewLocation")->currentText(), QStringLiteral("Skogen"));
        QCOMPARE(w.Child<TNumericalEdit>("numedtNewTDTDist")->Value(), QStringLiteral("5.00"));
        QCOMPARE(w.Child<QLineEdit>("edtEditLocation")->text(), QStringLiteral("Skogen"));
        QCOMPARE(w.Child<TNumericalEdit>("numedtEditTDTDist")->Value(), QStringLiteral("5.00"));
        if (replaced) {
            const int hamnen = w.App().NewCourse();
            // The freed number is given again. This is what makes a stale binding point at a
            // different course.
            QCOMPARE(hamnen, course);
            w.App().SetCourseValues(hamnen, QStringLiteral("Löpning"), 2, 7.0, QStringLiteral("Hamnen"));
            w.App().SaveCourse(hamnen);
        }

        w.Child<TNumericalEdit>("numedtNewTDTTime")->SetValue(QStringLiteral("25.00"));
        // Saves from "Ny". The query then looks only at sessions after number 1, which came from
        // SaveRun.
        QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
        TDbQuery query(w.App().GetDatabase());
        query.Add(QStringLiteral("select s.SessionPlace, r.Distance, c.CourseNr from TrainingSession s"));
        query.Add(QStringLiteral("join Running r on r.Nr = s.SessionNr"));
        // A left join, so a session with no course row still shows up, with a null CourseNr.
        query.Add(QStringLiteral("left join TrainingSessionCourse c on c.SessionNr = s.SessionNr"));
        query.Add(QStringLiteral("where s.SessionNr > 1"));
        query.Open();
        // Heard of the removal: the session is saved with the shown values and no course row, and
        // no box appears.
        if (notified) {
            QCOMPARE(w.messages, QStringList());
            QVERIFY(!query.Eof());
            QCOMPARE(query.FieldAsText(0).trimmed(), QStringLiteral("Skogen"));
            QCOMPARE(query.FieldAsText(1).toDouble(), 5.0);
            QVERIFY(query.FieldIsNull(2));
        } else {
            // Not heard of: nothing is saved, and exactly one box explains why. Its wording
            // differs: "changed or removed" when the number was given again, "no longer exists"
            // when it was not.
            QVERIFY(query.Eof());
            QCOMPARE(w.messages.size(), 1);
            const QString gone = replaced ? QStringLiteral("har ändrats eller tagits bort sedan du valde den.")
                                          : QStringLiteral("finns inte längre.");
            QCOMPARE(w.messages.first(),
                     QStringLiteral("Kunde inte spara aktiviteten: Banbeskrivningen \"Skogen\" (5.00 km) som "
                                    "aktiviteten är kopplad till %1 Välj en banbeskrivning igen med "
                                    "\"Välj banbeskrivning...\" eller ta bort kopplingen med \"Frikoppla "
                                    "banbeskrivning\", och spara sedan igen.")
                         .arg(gone));
            QCOMPARE(w.App().GetLoadedCount(), 1);
            // The page keeps what the user sees, binding and all, until the
            // user decides.
            QVERIFY(page->HasCourse());
            QCOMPARE(w.Child<QComboBox>("cmbbxNewLocation")->currentText(), QStringLiteral("Skogen"));
        }
        query.Close();
    }

    // "Ändra" brought to the front again, by a page change or by
    // Ctrl+Alt+N on the last row, keeps what was typed there.
    void theEditPageKeepsWhatWasTyped()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        // Two saved runs; "Ändra" then shows number 2, the one saved last.
        w.SaveRun(QStringLiteral("Skogen"));
        w.SaveRun(QStringLiteral("Stan"));
        w.ShowPage("tshEdit");
        QCOMPARE(w.Window().ShownActivity(), 2);
        auto *place = w.Child<QLineEdit>("edtEditLocation");
        auto *weight = w.Child<TNumericalEdit>("numedtEditWeight");
        QTest::mouseClick(place, Qt::LeftButton);
        // Ctrl+A selects the old place, so the typed "Berget" replaces it.
        QTest::keyClick(place, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(place, QStringLiteral("Berget"));
        weight->setFocus();
        QTest::keyClicks(weight, QStringLiteral("71"));

        w.ShowPage("tshResult");
        // A page change away and back must not reload the activity over what was typed.
        w.ShowPage("tshEdit");
        QCOMPARE(place->text(), QStringLiteral("Berget"));
        QCOMPARE(weight->text(), QStringLiteral("71"));
        // Ctrl+Alt+N on the last row stays on number 2 and keeps the typed values, with no
        // question asked.
        QTest::keyClick(&w.Window(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.Window().ShownActivity(), 2);
        QCOMPARE(place->text(), QStringLiteral("Berget"));
        QCOMPARE(weight->text(), QStringLiteral("71"));
        QCOMPARE(w.messages, QStringList());
        // Saved, the changes are the activity's and nothing is asked.
        QTest::keyClick(&w.Window(), Qt::Key_S, Qt::ControlModifier);
        // After the save, "Berget" is number 2's place, in column 2 of list row 2.
        QCOMPARE(w.Window().ListGrid()->Cells(2, 2), QStringLiteral("Berget"));
        QVERIFY(w.Reactivated());
        // Moving back with Ctrl+Alt+P now asks nothing, because the changes were saved.
        QTest::keyClick(&w.Window(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.Window().ShownActivity(), 1);
        QCOMPARE(w.messages, QStringList());
    }

    // Another activity replacing changes not saved asks first; no keeps
    // the page and the list's row, yes shows the other activity.
    void anotherActivityAsksBeforeReplacingChanges_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fromTheList");
        QTest::newRow("no, Ctrl+Alt+P") << "btnNo" << false;
        QTest::newRow("yes, Ctrl+Alt+P") << "btnYes" << false;
        QTest::newRow("no, list row and page change") << "btnNo" << true;
        QTest::newRow("yes, list row and page change") << "btnYes" << true;
    }

    // Each row of data either answers the question with No or Yes, and reaches the other activity
    // either with Ctrl+Alt+P or by choosing list row 1 and returning to "Ändra".
    void anotherActivityAsksBeforeReplacingChanges()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fromTheList);
        TMainWindow w;
        QVERIFY(w.Ready());
        w.SaveRun(QStringLiteral("Skogen"));
        w.SaveRun(QStringLiteral("Stan"));
        w.ShowPage("tshEdit");
        auto *place = w.Child<QLineEdit>("edtEditLocation");
        QTest::mouseClick(place, Qt::LeftButton);
        QTest::keyClick(place, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(place, QStringLiteral("Berget"));

        // One answer for the one expected question, "Vill du verkligen avbryta dina ändringar?".
        w.answers = {answer};
        if (fromTheList) {
            w.ShowPage("tshResult");
            w.Window().ListGrid()->SetRow(1);
            w.ShowPage("tshEdit");
        } else {
            QTest::keyClick(&w.Window(), Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        }
        QCOMPARE(w.messages, QStringList{QStringLiteral("Vill du verkligen avbryta dina ändringar?")});
        // Either way, "Ändra" stays the current page.
        QCOMPARE(w.Pages()->currentWidget(), w.Child<QWidget>("tshEdit"));
        if (answer == QLatin1String("btnNo")) {
            // No keeps number 2 with its typed place, puts the list back on row 2, and keeps the
            // counter at "2/2 aktiviteter".
            QCOMPARE(w.Window().ShownActivity(), 2);
            QCOMPARE(place->text(), QStringLiteral("Berget"));
            QCOMPARE(w.Window().ListGrid()->Row(), 2);
            QCOMPARE(w.Window().CounterText(), QStringLiteral("2/2 aktiviteter"));
        } else {
            // Yes shows number 1 with its saved place and moves the list to row 1.
            QCOMPARE(w.Window().ShownActivity(), 1);
            QCOMPARE(place->text(), QStringLiteral("Skogen"));
            QCOMPARE(w.Window().ListGrid()->Row(), 1);
        }
        // Nothing was saved either way.
        QCOMPARE(w.Window().ListGrid()->Cells(2, 2), QStringLiteral("Stan"));
    }

    void removingGoesThroughTheList()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        w.SaveRun(QStringLiteral("Skogen"));
        w.SaveRun(QStringLiteral("Stan"));
        QCOMPARE(w.App().GetLoadedCount(), 2);
        w.ShowPage("tshResult");
        // Removing is on only on the list page, which here has two rows.
        QVERIFY(w.Action("mnuiRemove")->isEnabled());
        w.answers = {QStringLiteral("btnYes")};
        w.Action("mnuiRemove")->trigger();
        QCOMPARE(w.messages, QStringList{QStringLiteral("Vill du verkligen ta bort aktiviteten?")});
        // The loaded and registered counts both drop to 1. Row 1 still holds "Skogen", so the
        // "Stan" session is the one removed.
        QCOMPARE(w.App().GetLoadedCount(), 1);
        QCOMPARE(w.App().GetRegisteredCount(), 1);
        QCOMPARE(w.Window().ListGrid()->Cells(2, 1), QStringLiteral("Skogen"));
        QVERIFY(w.Reactivated());
        w.answers = {QStringLiteral("btnYes")};
        // The last removal. Its box is answered Yes as well, but its text is not checked.
        w.Action("mnuiRemove")->trigger();
        QCOMPARE(w.App().GetRegisteredCount(), 0);
        // Nothing left: "Ändra" closes and removing is over.
        QVERIFY(!w.Pages()->isTabEnabled(w.Pages()->indexOf(w.Child<QWidget>("tshEdit"))));
        QVERIFY(!w.Action("mnuiRemove")->isEnabled());
    }

    // "Aktuell banbeskrivning" is brought up to date once per change: a
    // Ctrl+Alt+N step onto a bound session costs the diary what one update
    // of the window costs, and an update reads what it shows, never the
    // whole diary.
    void currentCourseOncePerStep()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        TCorvaleApp &app = w.App();
        TDbConnection &db = app.GetDatabase();
        // One course with a description and no laps. The three runs below are bound to it.
        const int course = app.NewCourse();
        app.SetCourseValues(course, QStringLiteral("Löpning"), 2, 5.0, QStringLiteral("Skogen"));
        const QStringList description{QStringLiteral("Stig runt sjön")};
        app.SetCourseDescription(course, &description);
        app.SetCourseLaps(course, {});
        app.SaveCourse(course);
        // Three hundred sessions that the search does not list fill the diary.
        const int filling = 300;
        {
            // Inserts 300 bare sessions in one transaction, numbered 1 to 300. An update that read
            // the whole diary would read at least this many records.
            TDbTransactionGuard transaction(db);
            TDbQuery insert(db);
            insert.Add(QStringLiteral("insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace,"));
            insert.Add(QStringLiteral(" SessionWeather, SessionWindDir, SessionSleepQuality, SessionComment)"));
            insert.Add(QStringLiteral("values (:nr, '2023-06-01', 'RUN', ' ', -1, -1, -1, ' ')"));
            for (int nr = 1; nr <= filling; ++nr) {
                insert.SetInteger(QStringLiteral("nr"), nr);
                insert.ExecSQL();
            }
            transaction.Commit();
        }
        QList<int> bound;
        // Three runs on the course, saved through the app, each with its own date and duration.
        for (const auto &[date, duration] : {std::pair{"2024-03-01", "25.10"}, {"2024-03-08", "24.40"}, {"2024-03-15", "26.00"}}) {
            const int nr = app.NewActivity(QStringLiteral("Löpning"));
            // The cast assumes a "Löpning" activity is a time-and-distance one, as the earlier
            // dynamic_cast found.
            auto &run = static_cast<TTimeDistanceActivity &>(*app.FindActivity(nr));
            run.SetSessionData(QString::fromLatin1(date), QStringLiteral("Skogen"), QString(), QString());
            run.SetWeather(QStringLiteral("-1"), QStringLiteral("-1"), QString());
            run.SetSleep(QStringLiteral("-1"), QString());
            run.SetComment(QString());
            run.SetDuration(QString::fromLatin1(duration));
            run.SetDistance(QStringLiteral("5"));
            run.SetCourseNr(QString::number(course));
            const QStringList none;
            run.SetLaps(&none, &none);
            app.SaveActivity(nr);
            bound.append(nr);
        }
        w.Window().RunSearch();
        TComplexGrid *list = w.Window().ListGrid();
        // Only the three runs made through the app are listed; the filling sessions are not.
        QCOMPARE(list->RowCount() - list->FixedRows(), 3);
        // Finds the list row whose last column holds the session number. Gives -1 when no row
        // does.
        const auto rowOf = [list](int key) {
            for (int row = list->FixedRows(); row < list->RowCount(); ++row) {
                if (list->Cells(list->ColCount() - 1, row).trimmed() == QString::number(key))
                    return row;
            }
            return -1;
        };
        // Each step first brings the main window back to the front. The action fires only when
        // that worked.
        const auto step = [&w](const char *action) {
            if (w.Reactivated())
                w.Action(action)->trigger();
        };

        // The window is open from the start, as it is until the user closes it.
        auto *current = w.Window().findChild<TfrmCurrentCourse *>();
        QVERIFY(current && current->isVisible());
        QVERIFY(w.Action("mnuiCurrentCourse")->isChecked());
        // Every session read once, as the user would have seen them.
        list->SetRow(rowOf(bound[0]));
        w.Window().ShowSelectedActivity();
        step("mnuiNextAct");
        step("mnuiNextAct");
        step("mnuiPreviousAct");
        step("mnuiPreviousAct");
        QCOMPARE(w.Window().ShownActivity(), bound[0]);

        // The step alone, with the window closed.
        w.Action("mnuiCurrentCourse")->trigger();
        QVERIFY(!current->isVisible());
        QVERIFY(w.Reactivated());
        // Reads made by one step alone, from the first run to the second.
        const qint64 plainStep = RecordReadsOf(db, [&] { w.Action("mnuiNextAct")->trigger(); });
        QCOMPARE(w.Window().ShownActivity(), bound[1]);
        step("mnuiPreviousAct");
        QCOMPARE(w.Window().ShownActivity(), bound[0]);

        w.Action("mnuiCurrentCourse")->trigger();
        QVERIFY(current->isVisible());
        QVERIFY(w.Reactivated());
        // The same step with the window open again.
        const qint64 stepWithCourse = RecordReadsOf(db, [&] { w.Action("mnuiNextAct")->trigger(); });
        QCOMPARE(w.Window().ShownActivity(), bound[1]);
        // The window reports all three bound runs, with 2024-03-08 as the fastest date and
        // 2024-03-01 as the slowest.
        QCOMPARE(current->findChild<QLabel *>(QStringLiteral("lblNrUsedByActivities"))->text(),
                 QStringLiteral("Används av 3 aktiviteter"));
        QCOMPARE(current->findChild<QLineEdit *>(QStringLiteral("edtFastestDate"))->text(), QStringLiteral("2024-03-08"));
        QCOMPARE(current->findChild<QLineEdit *>(QStringLiteral("edtSlowestDate"))->text(), QStringLiteral("2024-03-01"));

        // One update measured on its own. It must read something, and fewer records than the 300
        // filling sessions, so it never scans the whole diary.
        const qint64 update = RecordReadsOf(db, [&] { w.Window().EntryController()->UpdateCurrentCourse(); });
        QVERIFY(update > 0);
        QVERIFY2(update < filling, qPrintable(QStringLiteral("an update read %1 records").arg(update)));
        // The open window adds exactly one update's reads to a step: the course is brought up to
        // date once per step.
        QCOMPARE(stepWithCourse - plainStep, update);
    }
};

QTEST_MAIN(tst_MainEntry)
#include "tst_MainEntry.moc"
