// The main window's menu items and tool bars: every item with its caption
// and shortcut, the enabling of items and buttons on each page with and
// without listed activities, the page items F4-F7, the "&Verktygsfält"
// menu, and the tool bars and the current-course window coming back as they
// were left at the last closing.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "app/CorvaleHelp.h"
#include "foundation/SettingsFiles.h"
#include "model/ActivityName.h"
#include "model/ClasshieTypes.h"
#include "reference/CurrentCourse.h"
#include "ui/Main.h"
#include "MainSession.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>


using namespace MainSession;

namespace
{
// The menu items that follow the page and the list, each with its tool
// button where it has one.
const QList<QPair<QString, QString>> &followers()
{
    // The pairs are checked in this order by enabling(). An empty second name means the item has
    // no tool button, so its button check is skipped. The export item is paired with the remove
    // button on purpose: its button check compares the remove button's enabled state with the
    // export item's.
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("mnuiSearch"), QStringLiteral("tbtnSearch")},
        {QStringLiteral("mnuiSave"), QStringLiteral("tbtnSave")},
        {QStringLiteral("mnuiRemove"), QStringLiteral("tbtnRemove")},
        {QStringLiteral("mnuiExport"), QStringLiteral("tbtnRemove")},
        {QStringLiteral("mnuiSort"), QStringLiteral("tbtnSort")},
        {QStringLiteral("mnuiPrint"), QStringLiteral("tbtnPrint")},
        {QStringLiteral("mnuiPreview"), QStringLiteral("tbtnPreview")},
        {QStringLiteral("mnuiClear"), QStringLiteral("tbtnClear")},
        {QStringLiteral("mnuiFrequency"), QStringLiteral("tbtnFrequency")},
        {QStringLiteral("mnuiReport"), QStringLiteral("tbtnReport")},
        {QStringLiteral("mnuiCalendar"), QStringLiteral("tbtnCalendar")},
        {QStringLiteral("mnuiReplay"), QStringLiteral("tbtnReplay")},
        {QStringLiteral("mnuiFind"), QString()},
        {QStringLiteral("mnuiFindAgain"), QString()},
        {QStringLiteral("mnuiNextAct"), QString()},
        {QStringLiteral("mnuiPreviousAct"), QString()},
        {QStringLiteral("mnuiEditPage"), QString()},
    };
    // The list is a function-local static, built on the first call and kept for the rest of the
    // run, so handing out a reference to it is valid.
    return list;
}

// Returns, from left to right, the object names of the widgets that stand for the bar's actions.
// Actions for which the bar has no widget are skipped. A widget without an object name adds an
// empty string, which would make a compare against a list of button names fail.
QStringList rowOfBar(TMainSession &w, const char *name)
{
    QStringList names;
    QToolBar *bar = w.Bar(name);
    for (QAction *action : bar->actions())
        if (QWidget *widget = bar->widgetForAction(action))
            names.append(widget->objectName());
    return names;
}
} // namespace

