// The services of the windows: the "&Fönster" menu with its entries,
// shortcuts and enabling walk, the "&Hjälp" menu, the faults of their
// callers, the help pages with every topic, the help window, the start help
// once per installation, F1 in the dialogs and the shared dialogs.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/About.h"
#include "app/CorvaleApp.h"
#include "app/CorvaleForms.h"
#include "app/DbSelect.h"
#include "app/HelpWindow.h"
#include "app/QtTexts.h"
#include "export/GenReport.h"
#include "export/PrintTtl.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/Exceptions.h"
#include "foundation/Find.h"
#include "foundation/GenericName.h"
#include "foundation/SettingsFiles.h"
#include "foundation/Sorting.h"
#include "reference/ChooseCourse.h"
#include "reference/Pulse.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
// The program folder that tests pass as the app path, taken from a macro given at compile time;
// the help pages are expected in its "help" subfolder, which is what helpDir spells out for
// comparisons with THelp::PagePath.
const QString appDataDir = QStringLiteral(TERNVALL_APP_DATA_DIR);
const QString helpDir = appDataDir + QStringLiteral("/help");

// The windows of the window menu in menu order with the entries that lead
// to them and the shortcuts those have outside the main window.
struct TExpectedEntry
{
    QString window;
    // Text of the entry in "&Fönster", mnemonic ampersand included, compared as QAction::text()
    // returns it.
    QString caption;
    // Object name of the entry's QAction, which entryOf looks up with findChild.
    QString entry;
    // Portable text of the entry's shortcut, as in "Ctrl+2"; empty for the two import windows,
    // which get none in any menu.
    QString shortcut;
};
// Order matters: windowMenuHasTheOtherWindows expects a window's menu to list these entries in
// this order with its own left out, and callerFaultsRaiseTheirIds registers every row and then one
// window more to reach fault 06.
const QList<TExpectedEntry> menuWindows = {
    {QStringLiteral("frmMain"), QStringLiteral("&Huvuddialogen"), QStringLiteral("mnuiMainWindow"), QStringLiteral("Ctrl+1")},
    {QStringLiteral("frmRecords"), QStringLiteral("&Personbästadialogen"), QStringLiteral("mnuiRecordsWindow"), QStringLiteral("Ctrl+2")},
    {QStringLiteral("frmSummary"), QStringLiteral("&Summeringsdialogen"), QStringLiteral("mnuiSummaryWindow"), QStringLiteral("Ctrl+3")},
    {QStringLiteral("frmCourse"), QStringLiteral("&Banbeskrivningsdialogen"), QStringLiteral("mnuiCourseWindow"), QStringLiteral("Ctrl+4")},
    {QStringLiteral("frmFrequency"), QStringLiteral("&Aktivitetsfrekvensdialogen"), QStringLiteral("mnuiFrequencyWindow"),
     QStringLiteral("Ctrl+5")},
    {QStringLiteral("frmReport"), QStringLiteral("&Rapportdialogen"), QStringLiteral("mnuiReportWindow"), QStringLiteral("Ctrl+6")},
    {QStringLiteral("frmCalendar"), QStringLiteral("&Kalenderdialogen"), QStringLiteral("mnuiCalendarWindow"), QStringLiteral("Ctrl+7")},
    {QStringLiteral("frmReplay"), QStringLiteral("&Uppspelningsdialogen"), QStringLiteral("mnuiReplayWindow"), QStringLiteral("Ctrl+8")},
    {QStringLiteral("frmObjectives"), QStringLiteral("&Målsättningsdialogen"), QStringLiteral("mnuiObjectivesWindow"),
     QStringLiteral("Ctrl+9")},
    {QStringLiteral("frmWatchImport"), QStringLiteral("&Importera från klocka"), QStringLiteral("mnuiWatchImportWindow"), QString()},
    {QStringLiteral("frmTextImport"), QStringLiteral("Importera från &textfil"), QStringLiteral("mnuiTextImportWindow"), QString()},
};

// The topic table of the program's help, topic number = position.
const QStringList topicTable = {
    "introduction.htm", "activities.htm", "activities.htm#Add", "activities.htm#Search", "activities.htm#Edit",
    "activities.htm#Delete", "activities.htm#Clear", "activities.htm#Copy", "activities.htm#Couple",
    "activities.htm#Decouple", "activities.htm#View", "activities.htm#Find", "activities.htm#Sort",
    "activities.htm#Print", "activities.htm#Quit", "courses.htm", "courses.htm#Add", "courses.htm#Search",
    "courses.htm#Edit", "courses.htm#Delete", "courses.htm#Clear", "courses.htm#Find", "courses.htm#Sort",
    "courses.htm#Print", "columns.htm", "columns.htm#Add", "columns.htm#Edit", "columns.htm#Delete",
    "columns.htm#Change", "columns.htm#Workout", "columns.htm#Choose", "workoutprogram.htm",
    "workoutprogram.htm#Exercise", "workoutprogram.htm#Program", "personal.htm", "personal.htm#TDT",
    "personal.htm#Workout", "personal.htm#Sort", "personal.htm#Print", "summary.htm", "summary.htm#Search",
    "summary.htm#Sort", "summary.htm#Print", "frequency.htm", "frequency.htm#Zoom", "frequency.htm#Print",
    "chart.htm", "chart.htm#Zoom", "chart.htm#Print", "calendar.htm", "replay.htm", "replay.htm#Control",
    "replay.htm#Course", "replay.htm#Track", "replay.htm#Pause", "replay.htm#Time", "replay.htm#Zoom",
    "replay.htm#Info", "objectives.htm", "objectives.htm#Create", "objectives.htm#Edit", "objectives.htm#Rename",
    "objectives.htm#Delete", "objectives.htm#Monitor", "pulse.htm", "pulse.htm#Create", "pulse.htm#Edit",
    "pulse.htm#Delete", "export.htm", "user.htm", "settings.htm", "settings.htm#Activity", "settings.htm#Summary",
    "settings.htm#Personal", "settings.htm#Names", "about.htm", "watchimport.htm", "textimport.htm",
};

// A window with a menu bar, standing in for one of the menu's windows.
std::unique_ptr<QMainWindow> makeWindow(const QString &name)
{
    // The one "&Arkiv" menu gives the bar a known first item, so tests can check that "&Fönster"
    // or "&Hjälp" is appended after it and that removal leaves exactly one action.
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(name);
    window->menuBar()->addMenu(QStringLiteral("&Arkiv"));
    return window;
}

