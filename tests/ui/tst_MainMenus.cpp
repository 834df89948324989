// The main window's "&Fönster" and "&Hjälp" menus: their place in the menu
// bar, the window menu following a tool window through the window-list
// message, F1 on each page opening its topic, a link followed in the help
// window, and the About box.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/HelpWindow.h"
#include "foundation/PGEdit.h"
#include "foundation/SettingsFiles.h"
#include "ui/EntryPage.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace
{
// Counter that gives every TMainWindow its own database connection name, so apps built one after
// another in the same test run never share a name.
QAtomicInt serial;

TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    // fetchAndAddRelaxed returns the value before the increment, so the first window gets
    // "tst_MainMenus-0", the next "tst_MainMenus-1", and so on.
    result.connectionName = QStringLiteral("tst_MainMenus-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

// Builds diary database 1 in the test data folder and writes the machine settings the app reads at
// start-up. It always returns true, which lets it run from TMainWindow's member-initialiser list
// before the app is constructed.
bool install(const TTestFolders &folders)
{
    DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    // The About test reads this back as "Version 2.3.0".
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    // The folder is stored with a trailing slash, so a file name can be appended directly.
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    machine->setValue(QStringLiteral("AppPath"), QStringLiteral(TERNVALL_APP_DATA_DIR));
    return true;
}

// Returns null until something has created the help window, so callers test for null before using
// it.
TfrmHelp *helpWindow()
{
    return CorvaleForms().HelpWindow();
}

// Returns the shown file name with its fragment: a source ending in "activities.htm#Add" gives
// "activities.htm#Add", one with no fragment gives only the file name, and no help window gives an
// empty string.
QString shownPage()
{
    if (!helpWindow())
        return QString();
    const QUrl source = helpWindow()->Source();
    const QString file = QFileInfo(source.toLocalFile()).fileName();
    return source.hasFragment() ? file + QLatin1Char('#') + source.fragment() : file;
}

// A tool window as the program's tool windows are: registered in the window
// menu while it exists, hidden (not freed) when closed, and telling the main
// window that the window list changed.
class TToolWindow : public QMainWindow
{
public:
    explicit TToolWindow(const QString &name)
    {
        setObjectName(name);
        // "&Arkiv" is added before the window menu is attached, so "&Fönster" comes after it in
        // this bar.
        menuBar()->addMenu(QStringLiteral("&Arkiv"));
        CorvaleForms().AddWindowMenu(this, menuBar());
    }
    // Unregisters the window so the window menus keep no entry for a destroyed window.
    ~TToolWindow() override { CorvaleForms().RemoveWindowMenu(this, menuBar()); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The base handler runs first, so the window is already hidden when the list-changed
        // notice goes out; the main window's entry changes only once that notice is handled.
        QMainWindow::closeEvent(event);
        CorvaleForms().WindowListChanged();
    }
};

// The real start-up opens an empty diary in the main window, which is then
// the active window; message boxes are recorded and answered with OK.
class TMainWindow
{
public:
    // Members are built in declaration order: folders, then install, then the modal watcher, then
    // the app, then the main window. Files and settings therefore exist before the app reads them,
    // and boxes shown during start-up are already answered.
    TMainWindow()
        : m_installed(install(m_folders)), m_watcher([this](QWidget *window) { Answer(window); }), m_app(options()),
          m_window(m_app)
    {
        m_window.show();
        // The event loop runs for 500 ms of start-up work and is then ended by the timer. The exit
        // code is not used.
        QTimer::singleShot(500, [] { QCoreApplication::exit(1); });
        QCoreApplication::exec();
        // The result is not checked here; Ready() tests whether the window is active.
        Reactivated();
    }
    ~TMainWindow()
    {
        // The help window comes through CorvaleForms rather than belonging to this object, so it
        // is hidden here when the main window goes.
        if (helpWindow())
            helpWindow()->hide();
    }

    // All three must hold: the install step ran, the main window has focus, and the app has opened
    // its diary.
    bool Ready() const { return m_installed && m_window.isActiveWindow() && m_app.State() == TCorvaleApp::TState::Open; }
    TfrmMain &Window() { return m_window; }
    // Searches the main window's descendants by objectName and returns null when nothing matches.
    template <class T> T *Child(const char *name) { return m_window.findChild<T *>(QLatin1String(name)); }
    QAction *Action(const char *name) { return Child<QAction>(name); }
    QMenu *Menu(const char *name) { return MenuOfMenuBar(m_window.menuBar(), QLatin1String(name)); }
    void ShowPage(const char *name)
    {
        auto *pages = Child<QTabWidget>("pgctrlMain");
        // Switches the main tab control to the named page widget.
        pages->setCurrentWidget(Child<QWidget>(name));
    }
    bool Reactivated()
    {
        // The window is raised only when it is not already active. The wait returns false if it
        // does not become active within QTest's timeout.
        if (!m_window.isActiveWindow())
            m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }
    // A run saved from "Ny", so that "Ändra" can be shown.
    void SaveRun()
    {
        ShowPage("tshNew");
        m_window.NewPage()->SelectActivity(QStringLiteral("Löpning"));
        Child<QComboBox>("cmbbxNewLocation")->setEditText(QStringLiteral("Slottsskogen"));
        // The duration and distance go into the program's numeric edits as text.
        Child<TNumericalEdit>("numedtNewTDTTime")->SetValue(QStringLiteral("45.30"));
        Child<TNumericalEdit>("numedtNewTDTDist")->SetValue(QStringLiteral("10"));
        // Ctrl+S saves the run. Callers confirm success from an empty status text and no recorded
        // message.
        QTest::keyClick(&m_window, Qt::Key_S, Qt::ControlModifier);
    }

    // Text of each "frmMessage" box, in the order the boxes appeared.
    QStringList messages;
    // Handler for every modal window that is not "frmMessage". When it is empty, such windows are
    // left alone.
    std::function<void(QWidget *)> other;

private:
    void Answer(QWidget *window)
    {
        // Only "frmMessage" boxes are recorded and answered with OK; anything else goes to other.
        if (window->objectName() != QLatin1String("frmMessage")) {
            if (other)
                other(window);
            return;
        }
        messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
        window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    }

    // The order of these declarations sets the construction order described at the constructor.
    TTestFolders m_folders;
    bool m_installed = false;
    TModalWatcher m_watcher;
    TCorvaleApp m_app;
    TfrmMain m_window;
};
}

class tst_MainMenus : public QObject
{
    Q_OBJECT

private slots:
    void windowAndHelpMenusCloseTheMenuBar()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        const auto items = w.Window().menuBar()->actions();
        // At least three items are required so that the last two, "&Fönster" and "&Hjälp", can be
        // checked without assuming the bar has only them.
        QVERIFY(items.size() >= 3);
        QCOMPARE(items.at(items.size() - 2)->text(), QStringLiteral("&Fönster"));
        QCOMPARE(items.last()->text(), QStringLiteral("&Hjälp"));
        QStringList help;
        // Separators are skipped, so the list holds only the two real items.
        for (QAction *entry : w.Menu("mnuiHelp")->actions()) {
            if (!entry->isSeparator())
                help.append(entry->objectName() + QLatin1Char('=') + entry->text());
        }
        QCOMPARE(help, (QStringList{QStringLiteral("mnuiIntHelp=H&jälp..."), QStringLiteral("mnuiAbout=&Om...")}));
        // Registered as the main window: an entry for each other window,
        // without shortcuts.
        QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(&w.Window()));
        const auto entries = w.Menu("mnuiWindow")->actions();
        // The main window's own window menu holds ten entries. None has a shortcut; the Ctrl+1
        // shortcut belongs to the main-window entry in other windows' menus.
        QCOMPARE(entries.size(), 10);
        for (QAction *entry : entries)
            QVERIFY2(entry->shortcut().isEmpty(), qPrintable(entry->objectName()));
    }

    void windowMenuFollowsAToolWindowThroughTheMessage()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        QMenu *menu = w.Menu("mnuiWindow");
        QAction *summaryEntry = w.Action("mnuiSummaryWindow");
        // Only the main window is open.
        QVERIFY(!menu->menuAction()->isEnabled());
        QVERIFY(!summaryEntry->isEnabled());

        TToolWindow summary(QStringLiteral("frmSummary"));
        summary.show();
        // What the main window does after it opened a tool window.
        CorvaleForms().UpdateWindowMenus();
        QVERIFY(menu->menuAction()->isEnabled());
        QVERIFY(summaryEntry->isEnabled());
        QAction *mainEntry = summary.findChild<QAction *>(QStringLiteral("mnuiMainWindow"));
        QVERIFY(mainEntry && mainEntry->isEnabled());
        QCOMPARE(mainEntry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));

        // In the summary window Ctrl+1 brings the main window to the front,
        // and the main window's entry brings the summary back.
        QVERIFY(QTest::qWaitForWindowActive(&summary));
        // Ctrl+1 must reach the summary window, so this waits until that window is active.
        QTest::keyClick(&summary, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(&w.Window()));
        summaryEntry->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&summary));

        // Closing posts the window-list message; the entry goes off once the
        // main window has handled it.
        summary.close();
        QVERIFY(!summary.isVisible());
        // Immediately after close the entry is still enabled, because the main window has not yet
        // processed the posted notice.
        QVERIFY(summaryEntry->isEnabled());
        // Delivers only the pending events of that type addressed to the main window, so the
        // change can be checked at once.
        QCoreApplication::sendPostedEvents(&w.Window(), WM_WINDOWLISTCHANGED);
        QVERIFY(!summaryEntry->isEnabled());
        QVERIFY(!menu->menuAction()->isEnabled());
        QCOMPARE(w.messages, QStringList());
    }

    // An import window opened from "&Arkiv" stands in the main window's
    // "&Fönster"; its entry brings it to the front, and its own "&Fönster"
    // leads back to the main window.
    void windowMenuLeadsToTheImportWindows_data()
    {
        // Columns: the "&Arkiv" item to trigger, the registered window name, the entry in the main
        // window's "&Fönster", and that entry's caption.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("klocka") << "mnuiWatchImport" << "frmWatchImport" << "mnuiWatchImportWindow"
                                << "&Importera från klocka";
        QTest::newRow("textfil") << "mnuiTextImport" << "frmTextImport" << "mnuiTextImportWindow"
                                 << "Importera från &textfil";
    }
    void windowMenuLeadsToTheImportWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        TMainWindow w;
        QVERIFY(w.Ready());
        QAction *importEntry = w.Menu("mnuiWindow")->findChild<QAction *>(entry);
        QVERIFY(importEntry);
        QCOMPARE(importEntry->text(), caption);
        // The import window does not exist yet, so its entry starts disabled.
        QVERIFY(!importEntry->isEnabled());

        w.Action(qPrintable(item))->trigger();
        // The window is looked up by name in the window-menu registry.
        QWidget *import = CorvaleForms().WindowsMenus().RegisteredWindow(window);
        QVERIFY(import && import->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(import));
        QVERIFY(importEntry->isEnabled());
        QVERIFY(w.Menu("mnuiWindow")->menuAction()->isEnabled());

        // Back to the main window through the import window's own menu.
        QMenu *importMenu = MenuOfMenuBar(static_cast<QMainWindow *>(import)->menuBar(), QStringLiteral("mnuiWindow"));
        QVERIFY(importMenu);
        QAction *mainEntry = importMenu->findChild<QAction *>(QStringLiteral("mnuiMainWindow"));
        QVERIFY(mainEntry && mainEntry->isEnabled());
        mainEntry->trigger();
        // Activation is asynchronous, so QTRY_COMPARE polls until the active window changes.
        QTRY_COMPARE(QApplication::activeWindow(), &w.Window());

        importEntry->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), import);
        QCOMPARE(w.messages, QStringList());
    }

    void f1OpensTheTopicOfThePageInFront_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("topic");
        // Both the search page and the results page map to the same help topic.
        QTest::newRow("Ny") << "tshNew" << "activities.htm#Add";
        QTest::newRow("Ändra") << "tshEdit" << "activities.htm#Edit";
        QTest::newRow("Sök") << "tshSearch" << "activities.htm#Search";
        QTest::newRow("Sökresultat") << "tshResult" << "activities.htm#Search";
    }
    void f1OpensTheTopicOfThePageInFront()
    {
        QFETCH(QString, page);
        QFETCH(QString, topic);
        TMainWindow w;
        QVERIFY(w.Ready());
        // A saved run is needed so that the "Ändra" page can be shown.
        w.SaveRun();
        // The status text clears only after the save finishes.
        QTRY_COMPARE(w.Window().StatusText(), QString());
        QCOMPARE(w.messages, QStringList());
        w.ShowPage(qPrintable(page));
        // Changing the page can move focus; F1 must reach the main window, so it is made active
        // again first.
        QVERIFY(w.Reactivated());
        QTest::keyClick(&w.Window(), Qt::Key_F1);
        QVERIFY(helpWindow() && helpWindow()->isVisible());
        QCOMPARE(shownPage(), topic);
        QCOMPARE(w.messages, QStringList());
    }

    void helpFromNyFollowsALinkAndGoesBack()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        w.ShowPage("tshNew");
        w.Action("mnuiIntHelp")->trigger();
        QCOMPARE(shownPage(), QStringLiteral("activities.htm#Add"));
        QVERIFY(QTest::qWaitForWindowActive(helpWindow()));

        // The link to the pulse intervals in the part about new activities.
        QTextBrowser *browser = helpWindow()->Browser();
        // Finds the text of the link inside the new-activity section.
        QTextCursor link = browser->document()->find(QStringLiteral("se Pulsintervall"));
        QVERIFY(!link.isNull());
        QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("pulse.htm#Select"));
        QTextCursor inside(browser->document());
        // Three characters into the link, so the click lands on the link text rather than its
        // edge.
        inside.setPosition(link.selectionStart() + 3);
        browser->setTextCursor(inside);
        browser->ensureCursorVisible();
        // Clicks 2 pixels to the right of the cursor rectangle's centre, inside the link's
        // characters.
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(inside).center() + QPoint(2, 0));
        QTRY_COMPARE(shownPage(), QStringLiteral("pulse.htm#Select"));

        auto *tobar = helpWindow()->findChild<QToolBar *>(QStringLiteral("tobarHelp"));
        // widgetForAction returns the toolbar button that shows the back action, so this clicks
        // that button just as a user would.
        QTest::mouseClick(tobar->widgetForAction(helpWindow()->findChild<QAction *>(QStringLiteral("tbtnBack"))), Qt::LeftButton);
        QCOMPARE(shownPage(), QStringLiteral("activities.htm#Add"));
        QTest::mouseClick(tobar->widgetForAction(helpWindow()->findChild<QAction *>(QStringLiteral("tbtnForward"))),
                          Qt::LeftButton);
        QCOMPARE(shownPage(), QStringLiteral("pulse.htm#Select"));
    }

    void aboutBoxFromTheHelpMenu()
    {
        TMainWindow w;
        QVERIFY(w.Ready());
        QString caption, name, version;
        // The About box is not a "frmMessage", so it reaches this handler, which reads its labels
        // and then closes it.
        w.other = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmAbout"))
                return;
            caption = window->windowTitle();
            name = window->findChild<QLabel *>(QStringLiteral("lblAppName"))->text();
            version = window->findChild<QLabel *>(QStringLiteral("lblAppVersion"))->text();
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        };
        w.Action("mnuiAbout")->trigger();
        QCOMPARE(caption, QStringLiteral("Om Ternvall"));
        QCOMPARE(name, QStringLiteral("Ternvall"));
        QCOMPARE(version, QStringLiteral("Version 2.3.0"));
    }

    // "&Banbeskrivningar..." (Ctrl+4, first in its menu, and the tool
    // button) makes the course window once, keeps it and shows it; the
    // window leaves the window menu with the main window.
    void courseWindowFromTheMenuAndTheToolBar()
    {
        // The QPointer becomes null once the course window is deleted, which the check after the
        // block depends on.
        QPointer<QWidget> course;
        {
            TMainWindow w;
            QVERIFY(w.Ready());
            QMenu *courses = w.Menu("mnuCourses");
            QVERIFY(courses);
            QCOMPARE(courses->actions().first()->objectName(), QStringLiteral("mnuiCoursesEdit"));
            QCOMPARE(courses->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_4));
            QTest::keyClick(&w.Window(), Qt::Key_4, Qt::ControlModifier);
            course = CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse"));
            QVERIFY(course && course->isVisible());
            // Its parent is the main window, so the course window is destroyed along with it.
            QCOMPARE(course->parentWidget(), &w.Window());
            QVERIFY(w.Menu("mnuiWindow")->findChild<QAction *>(QStringLiteral("mnuiCourseWindow"))->isEnabled());
            // Closing only hides the window; the button must bring back the same object.
            course->close();
            auto *button = w.Child<QToolButton>("tbtnCourse");
            QCOMPARE(button->toolTip(), QStringLiteral("Lägg till, ändra och ta bort banbeskrivningar"));
            QCOMPARE(button->parentWidget(), w.Child<QToolBar>("tobarShow"));
            button->click();
            QCOMPARE(CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse")), course.data());
            QVERIFY(course->isVisible());
            QCOMPARE(w.messages, QStringList());
        }
        // The main window has been destroyed at the end of the block, and the course window with
        // it.
        QVERIFY(!course);
        QVERIFY(!CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse")));
    }

    void mainWindowLeavesTheWindowMenuWhenDestroyed()
    {
        QPointer<TfrmMain> window;
        {
            TMainWindow w;
            QVERIFY(w.Ready());
            window = &w.Window();
            QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));
        }
        // No window remains registered once the main window, the last one, has been destroyed.
        QCOMPARE(CorvaleForms().WindowsMenus().Count(), 0);
        QVERIFY(!CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmMain")));
    }
};

// Creates the application object that the windows need and runs every private slot as a test.
QTEST_MAIN(tst_MainMenus)
#include "tst_MainMenus.moc"