// Each slot makes its own test folders and its own session, so the stored settings and diary of
// one test never reach the next.
class tst_MainToolbars : public QObject
{
    Q_OBJECT

private slots:
    // Every item of the menu bar with its menu, caption and shortcut; the
    // order within "&Redigera" and "&Visa": the edit commands and the pages
    // first, "&Verktygsfält" last. No two items share a shortcut, so that
    // each key reaches its own item (Ctrl+2 the records).
    void menuItems()
    {
        // install() must succeed before the session starts, because the session opens the diary
        // and reads the stored state that install() prepares.
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        // A QVERIFY or QCOMPARE inside this lambda returns only from the lambda, not from
        // menuItems(). A failed row therefore lets the later rows run and report as well, and the
        // check after the last row is what stops the test.
        const auto row = [&w](const char *menu, const char *name, const char *caption, const QKeySequence &shortcut) {
            QAction *item = w.Action(QLatin1String(name));
            QVERIFY2(item, name);
            // The captions are written as UTF-8 in the source; fromUtf8 keeps letters such as "ä"
            // and "ö" intact for the compare.
            QCOMPARE(item->text(), QString::fromUtf8(caption));
            QCOMPARE(item->shortcut(), shortcut);
            // The item must be a direct action of the named menu. Items of a submenu are looked up
            // in that submenu by its object name, as "mnuiGolf" and "mnuiToolbars" are below.
            auto *owner = w.Child<QMenu>(QLatin1String(menu));
            QVERIFY2(owner && owner->actions().contains(item), name);
        };
        // An empty key sequence: a row given `none` requires that its item has no shortcut at all.
        const QKeySequence none;
        row("mnuArchive", "mnuiSearch", "&Sök", QKeySequence(Qt::CTRL | Qt::Key_O));
        row("mnuArchive", "mnuiSave", "S&para", QKeySequence(Qt::CTRL | Qt::Key_S));
        row("mnuArchive", "mnuiRemove", "Tag &bort", QKeySequence(Qt::CTRL | Qt::Key_Delete));
        row("mnuArchive", "mnuiSort", "S&ortera...", QKeySequence(Qt::CTRL | Qt::Key_R));
        row("mnuArchive", "mnuiPrint", "Skriv &ut...", QKeySequence(Qt::CTRL | Qt::Key_P));
        row("mnuArchive", "mnuiPreview", "&Förhandsgranska...", none);
        row("mnuArchive", "mnuiClear", "&Rensa", none);
        row("mnuArchive", "mnuiSettings", "&Inställningar...", none);
        row("mnuArchive", "mnuiDb", "&Byt användare...", none);
        row("mnuArchive", "mnuiClose", "&Avsluta", QKeySequence(Qt::ALT | Qt::Key_F4));
        row("mnuEdit", "mnuiCut", "&Klipp", QKeySequence(Qt::CTRL | Qt::Key_X));
        row("mnuEdit", "mnuiCopy", "K&opiera", QKeySequence(Qt::CTRL | Qt::Key_C));
        row("mnuEdit", "mnuiPaste", "K&listra", QKeySequence(Qt::CTRL | Qt::Key_V));
        row("mnuEdit", "mnuiFind", "&Sök text...", QKeySequence(Qt::CTRL | Qt::Key_F));
        row("mnuEdit", "mnuiFindAgain", "Sök &igen", QKeySequence(Qt::Key_F3));
        row("mnuEdit", "mnuiCopyFromEdit", "&Kopiera från Ändra till Ny", none);
        row("mnuEdit", "mnuiEditGrid", "&Ändra i tabellen", QKeySequence(Qt::Key_F2));
        row("mnuiGolf", "mnuiGetLatestHCP", "&Hämta senaste HCP", none);
        row("mnuiGolf", "mnuiCalculateScore", "&Beräkna golfpoäng", none);
        row("mnuShow", "mnuiSearchPage", "&Sök registrerade aktiviteter", QKeySequence(Qt::Key_F4));
        row("mnuShow", "mnuiEditPage", "&Ändra registrerad aktivitet", QKeySequence(Qt::Key_F5));
        row("mnuShow", "mnuiNewPage", "Registrera &ny aktivitet", QKeySequence(Qt::Key_F6));
        row("mnuShow", "mnuiResultPage", "S&ökresultat", QKeySequence(Qt::Key_F7));
        row("mnuShow", "mnuiPreviousAct", "&Föregående aktivitet", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P));
        row("mnuShow", "mnuiNextAct", "Näs&ta aktivitet", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
        row("mnuShow", "mnuiRecord", "&Personbästa...", QKeySequence(Qt::CTRL | Qt::Key_2));
        row("mnuShow", "mnuiSummary", "S&ummering...", QKeySequence(Qt::CTRL | Qt::Key_3));
        row("mnuShow", "mnuiFrequency", "&Aktivitetsfrekvens...", QKeySequence(Qt::CTRL | Qt::Key_5));
        row("mnuShow", "mnuiReport", "&Rapport...", QKeySequence(Qt::CTRL | Qt::Key_6));
        row("mnuShow", "mnuiCalendar", "Ka&lender...", QKeySequence(Qt::CTRL | Qt::Key_7));
        row("mnuShow", "mnuiColumnPresets", "&Kolumninställningar...", QKeySequence(Qt::CTRL | Qt::Key_8));
        row("mnuShow", "mnuiExercises", "S&tyrketräningsprogram...", none);
        row("mnuShow", "mnuiReplay", "Uppsp&elning...", none);
        row("mnuShow", "mnuiObjectives", "&Målsättningar...", none);
        row("mnuShow", "mnuiPulse", "Pulsintervall...", none);
        row("mnuiToolbars", "mnuiToolArchive", "&Arkiv", none);
        row("mnuiToolbars", "mnuiToolEdit", "&Ändra", none);
        row("mnuiToolbars", "mnuiToolShow", "&Visa", none);
        row("mnuiToolbars", "mnuiToolColSetting", "&Kolumninställningar", none);
        row("mnuCourses", "mnuiCoursesEdit", "&Banbeskrivningar...", QKeySequence(Qt::CTRL | Qt::Key_4));
        row("mnuCourses", "mnuiCurrentCourse", "Ak&tuell banbeskrivning...", none);
        row("mnuCourses", "mnuiChooseCourse", "&Välj banbeskrivning...", QKeySequence(Qt::CTRL | Qt::Key_9));
        row("mnuCourses", "mnuiRemoveCourse", "&Frikoppla banbeskrivning", none);
        // The rows above only leave their lambda when they fail, so this is where a failed row
        // ends the test, before the order and shortcut checks run on items that could not be
        // found.
        if (QTest::currentTestFailed())
            return;

        // Lists a menu's entries by name. A submenu entry counts under the submenu's own object
        // name, not its action's name. Separators and other unnamed actions give empty names,
        // which removeAll then drops, so only named entries are compared.
        const auto order = [&w](const char *menu) {
            QStringList names;
            for (QAction *action : w.Child<QMenu>(QLatin1String(menu))->actions())
                names.append(action->menu() ? action->menu()->objectName() : action->objectName());
            names.removeAll(QString());
            return names;
        };
        const QStringList edit = order("mnuEdit");
        // mid(0, 5) takes the first five names. With fewer entries it returns a shorter list, and
        // the compare fails.
        QCOMPARE(edit.mid(0, 5), (QStringList{QStringLiteral("mnuiCut"), QStringLiteral("mnuiCopy"),
                                              QStringLiteral("mnuiPaste"), QStringLiteral("mnuiFind"),
                                              QStringLiteral("mnuiFindAgain")}));
        QVERIFY(edit.indexOf(QStringLiteral("mnuiCopyFromEdit")) < edit.indexOf(QStringLiteral("mnuiEditGrid")));
        QVERIFY(edit.indexOf(QStringLiteral("mnuiEditGrid")) < edit.indexOf(QStringLiteral("mnuiGolf")));
        const QStringList show = order("mnuShow");
        // The pages F4 to F7 come first, then the previous and next activity, then the records
        // item that Ctrl+2 reaches.
        QCOMPARE(show.mid(0, 7), (QStringList{QStringLiteral("mnuiSearchPage"), QStringLiteral("mnuiEditPage"),
                                              QStringLiteral("mnuiNewPage"), QStringLiteral("mnuiResultPage"),
                                              QStringLiteral("mnuiPreviousAct"), QStringLiteral("mnuiNextAct"),
                                              QStringLiteral("mnuiRecord")}));
        QCOMPARE(show.constLast(), QStringLiteral("mnuiToolbars"));

        // Maps each shortcut to the first item found with it. findChildren searches recursively,
        // so actions in submenus and tool bars are included too.
        QHash<QKeySequence, QString> owners;
        for (QAction *action : w.Window().findChildren<QAction *>()) {
            // Items without a shortcut are skipped; otherwise they would all collide on the empty
            // sequence.
            if (action->shortcut().isEmpty())
                continue;
            // On a clash the message names both items and the key, for example "mnuiRecord and
            // mnuiX share Ctrl+2".
            QVERIFY2(!owners.contains(action->shortcut()),
                     qPrintable(action->objectName() + QStringLiteral(" and ") + owners.value(action->shortcut())
                                + QStringLiteral(" share ") + action->shortcut().toString()));
            owners.insert(action->shortcut(), action->objectName());
        }
    }