// A window registered in the window menu for the length of a scope.
class TRegistered
{
public:
    // Registration happens in the constructor, so the window counts in CorvaleForms' registry for
    // exactly as long as this object lives.
    explicit TRegistered(const QString &name) : m_window(makeWindow(name))
    {
        CorvaleForms().AddWindowMenu(m_window.get(), m_window->menuBar());
    }
    ~TRegistered()
    {
        // RemoveWindowMenu raises WindowsMenu 07 for a window that is not registered, so the
        // destructor checks first and does nothing for a window a test has already taken out.
        TCorvaleForms &forms = CorvaleForms();
        if (!forms.WindowsMenus().IsRegistered(m_window.get()))
            return;
        try {
            forms.RemoveWindowMenu(m_window.get(), m_window->menuBar());
        } catch (const EException &) {
            // A test that took the menu away; the window is unregistered.
        }
    }
    // Pointer-like access lets tests write (*p)->show() on a std::unique_ptr<TRegistered> and pass
    // the window to the helpers.
    QMainWindow &operator*() const { return *m_window; }
    QMainWindow *operator->() const { return m_window.get(); }
    QMainWindow *get() const { return m_window.get(); }

private:
    // Members are destroyed after the destructor body, so the window still exists while it is
    // deregistered.
    std::unique_ptr<QMainWindow> m_window;
};

QMenu *windowMenu(QMainWindow &window)
{
    // Found by object name; returns null once RemoveWindowMenu has taken the menu off, which
    // windowMenuHasTheOtherWindows checks.
    return MenuOfMenuBar(window.menuBar(), QStringLiteral("mnuiWindow"));
}

QAction *entryOf(QMainWindow &window, const QString &entryName)
{
    QMenu *menu = windowMenu(window);
    // A missing menu gives null instead of a dereference of null; findChild also searches deeper
    // children, so the entry is found by name wherever it sits under the menu.
    return menu ? menu->findChild<QAction *>(entryName) : nullptr;
}

// The message of the program fault a step raises; empty when none.
QString faultOf(const std::function<void()> &step)
{
    // Only EException is caught and turned into its message; any other exception leaves the helper
    // and fails the test. No fault gives the empty QString that rows without a fault compare with.
    try {
        step();
    } catch (const EException &e) {
        return e.Message();
    }
    return QString();
}

// The page as the help window sees it.
std::unique_ptr<QTextDocument> loadPage(const QString &path)
{
    // A page that cannot be opened gives null, which the tests treat as a missing page; otherwise
    // the bytes are read as UTF-8 and parsed as HTML by QTextDocument.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(QString::fromUtf8(file.readAll()));
    return document;
}

QStringList anchorsOf(const QTextDocument &document)
{
    QStringList anchors;
    // Walks every block and every fragment in it, collecting the anchor names set on the character
    // formats; duplicates are kept, since the result is only searched.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            anchors += it.fragment().charFormat().anchorNames();
    }
    return anchors;
}

QStringList linksOf(const QTextDocument &document)
{
    QStringList links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            // Collects the href of every linked fragment once, in order of first appearance;
            // fragments that are not links have an empty href and are skipped.
            if (!href.isEmpty() && !links.contains(href))
                links.append(href);
        }
    }
    return links;
}

// The page file and anchor of the address the help window shows.
QString shownPage(const TfrmHelp *help)
{
    // No help window yet gives an empty string, so comparisons fail plainly instead of crashing.
    if (!help)
        return QString();
    const QUrl source = help->Source();
    const QString file = QFileInfo(source.toLocalFile()).fileName();
    // Only the file name is kept, so a source of ".../help/activities.htm#Quit" gives
    // "activities.htm#Quit", the same form as the topic table.
    return source.hasFragment() ? file + QLatin1Char('#') + source.fragment() : file;
}

TfrmHelp *helpWindow()
{
    // May be null before any help was shown, which is why the checks read "!helpWindow() || ...".
    return CorvaleForms().HelpWindow();
}

void hideHelp()
{
    // Only hides: the window stays with CorvaleForms and is reused, so a later test starts with
    // the help hidden, not destroyed.
    if (TfrmHelp *help = helpWindow())
        help->hide();
}

// Shared counter giving each application object its own connection name.
QAtomicInt serial;

TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    // Two TCorvaleApp objects can live at once (sharedDialogsLiveAsLongAsTheirOwners opens a
    // second diary inside the first), so names must differ: "tst_CorvaleForms-0", then
    // "tst_CorvaleForms-1", and so on.
    result.connectionName = QStringLiteral("tst_CorvaleForms-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

// An installation with user 1's diary whose program folder is `appPath`.
bool install(const TTestFolders &folders, const QString &appPath)
{
    // Creates user 1's diary file in the test data folder from the schema file named at compile
    // time, before the settings point the program at that folder.
    DiaryDatabase::Create(folders.DataFolder() + QStringLiteral("/Corvale1.gdb"), QStringLiteral(TERNVALL_SCHEMA_FILE));
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    // The about box reads this value back as "Version 2.3.0".
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    // The location is stored with a trailing slash after the folder.
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    // The folder THelp takes its pages from; an empty temporary folder here makes every help page
    // missing.
    machine->setValue(QStringLiteral("AppPath"), appPath);
    // Always true, so that the call can initialise TOpenDiary::m_installed in the member
    // initialiser list.
    return true;
}

QVariant machineValue(const QString &key)
{
    // Opens the machine store anew for each read, e.g. to check that ShowHelpAtStartup became "0".
    return SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->value(key);
}

// Records the texts of the message boxes and answers them with OK; hands
// every other modal window to `other`.
struct TBoxes
{
    // Texts in the order the boxes appeared; tests compare the whole list, so an unexpected box
    // fails them.
    QStringList messages;
    std::function<void(QWidget *)> other;
    // Called for each modal window that appears: message boxes and the program's own "frmMessage"
    // window are recorded and closed with OK, any other window goes to `other` if one is set.
    TModalWatcher watcher{[this](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window)) {
            // The guard's box for a program fault.
            messages.append(box->text());
            box->accept();
        } else if (window->objectName() == QLatin1String("frmMessage")) {
            // The program's message window keeps its text in "moText" and closes with "btnOK".
            messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        } else if (other) {
            other(window);
        }
    }};
};

// The application object with user 1's diary open and the help window as
// its viewer.
class TOpenDiary
{
public:
    // Members initialise in declaration order: the test folders first, then install writes the
    // settings, then the application object is built on them.
    explicit TOpenDiary(const QString &appPath = appDataDir)
        : m_installed(install(m_folders, appPath)), m_app(options())
    {
        // The viewer must be set before OpenDatabase, since opening a diary may show the start
        // help.
        m_app.GetHelp().SetViewer(&CorvaleForms());
        m_app.OpenDatabase();
    }
    // Hiding the help here keeps a window shown by the dialog tests out of the following test.
    ~TOpenDiary() { hideHelp(); }