    // The four bars in their designed order, each button with its hint.
    void toolBars()
    {
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        // Only the window's direct child bars are taken, and names keeps just those docked in the
        // top area.
        const QList<QToolBar *> bars = w.Window().findChildren<QToolBar *>(Qt::FindDirectChildrenOnly);
        QStringList names;
        for (QToolBar *bar : bars)
            if (w.Window().toolBarArea(bar) == Qt::TopToolBarArea)
                names.append(bar->objectName());
        QVERIFY(names.contains(QStringLiteral("tobarEdit")));
        QCOMPARE(w.Bar("tobarArchive")->windowTitle(), QStringLiteral("Standard"));
        QCOMPARE(w.Bar("tobarEdit")->windowTitle(), QStringLiteral("Ändra"));
        QCOMPARE(w.Bar("tobarShow")->windowTitle(), QStringLiteral("Visa"));
        QCOMPARE(w.Bar("tobarColSetting")->windowTitle(), QStringLiteral("Kolumninställning"));
        // One row, as designed: Standard, Ändra, Visa, Kolumninställning.
        const int top = w.Bar("tobarArchive")->y();
        // Starts at -1 so that the first bar, at an x of 0 or more, passes. Each later bar must
        // then lie strictly to the right on the same y, for example x 0, 180, 320, 470 on one row.
        int left = -1;
        for (const char *name : {"tobarArchive", "tobarEdit", "tobarShow", "tobarColSetting"}) {
            QToolBar *bar = w.Bar(name);
            QCOMPARE(bar->y(), top);
            QVERIFY2(bar->x() > left, name);
            left = bar->x();
            // Every bar must stay docked, and only at the top.
            QVERIFY(!bar->isFloatable());
            QCOMPARE(bar->allowedAreas(), Qt::TopToolBarArea);
        }
        // The edit bar runs Copy, Cut, Paste, which is not the Cut, Copy, Paste order of its menu.
        QCOMPARE(rowOfBar(w, "tobarEdit"),
                 (QStringList{QStringLiteral("tbtnCopy"), QStringLiteral("tbtnCut"), QStringLiteral("tbtnPaste")}));
        // The hints match the buttons by index. The compare above has already returned unless
        // there are exactly three buttons, so the indexes stay in range.
        const QStringList hints{QStringLiteral("Kopiera"), QStringLiteral("Klipp"), QStringLiteral("Klistra")};
        const QStringList buttons = rowOfBar(w, "tobarEdit");
        for (int i = 0; i < buttons.size(); ++i)
            QCOMPARE(w.Child<QToolButton>(buttons.at(i))->toolTip(), hints.at(i));
    }

    // "&Verktygsfält" shows and hides its bar; a bar hidden otherwise (the
    // bars' own context menu) loses its check mark too.
    void toolbarMenu()
    {
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        // The main window is made active first, as the other tests do before acting on it.
        QVERIFY(w.Reactivated());
        // Each "&Verktygsfält" item paired with the bar it governs.
        const struct
        {
            const char *item;
            const char *bar;
        } pairs[] = {{"mnuiToolArchive", "tobarArchive"},
                     {"mnuiToolEdit", "tobarEdit"},
                     {"mnuiToolShow", "tobarShow"},
                     {"mnuiToolColSetting", "tobarColSetting"}};
        for (const auto &pair : pairs) {
            QAction *item = w.Action(QLatin1String(pair.item));
            QToolBar *bar = w.Bar(pair.bar);
            QVERIFY(item->isCheckable());
            QVERIFY2(item->isChecked(), pair.item);
            // The first trigger hides the bar and clears the check; the second shows the bar and
            // sets the check again.
            item->trigger();
            QVERIFY2(bar->isHidden(), pair.bar);
            QVERIFY(!item->isChecked());
            item->trigger();
            QVERIFY(bar->isVisible());
            QVERIFY(item->isChecked());
            // The bar is now hidden directly, not through its item. The item's check must follow
            // the bar's own visibility, and it is read after a mouse move over the central widget.
            bar->hide();
            QTest::mouseMove(w.Window().centralWidget());
            QVERIFY(!item->isChecked());
            bar->show();
            // Moves to a point different from the previous move, so this is a real second move
            // before the check.
            QTest::mouseMove(w.Window().centralWidget(), QPoint(5, 5));
            QVERIFY(item->isChecked());
        }
    }