    // Ready only when the installation was written and opening the diary left the application in
    // the Open state.
    bool Ready() const { return m_installed && m_app.State() == TCorvaleApp::TState::Open; }
    TCorvaleApp &App() { return m_app; }
    const TTestFolders &Folders() const { return m_folders; }

private:
    TTestFolders m_folders;
    bool m_installed = false;
    TCorvaleApp m_app;
};
}

class tst_CorvaleForms : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; processing events lets the hide and anything the test queued
    // take effect before the next test.
    void cleanup()
    {
        hideHelp();
        QCoreApplication::processEvents();
    }

    // ---------------------------------------------------------------------
    // The window menu

    void windowMenuHasTheOtherWindows_data()
    {
        // One row per window of the table, named by its object name, carrying the index into
        // menuWindows.
        QTest::addColumn<int>("window");
        for (int i = 0; i < menuWindows.size(); ++i)
            QTest::newRow(qPrintable(menuWindows.at(i).window)) << i;
    }
    void windowMenuHasTheOtherWindows()
    {
        QFETCH(int, window);
        const QString name = menuWindows.at(window).window;
        // Registered by hand and removed at the end, so the test can check the menu bar before and
        // after.
        auto form = makeWindow(name);
        TCorvaleForms &forms = CorvaleForms();
        forms.AddWindowMenu(form.get(), form->menuBar());

        // "&Fönster" is appended to the menu bar.
        const auto items = form->menuBar()->actions();
        // Two items: the "&Arkiv" from makeWindow and the appended "&Fönster".
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.last()->text(), QStringLiteral("&Fönster"));
        QCOMPARE(items.last()->menu(), windowMenu(*form));

        QStringList captions, names, shortcuts;
        for (QAction *entry : windowMenu(*form)->actions()) {
            captions.append(entry->text());
            names.append(entry->objectName());
            // Portable text compares the same on every platform, e.g. "Ctrl+2" also where Ctrl is
            // shown differently.
            shortcuts.append(entry->shortcut().toString(QKeySequence::PortableText));
        }
        QStringList expectedCaptions, expectedNames, expectedShortcuts;
        for (int i = 0; i < menuWindows.size(); ++i) {
            // A window's menu leaves out its own entry, so it holds one entry fewer than the
            // table.
            if (i == window)
                continue;
            expectedCaptions.append(menuWindows.at(i).caption);
            expectedNames.append(menuWindows.at(i).entry);
            // The main window's own menus use Ctrl+digit.
            expectedShortcuts.append(name == QLatin1String("frmMain") ? QString() : menuWindows.at(i).shortcut);
        }
        QCOMPARE(captions, expectedCaptions);
        QCOMPARE(names, expectedNames);
        QCOMPARE(shortcuts, expectedShortcuts);

        // After removal the bar is back to "&Arkiv" alone and the registry is empty, since this
        // form was the only window registered.
        forms.RemoveWindowMenu(form.get(), form->menuBar());
        QVERIFY(!windowMenu(*form));
        QCOMPARE(form->menuBar()->actions().size(), 1);
        QCOMPARE(forms.WindowsMenus().Count(), 0);
    }

    // The walk of UpdateWindowMenus: an entry is enabled when its window is
    // registered and visible; a window's "&Fönster" when any entry seen so
    // far in the walk is, also in an earlier window's menu.
    void updateWalksInRegistrationOrder_data()
    {
        // Each row registers the windows in `order`, shows those in `visible` and lists, in walk
        // order, the entries and the "&Fönster" menus expected enabled after UpdateWindowMenus.
        QTest::addColumn<QStringList>("order");    // registration order
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("enabledEntries"); // window/entry
        QTest::addColumn<QStringList>("enabledMenus");

        // One window has no other window's entry enabled, so neither entry nor menu is enabled.
        QTest::newRow("only the main window")
            << QStringList{"frmMain"} << QStringList{"frmMain"} << QStringList{} << QStringList{};
        QTest::newRow("main and summary open")
            << QStringList{"frmMain", "frmSummary"} << QStringList{"frmMain", "frmSummary"}
            << QStringList{"frmMain/mnuiSummaryWindow", "frmSummary/mnuiMainWindow"}
            << QStringList{"frmMain", "frmSummary"};
        // Summary hidden: main's entry to it is disabled and main's menu, walked first, has seen
        // no enabled entry; summary's entry to the shown main is enabled, and so is its menu.
        QTest::newRow("summary hidden")
            << QStringList{"frmMain", "frmSummary"} << QStringList{"frmMain"}
            << QStringList{"frmSummary/mnuiMainWindow"} << QStringList{"frmSummary"};
        // The hidden courses window's menu comes first and sees the summary:
        // from then on every later menu is enabled, even one whose own
        // entries are all disabled.
        QTest::newRow("an earlier menu enables the later ones")
            << QStringList{"frmCourse", "frmSummary"} << QStringList{"frmSummary"}
            << QStringList{"frmCourse/mnuiSummaryWindow"} << QStringList{"frmCourse", "frmSummary"};
        // Summary, walked first, has only disabled entries, since the courses window is registered
        // but hidden; the courses window's entry to the shown summary then enables its own menu
        // only.
        QTest::newRow("a later menu does not enable the earlier ones")
            << QStringList{"frmSummary", "frmCourse"} << QStringList{"frmSummary"}
            << QStringList{"frmCourse/mnuiSummaryWindow"} << QStringList{"frmCourse"};
    }
    void updateWalksInRegistrationOrder()
    {
        QFETCH(QStringList, order);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, enabledEntries);
        QFETCH(QStringList, enabledMenus);
        TCorvaleForms &forms = CorvaleForms();
        // TRegistered can be neither copied nor moved, so the vector holds pointers; leaving the
        // test destroys them and deregisters every window.
        std::vector<std::unique_ptr<TRegistered>> windows;
        for (const QString &name : order) {
            windows.push_back(std::make_unique<TRegistered>(name));
            // Windows are shown before the walk, which reads their visibility.
            if (visible.contains(name))
                (*windows.back())->show();
        }
        // Enabling is only worked out on this call; registering or showing alone is not relied on.
        forms.UpdateWindowMenus();

        QStringList entries, menus;
        for (auto &window : windows) {
            QMenu *menu = windowMenu(**window);
            // The menu's own action is the "&Fönster" title on the bar, whose enabled state the
            // rows list under enabledMenus.
            if (menu->menuAction()->isEnabled())
                menus.append((*window)->objectName());
            for (QAction *entry : menu->actions()) {
                if (entry->isEnabled())
                    entries.append((*window)->objectName() + QLatin1Char('/') + entry->objectName());
            }
        }
        QCOMPARE(entries, enabledEntries);
        QCOMPARE(menus, enabledMenus);
    }

    void entryBringsItsWindowToTheFront()
    {
        TCorvaleForms &forms = CorvaleForms();
        TRegistered main(QStringLiteral("frmMain"));
        TRegistered summary(QStringLiteral("frmSummary"));
        main->show();
        summary->show();
        forms.UpdateWindowMenus();
        // The summary window was shown last and should become active, so the key click below
        // reaches its shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(summary.get()));

        // Ctrl+1 in the summary window: the main window comes to the front.
        QTest::keyClick(summary.get(), Qt::Key_1, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        // The main window's entries carry no shortcut: Ctrl+3 does nothing.
        QTest::keyClick(main.get(), Qt::Key_3, Qt::ControlModifier);
        // The short wait gives a shortcut time to act, had the main window's entry one.
        QTest::qWait(50);
        QVERIFY(main->isActiveWindow());
        // Triggering the action directly bypasses the missing shortcut.
        entryOf(*main, QStringLiteral("mnuiSummaryWindow"))->trigger();
        QVERIFY(QTest::qWaitForWindowActive(summary.get()));

        // An entry whose window is hidden is a fault of the enabling; the
        // guard shows it.
        summary->hide();
        // UpdateWindowMenus is not called after the hide, so the entry is still enabled and can be
        // triggered; TBoxes catches the box the guard shows for the fault.
        TBoxes boxes;
        entryOf(*main, QStringLiteral("mnuiSummaryWindow"))->trigger();
        QCOMPARE(boxes.messages, QStringList{QStringLiteral("WindowsMenu 08.")});
        // An entry of a window that is not registered stays disabled.
        QVERIFY(!entryOf(*main, QStringLiteral("mnuiCourseWindow"))->isEnabled());
    }

    // Every fault of a caller raises its id.
    void callerFaultsRaiseTheirIds_data()
    {
        // Numbers pick the step below: 1 to 7 are faults of the window menu, 11 to 13 of the help
        // menu, 21 and 22 of help topics.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("add without form") << 1 << "WindowsMenu 01";
        QTest::newRow("add without menu") << 2 << "WindowsMenu 02";
        QTest::newRow("remove without form") << 3 << "WindowsMenu 03";
        QTest::newRow("remove without menu") << 4 << "WindowsMenu 04";
        QTest::newRow("remove without window menu") << 5 << "WindowsMenu 05";
        QTest::newRow("one window more than the menu has") << 6 << "WindowsMenu 06";
        QTest::newRow("remove unregistered") << 7 << "WindowsMenu 07";
        QTest::newRow("help without form") << 11 << "HelpMenu 01";
        QTest::newRow("help without menu") << 12 << "HelpMenu 02";
        QTest::newRow("remove missing help") << 13 << "HelpMenu 03";
        QTest::newRow("topic below the table") << 21 << "CorvaleHelp 01. Invalid help topic: -1";
        QTest::newRow("topic beyond the table") << 22 << "CorvaleHelp 01. Invalid help topic: 78";
    }
    void callerFaultsRaiseTheirIds()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        TCorvaleForms &forms = CorvaleForms();
        auto form = makeWindow(QStringLiteral("frmMain"));
        QMenuBar *menu = form->menuBar();
        // Filled only for fault 6; its size is the registry count expected after the step.
        std::vector<std::unique_ptr<TRegistered>> others;
        // A bare THelp suffices, since the topic range is checked before any page or viewer is
        // needed.
        THelp help;
        std::function<void()> step;
        switch (fault) {
        case 1: step = [&] { forms.AddWindowMenu(nullptr, menu); }; break;
        case 2: step = [&] { forms.AddWindowMenu(form.get(), nullptr); }; break;
        case 3: step = [&] { forms.RemoveWindowMenu(nullptr, menu); }; break;
        case 4: step = [&] { forms.RemoveWindowMenu(form.get(), nullptr); }; break;
        case 5:
            // The form is registered and then its window menu is deleted, so the removal finds no
            // "mnuiWindow"; the check at the end shows that the window ends unregistered also
            // after this fault.
            forms.AddWindowMenu(form.get(), menu);
            delete windowMenu(*form);
            step = [&] { forms.RemoveWindowMenu(form.get(), menu); };
            break;
        case 6:
            // Every window of the table is registered, so the form is one more window than the
            // menu has entries for.
            for (int i = 0; i < menuWindows.size(); ++i)
                others.push_back(std::make_unique<TRegistered>(menuWindows.at(i).window));
            step = [&] { forms.AddWindowMenu(form.get(), menu); };
            break;
        // The form was never registered.
        case 7: step = [&] { forms.RemoveWindowMenu(form.get(), menu); }; break;
        case 11: step = [&] { forms.AddHelpMenu(nullptr, menu); }; break;
        case 12: step = [&] { forms.AddHelpMenu(form.get(), nullptr); }; break;
        // No help menu was ever added to this bar.
        case 13: step = [&] { forms.RemoveHelpMenu(form.get(), menu); }; break;
        case 21: step = [&] { help.ShowHelp(-1); }; break;
        // The topic table has 78 entries, numbers 0 to 77, so -1 and 78 are the first numbers
        // outside it on each side.
        case 22: step = [&] { help.ShowHelp(78); }; break;
        }
        QCOMPARE(faultOf(step), message);
        // A refused registration registers nothing.
        QCOMPARE(forms.WindowsMenus().Count(), int(others.size()));
        QCOMPARE(forms.WindowsMenus().IsRegistered(form.get()), false);
    }

    void helpMenuHasTheHelpEntry()
    {
        TCorvaleForms &forms = CorvaleForms();
        auto form = makeWindow(QStringLiteral("frmSummary"));
        // AddHelpMenu returns the entry it made, which is checked against the menu's only action.
        QAction *entry = forms.AddHelpMenu(form.get(), form->menuBar());
        QMenu *help = MenuOfMenuBar(form->menuBar(), QStringLiteral("mnuiHelp"));
        QVERIFY(help);
        QCOMPARE(form->menuBar()->actions().last()->text(), QStringLiteral("&Hjälp"));
        QCOMPARE(help->actions(), QList<QAction *>{entry});
        QCOMPARE(entry->objectName(), QStringLiteral("mnuiIntHelp"));
        QCOMPARE(entry->text(), QStringLiteral("H&jälp..."));
        // The entry carries F1, the same key the dialogs answer with their own topic.
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::Key_F1));
        forms.RemoveHelpMenu(form.get(), form->menuBar());
        QVERIFY(!MenuOfMenuBar(form->menuBar(), QStringLiteral("mnuiHelp")));
    }

    // Windows destroyed while the program ends leave the menus alone and
    // raise nothing; once the event loop runs again, the menus are kept up.
    void menusAreLeftAloneWhileTheProgramEnds()
    {
        TCorvaleForms &forms = CorvaleForms();
        auto form = makeWindow(QStringLiteral("frmSummary"));
        forms.AddWindowMenu(form.get(), form->menuBar());
        // A QPointer, so the check below can tell whether the window menu was deleted while the
        // program ended.
        QPointer<QMenu> menu = windowMenu(*form);

        // The exit is posted, so exec returns as soon as the loop starts; after that Terminating
        // reports true.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QVERIFY(forms.Terminating());
        // Neither a missing "&Hjälp" nor the "&Fönster" that is not touched
        // raises anything.
        QCOMPARE(faultOf([&] { forms.RemoveHelpMenu(form.get(), form->menuBar()); }), QString());
        // The menu is left on the window while the registry is still emptied.
        QCOMPARE(faultOf([&] { forms.RemoveWindowMenu(form.get(), form->menuBar()); }), QString());
        QVERIFY(menu);
        QCOMPARE(forms.WindowsMenus().Count(), 0);

        // QTRY_VERIFY runs the event loop until Terminating is cleared again, after which faults
        // are raised as usual.
        QTRY_VERIFY(!forms.Terminating());
        QCOMPARE(faultOf([&] { forms.RemoveHelpMenu(form.get(), form->menuBar()); }), QStringLiteral("HelpMenu 03"));
    }

    // ---------------------------------------------------------------------
    // Help pages

    void everyTopicHasItsPageAndAnchor_data()
    {
        // One row per topic, named by number and table entry, such as "14 activities.htm#Quit".
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("page");
        for (int topic = 0; topic < topicTable.size(); ++topic)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(topic).arg(topicTable.at(topic)))) << topic
                                                                                                     << topicTable.at(topic);
    }
    void everyTopicHasItsPageAndAnchor()
    {
        QFETCH(int, topic);
        QFETCH(QString, page);
        QCOMPARE(CorvaleHelp::TopicPage(topic), page);

        // The build has installed the page where the program looks for it.
        THelp help;
        // Given without a trailing slash here and with one in missingPageIsTold; both give a
        // single slash before "help".
        help.SetAppPath(appDataDir);
        const QString path = help.PagePath(topic);
        // The anchor is dropped to get the file: "activities.htm#Add" gives "activities.htm".
        QCOMPARE(path, helpDir + QLatin1Char('/') + page.section(QLatin1Char('#'), 0, 0));
        const auto document = loadPage(path);
        QVERIFY2(document, qPrintable(path));
        // Every page must carry a non-empty HTML title.
        QVERIFY(!document->metaInformation(QTextDocument::DocumentTitle).isEmpty());
        // section(…, 1) is empty when there is no '#', so topics that name a whole page skip the
        // anchor check.
        const QString anchor = page.section(QLatin1Char('#'), 1);
        if (!anchor.isEmpty())
            QVERIFY2(anchorsOf(*document).contains(anchor), qPrintable(page));
    }

    // A link that leads nowhere is a fault of the page.
    void everyLinkOfThePagesLeadsToAPageAndAnchor()
    {
        // 19 pages, the same count the contents tree of the help window shows at its top level.
        const QStringList pages = CorvaleHelp::PageFiles();
        QCOMPARE(pages.size(), 19);
        QStringList broken;
        for (const QString &page : pages) {
            const auto document = loadPage(helpDir + QLatin1Char('/') + page);
            QVERIFY2(document, qPrintable(page));
            for (const QString &link : linksOf(*document)) {
                const QString file = link.section(QLatin1Char('#'), 0, 0);
                const QString anchor = link.section(QLatin1Char('#'), 1);
                // A link whose file part is empty, such as "#Sort", points into the page it sits
                // on, so that page is loaded as the target.
                const auto target = file.isEmpty() ? loadPage(helpDir + QLatin1Char('/') + page)
                                                   : loadPage(helpDir + QLatin1Char('/') + file);
                // Both a missing target page and a missing anchor count; all broken links are
                // gathered so that one failure names every one.
                if (!target || (!anchor.isEmpty() && !anchorsOf(*target).contains(anchor)))
                    broken.append(page + QStringLiteral(" -> ") + link);
            }
        }
        QCOMPARE(broken, QStringList());
    }

    void missingPageIsTold()
    {
        // The temporary folder has no "help" subfolder, so every page is missing.
        QTemporaryDir empty;
        THelp help;
        help.SetAppPath(empty.path() + QLatin1Char('/'));
        help.SetViewer(&CorvaleForms());
        TBoxes boxes;
        // Topic 2 is "activities.htm#Add"; the message names only the file, without the anchor.
        help.ShowHelp(2);
        QCOMPARE(boxes.messages,
                 QStringList{QStringLiteral("Hjälpfilen finns inte på denna plats: ") + empty.path() + QStringLiteral("/help/activities.htm")});
        // No help window shows for a missing page, whether or not one was made earlier.
        QVERIFY(!helpWindow() || !helpWindow()->isVisible());

        // An empty program folder looks at the root.
        help.SetAppPath(QString());
        QCOMPARE(help.PagePath(69), QStringLiteral("/help/user.htm"));
    }

    void withoutViewerTheHelpIsOnlyLogged()
    {
        // No viewer is set on this THelp.
        THelp help;
        help.SetAppPath(appDataDir);
        // The warning must be emitted; ignoreMessage also keeps it out of the test log.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(CorvaleHelp::ViewerMissingText));
        TBoxes boxes;
        help.ShowHelp(0);
        // Shown counts the modal windows that appeared: none, since the help is only logged.
        QCOMPARE(boxes.watcher.Shown(), 0);
    }

    // ---------------------------------------------------------------------
    // The help window

    void helpWindowShowsTheTopicAndFollowsLinks()
    {
        THelp help;
        help.SetAppPath(appDataDir);
        help.SetViewer(&CorvaleForms());
        // Topic 14 is "activities.htm#Quit", the last section of the activities page.
        help.ShowHelp(14);
        TfrmHelp *window = helpWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(shownPage(window), QStringLiteral("activities.htm#Quit"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Ternvall hjälp - Aktiviteter"));
        // The last section of a long page: scrolled down to its heading.
        QTextBrowser *browser = window->Browser();
        QVERIFY(browser->verticalScrollBar()->value() > 0);

        // A click on the link to "Registrera en ny aktivitet".
        help.ShowHelp(64);
        QTextCursor link = browser->document()->find(QStringLiteral("Registrera en ny aktivitet"));
        QVERIFY(!link.isNull());
        QCOMPARE(link.charFormat().anchorHref(), QStringLiteral("activities.htm#Add"));
        QTextCursor inside(browser->document());
        // The cursor is placed three characters into the link text so that the click lands on the
        // link, not on its edge.
        inside.setPosition(link.selectionStart() + 3);
        browser->setTextCursor(inside);
        // Scrolls the link into view so that its cursor rectangle is a point in the viewport.
        browser->ensureCursorVisible();
        const QPoint point = browser->cursorRect(inside).center() + QPoint(2, 0);
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
        // QTRY_COMPARE lets the event loop run while the browser follows the link.
        QTRY_COMPARE(shownPage(window), QStringLiteral("activities.htm#Add"));

        // Back and forward through the tool bar.
        auto *tobar = window->findChild<QToolBar *>(QStringLiteral("tobarHelp"));
        QAction *back = window->findChild<QAction *>(QStringLiteral("tbtnBack"));
        QAction *forward = window->findChild<QAction *>(QStringLiteral("tbtnForward"));
        // History now holds pulse.htm before activities.htm#Add, so only Back is enabled.
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        QTest::mouseClick(tobar->widgetForAction(back), Qt::LeftButton);
        QCOMPARE(shownPage(window), QStringLiteral("pulse.htm"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(tobar->widgetForAction(forward), Qt::LeftButton);
        QCOMPARE(shownPage(window), QStringLiteral("activities.htm#Add"));
        // Alt+Left goes back as the Back button does.
        QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(shownPage(window), QStringLiteral("pulse.htm"));
        // The contents button shows topic 0, "introduction.htm".
        QTest::mouseClick(tobar->widgetForAction(window->findChild<QAction *>(QStringLiteral("tbtnContents"))), Qt::LeftButton);
        QCOMPARE(shownPage(window), QStringLiteral("introduction.htm"));
    }

    void contentsListEveryPageWithItsSections()
    {
        THelp help;
        help.SetAppPath(appDataDir);
        help.SetViewer(&CorvaleForms());
        help.ShowHelp(0);
        QTreeWidget *contents = helpWindow()->Contents();
        QCOMPARE(contents->topLevelItemCount(), 19);
        QCOMPARE(contents->topLevelItem(0)->text(0), QStringLiteral("Välkommen till Ternvall"));
        QCOMPARE(contents->topLevelItem(1)->text(0), QStringLiteral("Aktiviteter"));
        QCOMPARE(contents->topLevelItem(16)->text(0), QStringLiteral("Om Ternvall"));
        // The activities page lists its sections, each leading to its anchor.
        QTreeWidgetItem *activities = contents->topLevelItem(1);
        // At least 13 sections; the test only needs the one named "Sortera listan".
        QVERIFY(activities->childCount() >= 13);
        QTreeWidgetItem *sort = nullptr;
        for (int i = 0; i < activities->childCount(); ++i) {
            if (activities->child(i)->text(0) == QLatin1String("Sortera listan"))
                sort = activities->child(i);
        }
        QVERIFY(sort);
        // Expanding and scrolling first makes the child's visual rectangle valid to click.
        contents->expandItem(activities);
        contents->scrollToItem(sort);
        QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(sort).center());
        QCOMPARE(shownPage(helpWindow()), QStringLiteral("activities.htm#Sort"));
        // The contents follow a page shown otherwise.
        help.ShowHelp(66);
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Ändra ett pulsintervall"));
    }

    // ---------------------------------------------------------------------
    // The start help

    void startHelpIsShownOncePerInstallation_data()
    {
        // One row with the pages in the program folder, one with an empty folder where they are
        // missing.
        QTest::addColumn<bool>("pages");
        QTest::newRow("help installed") << true;
        QTest::newRow("help missing") << false;
    }
    void startHelpIsShownOncePerInstallation()
    {
        QFETCH(bool, pages);
        QTemporaryDir empty;
        const QString appPath = pages ? appDataDir : empty.path();
        TTestFolders folders;
        install(folders, appPath);
        // Without this key the installation counts as new, so opening the diary shows the start
        // help.
        SettingsFiles::OpenStore(SettingsFiles::THive::Machine)->remove(QStringLiteral("ShowHelpAtStartup"));
        hideHelp();
        {
            TBoxes boxes;
            TCorvaleApp app(options());
            app.GetHelp().SetViewer(&CorvaleForms());
            app.OpenDatabase();
            QCOMPARE(app.State(), TCorvaleApp::TState::Open);
            if (pages) {
                QCOMPARE(boxes.messages, QStringList());
                QVERIFY(helpWindow()->isVisible());
                QCOMPARE(shownPage(helpWindow()), QStringLiteral("introduction.htm"));
            } else {
                QCOMPARE(boxes.messages, QStringList{QStringLiteral("Hjälpfilen finns inte på denna plats: ") + empty.path()
                                                     + QStringLiteral("/help/introduction.htm")});
            }
            // The key is set to "0" once the start help was tried, also when its page was missing.
            QCOMPARE(machineValue(QStringLiteral("ShowHelpAtStartup")).toString(), QStringLiteral("0"));
            // Another diary opened in the same run shows nothing.
            hideHelp();
            // Disconnecting and opening again in the same run must neither show the help nor add a
            // message.
            app.Disconnect();
            app.OpenDatabase();
            QCOMPARE(boxes.messages.size(), pages ? 0 : 1);
            QVERIFY(!helpWindow() || !helpWindow()->isVisible());
        }
        // Nor does the next start.
        TBoxes boxes;
        TCorvaleApp app(options());
        app.GetHelp().SetViewer(&CorvaleForms());
        app.OpenDatabase();
        QCOMPARE(boxes.watcher.Shown(), 0);
        QVERIFY(!helpWindow() || !helpWindow()->isVisible());
        QCOMPARE(machineValue(QStringLiteral("ShowHelpAtStartup")).toString(), QStringLiteral("0"));
    }

    // ---------------------------------------------------------------------
    // F1 and the help buttons of the dialogs

    void dialogsOpenTheirTopics_data()
    {
        QTest::addColumn<QString>("dialog");
        // True clicks the dialog's "btnHelp", false presses F1 in the dialog.
        QTest::addColumn<bool>("button"); // the "&Hjälp" button, else F1
        QTest::addColumn<QString>("page");
        QTest::newRow("user choice, F1") << "frmDbSelect" << false << "user.htm";
        QTest::newRow("user choice, button") << "frmDbSelect" << true << "user.htm";
        QTest::newRow("pulse intervals, F1") << "frmPulse" << false << "pulse.htm";
        QTest::newRow("pulse intervals, button") << "frmPulse" << true << "pulse.htm";
        QTest::newRow("course choice, F1") << "frmChooseCourse" << false << "activities.htm#Couple";
        QTest::newRow("course choice, button") << "frmChooseCourse" << true << "activities.htm#Couple";
        QTest::newRow("about, F1") << "frmAbout" << false << "introduction.htm";
    }
    void dialogsOpenTheirTopics()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, button);
        QFETCH(QString, page);
        // The dialogs are made for an application object with an open diary.
        TOpenDiary diary;
        QVERIFY(diary.Ready());
        QWidget owner;
        std::unique_ptr<QDialog> window;
        if (dialog == QLatin1String("frmDbSelect"))
            window = std::make_unique<TfrmDbSelect>(diary.App(), &owner);
        else if (dialog == QLatin1String("frmPulse"))
            window = std::make_unique<TfrmPulse>(diary.App(), &owner);
        else if (dialog == QLatin1String("frmChooseCourse")) {
            auto choice = std::make_unique<TfrmChooseCourse>(diary.App(), &owner);
            // The course choice gets its criteria before it runs.
            choice->SetCriteria(QStringLiteral("Löpning"), QString(), QString());
            window = std::move(choice);
        }
        else
            window = std::make_unique<TfrmAbout>(diary.App(), &owner);

        QString shown;
        bool dialogStillOpen = false;
        QString afterClick;
        TBoxes boxes;
        boxes.other = [&](QWidget *modal) {
            // The callback acts only on the dialog under test and leaves other modal windows
            // alone.
            if (modal->objectName() != dialog)
                return;
            if (button)
                QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("btnHelp")), Qt::LeftButton);
            else
                QTest::keyClick(modal, Qt::Key_F1);
            // Read while the dialog is still modal, so the help must open without closing it.
            shown = shownPage(helpWindow());
            dialogStillOpen = modal->isVisible();
            // The help takes input while the dialog waits for its answer: a
            // click that comes through the window system, as the user's
            // does, and is dropped for a window the dialog blocks.
            if (TfrmHelp *help = helpWindow()) {
                auto *tobar = help->findChild<QToolBar *>(QStringLiteral("tobarHelp"));
                QWidget *button = tobar->widgetForAction(help->findChild<QAction *>(QStringLiteral("tbtnContents")));
                // The click is sent to the help window's QWindow, so the button's centre is mapped
                // into the help window's coordinates.
                const QPoint point = button->mapTo(help, button->rect().center());
                QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, point);
                afterClick = shownPage(help);
            }
        };
        window->exec();
        QCOMPARE(boxes.messages, QStringList());
        QCOMPARE(shown, page);
        QVERIFY(dialogStillOpen);
        // Reaching "introduction.htm" shows that the click on the contents button was handled
        // while the dialog was open.
        QCOMPARE(afterClick, QStringLiteral("introduction.htm"));
    }

    void aboutBoxShowsNameAndVersion()
    {
        TOpenDiary diary;
        // Made without a parent, for the checks of its labels and for two runs of exec.
        TfrmAbout about(diary.App());
        QCOMPARE(about.windowTitle(), QStringLiteral("Om Ternvall"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblAppName"))->text(), QStringLiteral("Ternvall"));
        // The version shown is the "2.3.0" that install wrote to the machine settings.
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblAppVersion"))->text(), QStringLiteral("Version 2.3.0"));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblLicense"))->text().contains(QStringLiteral("GPL-3.0-or-later")));
        // The program's own icon, in every size of the desktop entry's.
        const QIcon icon = ApplicationIcon();
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        // The picture in the about box is the icon drawn at 48 by 48.
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("imgApp"))->pixmap().toImage(), icon.pixmap(48, 48).toImage());
        bool closedByOK = false, closedByEscape = false;
        TBoxes boxes;
        boxes.other = [&](QWidget *modal) {
            // Shift+F1 is no help key here.
            QTest::keyClick(modal, Qt::Key_F1, Qt::ShiftModifier);
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
            closedByOK = !modal->isVisible();
        };
        QCOMPARE(about.exec(), int(QDialog::Accepted));
        QVERIFY(closedByOK);
        QVERIFY(!helpWindow() || !helpWindow()->isVisible());
        // The same dialog runs again; this time Escape must reject it.
        boxes.other = [&](QWidget *modal) {
            QTest::keyClick(modal, Qt::Key_Escape);
            closedByEscape = !modal->isVisible();
        };
        QCOMPARE(about.exec(), int(QDialog::Rejected));
        QVERIFY(closedByEscape);
    }

    // ---------------------------------------------------------------------
    // Shared dialogs

    void sharedDialogsLiveAsLongAsTheirOwners()
    {
        TCorvaleForms &forms = CorvaleForms();
        auto owner = std::make_unique<QWidget>();
        // Each shared dialog is made on first call with the given owner as its parent.
        TfrmSort *sort = &forms.SortDialog(owner.get());
        TfrmFind *find = &forms.FindDialog(owner.get());
        TfrmGenericName *name = &forms.GenericNameDialog(owner.get());
        // A null owner returns the existing dialog instead of making a new one.
        QCOMPARE(&forms.SortDialog(nullptr), sort);
        QCOMPARE(&forms.FindDialog(nullptr), find);
        QCOMPARE(&forms.GenericNameDialog(nullptr), name);
        QCOMPARE(sort->parentWidget(), owner.get());
        QCOMPARE(name->parentWidget(), owner.get());
        QPointer<TfrmSort> oldSort = sort;
        QPointer<TfrmGenericName> oldName = name;
        // Destroying the owner deletes the sort and name dialogs with it, Qt's parent deleting its
        // children; the next call makes new ones without a parent.
        owner.reset();
        QVERIFY(!oldSort);
        QVERIFY(!oldName);
        QVERIFY(forms.SortDialog(nullptr).parentWidget() == nullptr);
        QVERIFY(forms.GenericNameDialog(nullptr).parentWidget() == nullptr);

        // The course choice belongs to the application object it was made for.
        TOpenDiary first;
        QWidget window;
        // The course choice is kept per application object and window.
        QPointer<TfrmChooseCourse> choice = &forms.ChooseCourseDialog(first.App(), &window);
        QCOMPARE(&forms.ChooseCourseDialog(first.App(), &window), choice.data());
        {
            TOpenDiary second;
            // Asking for another application object deletes the earlier dialog, as the null
            // QPointer shows, and makes a new one.
            TfrmChooseCourse &other = forms.ChooseCourseDialog(second.App(), &window);
            QVERIFY(!choice);
            choice = &other;
        }
        QVERIFY(choice);
        // The test deletes the last choice itself.
        delete choice.data();
    }

    // The name dialog opens with the caller's caption, label and text, the
    // edit focused and its text selected, so that typing replaces it; it
    // takes no more than the length given, and OK gives what was typed,
    // blanks included, while Escape cancels. A later caller's settings
    // replace the earlier ones.
    void nameDialogTakesWhatIsTyped_data()
    {
        // Each row types a text, sets the length limit and closes by Escape or OK, with the result
        // and the text expected after exec.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("typed over the initial text") << "Marklyft" << 60 << false << int(QDialog::Accepted) << "Marklyft";
        QTest::newRow("blanks kept") << "  two  " << 60 << false << int(QDialog::Accepted) << "  two  ";
        // With a limit of 4, "abcdefghij" is cut to "abcd".
        QTest::newRow("cut at the length") << "abcdefghij" << 4 << false << int(QDialog::Accepted) << "abcd";
        // Escape rejects, yet Text still returns what was typed.
        QTest::newRow("Escape") << "Marklyft" << 60 << true << int(QDialog::Rejected) << "Marklyft";
    }
    void nameDialogTakesWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, maxLength);
        QFETCH(bool, escape);
        QFETCH(int, result);
        QFETCH(QString, text);
        QWidget owner;
        TfrmGenericName &dialog = CorvaleForms().GenericNameDialog(&owner);
        // What an earlier caller set is replaced.
        dialog.setWindowTitle(QStringLiteral("Kolumninställningsnamn"));
        dialog.SetMaxLength(30);
        dialog.SetText(QStringLiteral("Ny kolumninställning"));

        dialog.setWindowTitle(QStringLiteral("Styrketräningsövning"));
        dialog.SetLabel(QStringLiteral("&Övning"));
        dialog.SetMaxLength(maxLength);
        dialog.SetText(QStringLiteral("Ny"));
        bool focused = false, selected = false;
        QString caption, label;
        TModalWatcher watcher([&](QWidget *modal) {
            auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("edtSetName"));
            // Waits up to two seconds for the edit to take the focus once the dialog is shown.
            focused = QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000);
            selected = edit->selectedText() == QLatin1String("Ny");
            caption = modal->windowTitle();
            label = modal->findChild<QLabel *>(QStringLiteral("lblSetName"))->text();
            // Typing replaces the selected "Ny".
            QTest::keyClicks(edit, typed);
            if (escape)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        QCOMPARE(dialog.exec(), result);
        QVERIFY(focused);
        QVERIFY(selected);
        QCOMPARE(caption, QStringLiteral("Styrketräningsövning"));
        QCOMPARE(label, QStringLiteral("&Övning"));
        QCOMPARE(dialog.Text(), text);
        // The watcher counts modal windows it left open; the dialog closed itself.
        QCOMPARE(watcher.LeftOpen(), 0);
        // Deleted here, before its owner on the stack goes out of scope.
        delete &dialog;
    }

    // The print title is one dialog for every window: it stands over the
    // window that asked last, keeps the titles typed in any of them and
    // outlives the windows that used it.
    void printTitleServesEveryWindow()
    {
        TCorvaleForms &forms = CorvaleForms();
        // The list print is one object, whichever call returns it.
        QCOMPARE(&forms.ListPrint(), &forms.ListPrint());
        auto first = std::make_unique<QWidget>();
        QPointer<TfrmPrintTitle> title = &forms.PrintTitleDialog(first.get());
        QCOMPARE(title->parentWidget(), first.get());
        title->SuggestFromList(nullptr, QStringLiteral("Banor"));
        auto *own = title->findChild<QComboBox *>(QStringLiteral("cmbbxOwnText"));
        QVERIFY(own);
        own->setEditText(QStringLiteral("Mina banor 2026"));
        // Posted to the dialog, so OK is pressed only once exec's loop runs.
        QTimer::singleShot(0, title, [&] { title->btnOKClick(title->findChild<QPushButton *>(QStringLiteral("btnOK"))); });
        QCOMPARE(title->exec(), int(QDialog::Accepted));
        QCOMPARE(title->GetTitle(), QStringLiteral("Mina banor 2026"));
        first.reset();
        // Destroying the window that used the dialog must not delete it.
        QVERIFY2(title, "closing the window that used it took the dialog along");

        QWidget second;
        // The same dialog is handed to the next window and reparented to it, yet stays a top-level
        // window.
        QCOMPARE(&forms.PrintTitleDialog(&second), title.data());
        QCOMPARE(title->parentWidget(), &second);
        QVERIFY(title->isWindow());
        // The title typed earlier is kept among the combo box's choices.
        QVERIFY(own->findText(QStringLiteral("Mina banor 2026")) >= 0);
    }

    // Qt's own buttons and dialogs speak Swedish once the program has
    // installed the translations it finds with Qt (last: it changes the
    // texts of every test after it).
    void qtsOwnTextsAreSwedish()
    {
        // A fresh button box on each call picks up the translations installed meanwhile; the
        // mnemonic ampersand is removed so that only the words are compared.
        const auto yes = [] {
            QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No);
            return box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&'));
        };
        // Before the translations are installed, Qt's own text is English.
        QCOMPARE(yes(), QStringLiteral("Yes"));
        // Returns true when the program found and installed Qt's translations.
        QVERIFY(InstallQtTranslations());
        QCOMPARE(yes(), QStringLiteral("Ja"));
        QDialogButtonBox box(QDialogButtonBox::No | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nej"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Avbryt"));
        // The file dialog's column titles.
        QFileSystemModel files;
        // Column 0 of QFileSystemModel is the name column the file dialog shows.
        QCOMPARE(files.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Namn"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots in declaration order, which
// keeps the translation test last.
QTEST_MAIN(tst_CorvaleForms)
#include "tst_CorvaleForms.moc"