    // Items and buttons on each page, with an empty result and with two
    // listed runs. The export item, when the program has it, follows the
    // remove button.
    void enabling_data()
    {
        // runs is how many runs are added, key is the key that brings the page forward, page is
        // the expected front page, and enabled lists the follower items that must be on. Every
        // other follower must be off.
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("enabled");
        // Items that are on on every page once activities are listed.
        const QStringList anyPage{QStringLiteral("mnuiFrequency"), QStringLiteral("mnuiReport"),
                                  QStringLiteral("mnuiCalendar"), QStringLiteral("mnuiReplay"),
                                  QStringLiteral("mnuiEditPage")};
        // With an empty diary, the "Ny" page enables just saving and clearing.
        QTest::newRow("Ny, empty diary") << 0 << int(Qt::Key_F6) << "Ny"
                                         << QStringList{QStringLiteral("mnuiSave"), QStringLiteral("mnuiClear")};
        QTest::newRow("Sök, empty diary") << 0 << int(Qt::Key_F4) << "Sök"
                                          << QStringList{QStringLiteral("mnuiSearch"), QStringLiteral("mnuiClear")};
        // An empty result page enables none of the followers.
        QTest::newRow("Sökresultat, empty result") << 0 << int(Qt::Key_F7) << "Sökresultat" << QStringList();
        // 8 items plus the 5 of anyPage: 13 of the 17 followers are on. Search, Save, Clear and
        // FindAgain are off.
        QTest::newRow("Sökresultat, two runs")
            << 2 << int(Qt::Key_F7) << "Sökresultat"
            << (QStringList{QStringLiteral("mnuiRemove"), QStringLiteral("mnuiExport"), QStringLiteral("mnuiSort"),
                            QStringLiteral("mnuiPrint"), QStringLiteral("mnuiPreview"), QStringLiteral("mnuiFind"),
                            QStringLiteral("mnuiNextAct"), QStringLiteral("mnuiPreviousAct")}
                + anyPage);
        // 6 items plus the 5 of anyPage: 11 of the 17 followers are on on "Ändra".
        QTest::newRow("Ändra, two runs")
            << 2 << int(Qt::Key_F5) << "Ändra"
            << (QStringList{QStringLiteral("mnuiSave"), QStringLiteral("mnuiPrint"), QStringLiteral("mnuiPreview"),
                            QStringLiteral("mnuiClear"), QStringLiteral("mnuiNextAct"), QStringLiteral("mnuiPreviousAct")}
                + anyPage);
        QTest::newRow("Ny, two runs") << 2 << int(Qt::Key_F6) << "Ny"
                                      << (QStringList{QStringLiteral("mnuiSave"), QStringLiteral("mnuiClear")} + anyPage);
        QTest::newRow("Sök, two runs") << 2 << int(Qt::Key_F4) << "Sök"
                                       << (QStringList{QStringLiteral("mnuiSearch"), QStringLiteral("mnuiClear")} + anyPage);
    }

    // Fills the diary, runs a search, brings the page forward with its key, and checks every
    // follower item and its tool button against the row's list.
    void enabling()
    {
        QFETCH(int, runs);
        QFETCH(int, key);
        QFETCH(QString, page);
        QFETCH(QStringList, enabled);
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        // One run per day, days 1 up to runs; a row with 0 adds none.
        for (int day = 1; day <= runs; ++day)
            w.AddRun(day);
        w.Window().RunSearch();
        // The search must have loaded exactly the added runs, so "empty" and "two runs" mean what
        // the row names say.
        QCOMPARE(w.App().GetLoadedCount(), runs);
        // Keys act only while the main window is active, so it is reactivated after the search.
        QVERIFY(w.Reactivated());
        // The key was stored as an int in the data column and is cast back to a Qt::Key.
        QTest::keyClick(&w.Window(), Qt::Key(key));
        QCOMPARE(w.FrontPage(), page);
        for (const auto &[item, button] : followers()) {
            QAction *action = w.Action(item);
            // A program without the export item skips it, as the test comment allows.
            if (!action && item == QLatin1String("mnuiExport"))
                continue;
            QVERIFY2(action, qPrintable(item));
            // On a mismatch the message names the item and its state, for example "mnuiSort is
            // on".
            QVERIFY2(action->isEnabled() == enabled.contains(item),
                     qPrintable(item + (action->isEnabled() ? QStringLiteral(" is on") : QStringLiteral(" is off"))));
            // Each button as its item (the export item as the remove button).
            if (!button.isEmpty())
                QVERIFY2(w.Child<QToolButton>(button)->isEnabled() == action->isEnabled(), qPrintable(button));
        }
        // No message box may have been shown at any step.
        QVERIFY(w.messages.isEmpty());
    }

    // F4-F7 bring their page to the front and run its change: "Ny" starts a
    // new activity, "Ändra" shows the current row's. "Ändra" without listed
    // activities stays away, and no key acts while another window is active.
    void pageKeys()
    {
        // Starts with an empty diary, where the window opens on "Ny".
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        QCOMPARE(w.FrontPage(), QStringLiteral("Ny"));
        // F5 does nothing while no activities are listed, so "Ny" stays in front.
        QTest::keyClick(&w.Window(), Qt::Key_F5);
        QCOMPARE(w.FrontPage(), QStringLiteral("Ny"));
        QTest::keyClick(&w.Window(), Qt::Key_F4);
        QCOMPARE(w.FrontPage(), QStringLiteral("Sök"));

        w.AddRun(1);
        w.AddRun(2);
        // Running a search brings the result page forward by itself.
        w.Window().RunSearch();
        QCOMPARE(w.FrontPage(), QStringLiteral("Sökresultat"));
        // The main window is made active again before the keys, since keys act only for the active
        // main window.
        QVERIFY(w.Reactivated());
        QTest::keyClick(&w.Window(), Qt::Key_F4);
        QCOMPARE(w.FrontPage(), QStringLiteral("Sök"));
        QTest::keyClick(&w.Window(), Qt::Key_F7);
        QCOMPARE(w.FrontPage(), QStringLiteral("Sökresultat"));
        QTest::keyClick(&w.Window(), Qt::Key_F5);
        QCOMPARE(w.FrontPage(), QStringLiteral("Ändra"));
        // "Ändra" shows the current row's activity, so a shown activity number above zero is
        // expected.
        QVERIFY(w.Window().ShownActivity() > 0);
        // The status panel is cleared on every page change.
        QTest::keyClick(&w.Window(), Qt::Key_F6);
        QCOMPARE(w.FrontPage(), QStringLiteral("Ny"));
        QCOMPARE(w.Window().StatusText(), QString());

        // A second top-level window takes activation away from the main window.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Annat fönster"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!w.Window().isActiveWindow());
        // The page items are triggered directly, as their keys would do. They must have no effect
        // while the main window is inactive, so "Ny" stays in front.
        for (const char *item : {"mnuiSearchPage", "mnuiResultPage", "mnuiEditPage"}) {
            w.Action(QLatin1String(item))->trigger();
            QCOMPARE(w.FrontPage(), QStringLiteral("Ny"));
        }
        QVERIFY(w.messages.isEmpty());
    }

    // Nothing stored yet: the bars stand as designed, and the closing
    // writes each bar's visibility and place and the current-course
    // window's visibility.
    void firstClosingWritesState()
    {
        // Uses a fresh user store with no stored bar state.
        TTestFolders folders;
        QVERIFY(install(folders));
        {
            TMainSession w;
            QVERIFY(w.Ready());
            // Before the first closing, nothing about the bars has been stored.
            QVERIFY(!userStore()->childGroups().contains(QStringLiteral("ArchiveToolbar")));
            // The current-course window opens unless it was closed last time.
            auto *current = w.Window().findChild<TfrmCurrentCourse *>();
            QVERIFY(current && current->isVisible());
            QVERIFY(w.Action(QStringLiteral("mnuiCurrentCourse"))->isChecked());
            // The close happens inside this scope, so the session is gone before the store is
            // read.
            QVERIFY(w.Close());
        }
        // Keys have the form "<Name>Toolbar/<Name><Field>", for example "EditToolbar/EditTop".
        auto store = userStore();
        int left = -1;
        // Every bar must be stored visible, at the standard bar's top, and with a left larger than
        // the bar before it: one row, in designed order.
        const int top = store->value(QStringLiteral("ArchiveToolbar/ArchiveTop")).toInt();
        for (const char *name : {"Archive", "Edit", "Show", "ColSetting"}) {
            const QString group = QLatin1String(name) + QStringLiteral("Toolbar/") + QLatin1String(name);
            QCOMPARE(store->value(group + QStringLiteral("Visible")).toInt(), 1);
            QCOMPARE(store->value(group + QStringLiteral("Top")).toInt(), top);
            QVERIFY2(store->value(group + QStringLiteral("Left")).toInt() > left, name);
            left = store->value(group + QStringLiteral("Left")).toInt();
        }
        // The current-course window was open at closing, so it is stored as visible.
        QCOMPARE(store->value(QStringLiteral("CurrentCourseWindow/Visible")).toInt(), 1);
    }

    // The current-course window is a tool window of the main window, which
    // shares its owner's shortcuts: F1 in it must still open its own topic,
    // not the main window's page.
    void f1InTheCurrentCourseWindowOpensItsTopic()
    {
        // Records each help request instead of showing it. A page is recorded as its file name
        // plus "#anchor" when an anchor is given, and a notice as its text.
        struct TViewer : THelpViewer
        {
            QStringList shown;
            void ShowPage(const QString &file, const QString &anchor) override
            {
                shown.append(QFileInfo(file).fileName() + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor));
            }
            void Inform(const QString &text) override { shown.append(text); }
        } viewer;
        TTestFolders folders;
        QVERIFY(install(folders));
        TMainSession w;
        QVERIFY(w.Ready());
        // The app path lets the help resolve its page files; the viewer then receives every
        // request.
        w.App().GetHelp().SetAppPath(QStringLiteral(TERNVALL_APP_DATA_DIR));
        w.App().GetHelp().SetViewer(&viewer);
        auto *current = w.Window().findChild<TfrmCurrentCourse *>();
        QVERIFY(current && current->isVisible());
        current->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(current));
        // The key goes to the focused widget if it lies inside the current-course window, and to
        // that window itself otherwise, so that the key starts within it.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == current ? focus : current, Qt::Key_F1);
        QVERIFY(w.Reactivated());
        QTest::keyClick(&w.Window(), Qt::Key_F1);
        // The viewer is cleared after the two keys, so only their requests are counted.
        w.App().GetHelp().SetViewer(nullptr);
        // First the course window's own topic, then the main window's; the two must differ.
        QCOMPARE(viewer.shown.size(), 2);
        QCOMPARE(viewer.shown.first(), QStringLiteral("activities.htm#Couple"));
        QVERIFY2(viewer.shown.last() != viewer.shown.first(), qPrintable(viewer.shown.last()));
    }

    // Hide two bars, move one to a row of its own, close the current-course
    // window, close and start again: everything comes back as it was left,
    // and a bar hidden at closing returns to its own place when shown.
    void stateAcrossRuns()
    {
        // The first session changes the layout and closes; the store is then read; a second
        // session must restore the same layout.
        TTestFolders folders;
        QVERIFY(install(folders));
        {
            TMainSession w;
            QVERIFY(w.Ready());
            w.Action(QStringLiteral("mnuiToolEdit"))->trigger();
            w.Action(QStringLiteral("mnuiToolShow"))->trigger();
            // As a drag of the bar to a new row below does.
            QToolBar *colSetting = w.Bar("tobarColSetting");
            w.Window().removeToolBar(colSetting);
            w.Window().addToolBarBreak(Qt::TopToolBarArea);
            w.Window().addToolBar(Qt::TopToolBarArea, colSetting);
            colSetting->show();
            // The new row is laid out later, so the check retries until the bar lies below the
            // standard bar.
            QTRY_VERIFY(colSetting->y() > w.Bar("tobarArchive")->y());
            // Closes the current-course window through its item, so its state is written as
            // closed.
            w.Action(QStringLiteral("mnuiCurrentCourse"))->trigger();
            QVERIFY(!w.Window().findChild<TfrmCurrentCourse *>()->isVisible());
            QVERIFY(w.Close());
        }
        {
            auto store = userStore();
            // Hidden bars are stored as 0 and shown ones as 1. The moved bar's top lies below the
            // standard bar's.
            QCOMPARE(store->value(QStringLiteral("EditToolbar/EditVisible")).toInt(), 0);
            QCOMPARE(store->value(QStringLiteral("ShowToolbar/ShowVisible")).toInt(), 0);
            QCOMPARE(store->value(QStringLiteral("ArchiveToolbar/ArchiveVisible")).toInt(), 1);
            QVERIFY(store->value(QStringLiteral("ColSettingToolbar/ColSettingTop")).toInt()
                    > store->value(QStringLiteral("ArchiveToolbar/ArchiveTop")).toInt());
            QCOMPARE(store->value(QStringLiteral("CurrentCourseWindow/Visible")).toInt(), 0);
        }
        TMainSession w;
        QVERIFY(w.Ready());
        QVERIFY(w.Bar("tobarEdit")->isHidden());
        QVERIFY(w.Bar("tobarShow")->isHidden());
        QVERIFY(!w.Action(QStringLiteral("mnuiToolEdit"))->isChecked());
        QVERIFY(!w.Action(QStringLiteral("mnuiToolShow"))->isChecked());
        QVERIFY(w.Action(QStringLiteral("mnuiToolArchive"))->isChecked());
        QVERIFY(w.Bar("tobarArchive")->isVisible());
        QVERIFY(w.Bar("tobarColSetting")->isVisible());
        QVERIFY(w.Bar("tobarColSetting")->y() > w.Bar("tobarArchive")->y());
        QVERIFY(!w.Action(QStringLiteral("mnuiCurrentCourse"))->isChecked());
        auto *current = w.Window().findChild<TfrmCurrentCourse *>();
        QVERIFY(!current || !current->isVisible());

        // Showing the hidden edit bar must put it back on the standard bar's row, to its right,
        // and not on the moved bar's row.
        w.Action(QStringLiteral("mnuiToolEdit"))->trigger();
        QTRY_VERIFY(w.Bar("tobarEdit")->isVisible());
        // Layout happens later, so the position is compared with retries.
        QTRY_COMPARE(w.Bar("tobarEdit")->y(), w.Bar("tobarArchive")->y());
        QVERIFY(w.Bar("tobarEdit")->x() > w.Bar("tobarArchive")->x());
        QVERIFY(w.messages.isEmpty());
    }

    // Only the bar with a key moves: the standard bar stored on a second
    // row goes there, the other three keep their designed row and order.
    void barWithoutKeyKeepsDesignedPlace()
    {
        // Only the standard bar gets stored keys. A top of 100 puts it below the designed first
        // row.
        TTestFolders folders;
        QVERIFY(install(folders));
        {
            auto store = userStore();
            store->setValue(QStringLiteral("ArchiveToolbar/ArchiveVisible"), 1);
            store->setValue(QStringLiteral("ArchiveToolbar/ArchiveTop"), 100);
            store->setValue(QStringLiteral("ArchiveToolbar/ArchiveLeft"), 0);
        }
        TMainSession w;
        QVERIFY(w.Ready());
        QToolBar *archive = w.Bar("tobarArchive");
        QToolBar *edit = w.Bar("tobarEdit");
        QToolBar *show = w.Bar("tobarShow");
        QToolBar *colSetting = w.Bar("tobarColSetting");
        // All bars are visible, but only the standard bar moves. The other three keep one row
        // among themselves, in designed order, above it.
        QVERIFY(archive->isVisible() && edit->isVisible() && show->isVisible() && colSetting->isVisible());
        QCOMPARE(show->y(), edit->y());
        QCOMPARE(colSetting->y(), edit->y());
        QVERIFY(edit->x() < show->x());
        QVERIFY(show->x() < colSetting->x());
        QVERIFY(archive->y() > edit->y());
    }

    // A start that ends before the window read its state (no database
    // engine) writes none back, and what was stored stays.
    void stateNotReadNotWritten()
    {
        // The stored hidden standard bar must survive a start that fails.
        TTestFolders folders;
        QVERIFY(install(folders));
        userStore()->setValue(QStringLiteral("ArchiveToolbar/ArchiveVisible"), 0);
        QStringList messages;
        // Records each message box and answers it with OK or, where there is no OK, Yes.
        TModalWatcher watcher([&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmMessage"))
                return;
            messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            for (const char *name : {"btnOK", "btnYes"})
                if (auto *button = window->findChild<QPushButton *>(QLatin1String(name))) {
                    button->click();
                    return;
                }
        });
        {
            // The session is built with the driver name "QNOSUCHDRIVER", so the diary cannot be
            // opened and the start ends before the window reads its stored state.
            TCorvaleApp app(options(QStringLiteral("QNOSUCHDRIVER")));
            TfrmMain window(app);
            // The window asks to end while it is still being constructed.
            QVERIFY(window.TerminationRequested());
            // A guard: if the window never ends the event loop, exec() returns 99 after five
            // seconds. The compare requires the window's own 1.
            QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
            QCOMPARE(QCoreApplication::exec(), 1);
            // Closing the window here must not write its state, since that state was never read.
            window.close();
        }
        // Exactly one box, the failure notice. The preset visibility stays 0, and no top or other
        // group has been written.
        QCOMPARE(messages.size(), 1);
        auto store = userStore();
        QCOMPARE(store->value(QStringLiteral("ArchiveToolbar/ArchiveVisible")).toInt(), 0);
        QVERIFY(!store->contains(QStringLiteral("ArchiveToolbar/ArchiveTop")));
        for (const char *group : {"EditToolbar", "ShowToolbar", "ColSettingToolbar", "CurrentCourseWindow"})
            QVERIFY2(!store->childGroups().contains(QLatin1String(group)), group);
    }
};

// Creates the application and runs the slots in order; the moc include is needed because the test
// class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(tst_MainToolbars)
#include "tst_MainToolbars.moc"
