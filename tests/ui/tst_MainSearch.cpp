// The main window's search page and activity list, driven as a user would
// against a small real diary: searching, the counter, sorting that keeps the
// current activity, text find, the narrow key column, the column settings,
// clearing the page, the search at start and the rule that menu actions act
// only while the window is active.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "analysis/Frequency.h"
#include "analysis/FrequencyChart.h"
#include "app/CorvaleApp.h"
#include "columns/ColumnSettings.h"
#include "foundation/CompGrid.h"
#include "foundation/DatePicker.h"
#include "foundation/DbClient.h"
#include "foundation/PGEdit.h"
#include "foundation/SettingsFiles.h"
#include "model/ActFactory.h"
#include "model/Activities.h"
#include "model/ActivityClasses.h"
#include "model/ActivityName.h"
#include "model/ClasshieTypes.h"
#include "reference/Pulses.h"
#include "ui/Main.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
// Counts the app connections made in this process. fetchAndAddRelaxed returns the value before the
// increment, so the first name handed out ends in 0, the next in 1, and so on.
QAtomicInt connectionSerial;

// Gives each TCorvaleApp its own connection name, "tst_MainSearch-0", "tst_MainSearch-1" and so
// on. Every test function and every data row builds a new window in the same process, so no two
// apps ask for the same name.
TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    result.connectionName = QStringLiteral("tst_MainSearch-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    return result;
}

// Writes diary entries through the activity classes' own storage, before
// the window opens the diary.
class TEntryWriter
{
public:
    // Opens a second connection under a fixed name of its own, apart from the app's. It then wires
    // the storage objects together. The names table is opened before its codes are read. The
    // factory learns a class for each code before the activities object is given it, together with
    // the names, the pulses and the connection.
    explicit TEntryWriter(const QString &path) : m_connection(QStringLiteral("tst_MainSearch-writer"))
    {
        m_connection.SetDatabaseName(path);
        m_connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        m_connection.Open();
        m_names.SetDatabase(&m_connection);
        m_names.Open();
        // For each code in the names table, the factory registers the activity class that
        // ActivityClassOfCode gives for it, under that code's name. Add relies on this when it
        // asks for a new activity by name.
        QStringList codes;
        m_names.GetCodes(&codes);
        for (const QString &code : codes)
            m_factory.Register(m_names.NameOfCode(code), ActivityClassOfCode(code));
        m_pulses.SetDatabase(&m_connection);
        m_activities.SetActivityNames(&m_names);
        m_activities.SetFactory(&m_factory);
        m_activities.SetPulses(&m_pulses);
        m_activities.SetDatabase(&m_connection);
    }

    // A time-and-distance session of the type (RUN, BIK, ...); returns its key.
    int TimeDistance(const char *code, const QString &date, const QString &place, const QString &duration,
                     const QString &distance)
    {
        // The cast assumes the code names a time-and-distance activity. The callers here pass RUN
        // and BIK only.
        auto &activity = static_cast<TTimeDistanceActivity &>(Add(code, date, place));
        activity.SetDuration(duration);
        activity.SetDistance(distance);
        // No course number and no laps: the same empty list is passed for both lap arguments. Laps
        // a test needs are written afterwards with Sql.
        activity.SetCourseNr(QString());
        const QStringList none;
        activity.SetLaps(&none, &none);
        return Save(activity);
    }

    // Like TimeDistance, but for a game. The result text goes to SetGame together with the fixed
    // first argument "2", and the new session's key is returned.
    int Game(const char *code, const QString &date, const QString &place, const QString &duration, const QString &game)
    {
        auto &activity = static_cast<TGame &>(Add(code, date, place));
        activity.SetDuration(duration);
        activity.SetGame(QStringLiteral("2"), game);
        return Save(activity);
    }

    // Runs one statement on the writer's own connection. Tests use it for rows no activity class
    // writes here: exercise programs, courses, column settings, laps, and direct updates of
    // sessions.
    void Sql(const QString &statement)
    {
        TDbQuery query(m_connection);
        query.Add(statement);
        query.ExecSQL();
    }

private:
    // Creates a session of the named type and fills the fields every activity has. The date and
    // place come from the caller, the two other session fields are left empty, and weather and
    // sleep are set to "-1" as they stand. The reference returned points into m_activities, so it
    // stays valid only as long as the writer does.
    TActivity &Add(const char *code, const QString &date, const QString &place)
    {
        const int nr = m_activities.NewActivity(m_names.NameOfCode(QLatin1String(code)));
        TActivity &activity = *m_activities.Find(nr);
        activity.SetSessionData(date, place, QString(), QString());
        activity.SetWeather(QStringLiteral("-1"), QStringLiteral("-1"), QString());
        activity.SetSleep(QStringLiteral("-1"), QString());
        activity.SetComment(QString());
        return activity;
    }

    // Stores the session and returns its number. Sessions written one after another on a fresh
    // diary get the keys 1, 2, 3 and so on, which the tests rely on.
    int Save(TActivity &activity)
    {
        const int nr = activity.GetSessionNr();
        m_activities.Save(nr);
        return nr;
    }

    // Declared first, so the connection is built before the objects that are given its address and
    // destroyed after them; members are destroyed in reverse order.
    TDbConnection m_connection;
    TActivityNames m_names;
    TActivityFactory m_factory;
    TPulses m_pulses;
    TActivities m_activities;
};

// Five sessions: keys 1 to 5 in this order.
void standardEntries(TEntryWriter &diary)
{
    // Sorted by date, the keys run 5 (2023-12-31), 2 (2024-01-10), 3 (2024-02-01), 4 (2024-02-15),
    // 1 (2024-03-05). Key 4, the floorball game, has no distance. The tests below trace their
    // expected lists from these rows.
    diary.TimeDistance("RUN", QStringLiteral("2024-03-05"), QStringLiteral("Skogen"), QStringLiteral("45.00"), QStringLiteral("10"));
    diary.TimeDistance("RUN", QStringLiteral("2024-01-10"), QStringLiteral("Stan"), QStringLiteral("30.00"), QStringLiteral("5"));
    diary.TimeDistance("BIK", QStringLiteral("2024-02-01"), QStringLiteral("Skogen"), QStringLiteral("60.00"), QStringLiteral("30"));
    diary.Game("FLO", QStringLiteral("2024-02-15"), QStringLiteral("Hallen"), QStringLiteral("60"), QStringLiteral("3-2"));
    diary.TimeDistance("RUN", QStringLiteral("2023-12-31"), QStringLiteral("Stan"), QStringLiteral("20.00"), QStringLiteral("4"));
}

// An empty diary, for tests that look only at the search page and its lists.
void noEntries(TEntryWriter &)
{
}

// Writes to the user hive, where the start-up reads settings such as the search sort or the search
// at start.
void setUserValue(const QString &key, const QVariant &value)
{
    SettingsFiles::OpenStore(SettingsFiles::THive::User)->setValue(key, value);
}

// Installs a diary in fresh folders, fills it and lets the real start-up
// open it in the main window.
class TSearchWindow
{
public:
    using TFill = std::function<void(TEntryWriter &)>;

    // Members are built in declaration order. Install fills the diary in m_folders first. The
    // modal watcher exists before the app, so message windows shown during start-up are answered
    // by Answer and do not block. The app and the window come last.
    explicit TSearchWindow(const TFill &fill = standardEntries, const QVariantMap &settings = {})
        : m_installed(Install(m_folders, fill, settings)),
          m_watcher([this](QWidget *window) { Answer(window); }), m_app(options()), m_window(m_app)
    {
        m_window.show();
        // The start-up runs from the event loop, in one go; then the window
        // is made the active one, as it is for a user working in it.
        const bool opened = QTest::qWaitFor([this] { return m_window.windowTitle() != QLatin1String("Ternvall"); }, 10000);
        m_window.activateWindow();
        m_active = opened && QTest::qWaitForWindowActive(&m_window);
    }

    // Checks three things: the diary was installed, the window became active, and the app is in
    // the Open state. Each test checks this first, since a failed start-up would make every later
    // comparison meaningless.
    bool Ready() const { return m_installed && m_active && m_app.State() == TCorvaleApp::TState::Open; }
    TfrmMain &Window() { return m_window; }
    TCorvaleApp &App() { return m_app; }
    // The activity list on the result page. Its row 0 holds the titles and its last column holds
    // the session keys.
    TComplexGrid &Grid() { return *m_window.ListGrid(); }

    // Finds a descendant of the main window by object name. It returns null when none matches,
    // which the tests check with QVERIFY before using it.
    template <class T> T *Child(const char *name) { return m_window.findChild<T *>(QLatin1String(name)); }
    QAction *Action(const char *name) { return Child<QAction>(name); }
    // The page shown in the main tab widget: tshNew, tshSearch, tshResult or tshEdit in these
    // tests.
    QWidget *CurrentPage() { return Child<QTabWidget>("pgctrlMain")->currentWidget(); }

    // The messages shown so far; `answer` handles any other modal window.
    QStringList messages;
    // Called for each modal window that is not frmMessage. Tests set it to fill and confirm the
    // sort and find dialogs; if it is unset, such windows are left alone.
    std::function<void(QWidget *)> answer;

    // The window becomes the active one again after a dialog, as the
    // desktop makes it (the offscreen platform leaves that to the program).
    bool Reactivated()
    {
        m_window.activateWindow();
        return QTest::qWaitFor([this] { return m_window.isActiveWindow(); }, 2000);
    }

    // Searches from the search page, as the user does.
    void Search()
    {
        // Shows the search page before triggering the action, the way a user searching from that
        // page does.
        Child<QTabWidget>("pgctrlMain")->setCurrentWidget(Child<QWidget>("tshSearch"));
        Action("mnuiSearch")->trigger();
    }
    // Unchecks every activity with the dialog's own button, then checks those whose text equals
    // one of the names. A name not in the list is simply ignored.
    void CheckOnly(const QStringList &names)
    {
        Child<QPushButton>("btnDeselectAll")->click();
        auto *list = Child<QListWidget>("chklstbxSearchActivity");
        for (int i = 0; i < list->count(); ++i) {
            if (names.contains(list->item(i)->text()))
                list->item(i)->setCheckState(Qt::Checked);
        }
    }

    // The keys of the list rows, top to bottom (empty rows left out).
    QList<int> Keys()
    {
        // Reads from row 1 to skip the titles. An empty cell in the key column is left out,
        // because an empty result still keeps one blank row (RowCount 2).
        QList<int> keys;
        const int idColumn = IdColumn();
        for (int row = 1; row < Grid().RowCount(); ++row) {
            if (!Grid().Cells(idColumn, row).isEmpty())
                keys.append(Grid().Cells(idColumn, row).toInt());
        }
        return keys;
    }
    // The key column is always the last one, whatever column setting is shown.
    int IdColumn() { return Grid().ColCount() - 1; }
    // The key of the current row. A blank row gives 0, because toInt returns 0 for empty text.
    int CurrentKey() { return Grid().Cells(IdColumn(), Grid().Row()).toInt(); }
    // Returns the first row whose key cell equals the key, or -1 when none does. A blank key cell
    // reads as 0, which never matches a real key.
    int RowOfKey(int key)
    {
        for (int row = 1; row < Grid().RowCount(); ++row) {
            if (Grid().Cells(IdColumn(), row).toInt() == key)
                return row;
        }
        return -1;
    }

private:
    // Gives each test a fresh diary without running the schema again. The first call builds an
    // empty diary in a temporary folder that lives until the process ends; each call copies it.
    // QFile::copy fails if the target already exists, and then false is returned and Ready fails.
    // The copy is made readable and writable by its owner so the writer and the app can change it.
    static bool Install(const TTestFolders &folders, const TFill &fill, const QVariantMap &settings)
    {
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
        // Every test starts from a copy of one empty diary made from the schema.
        static QTemporaryDir templateFolder;
        // A lambda called once: a function-local static is set up on the first call only, so the
        // schema file is read once per test process.
        static const QString emptyDiary = [] {
            const QString file = templateFolder.filePath(QStringLiteral("empty.gdb"));
            DiaryDatabase::Create(file, QStringLiteral(TERNVALL_SCHEMA_FILE));
            return file;
        }();
        if (!QFile::copy(emptyDiary, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
            return false;
        {
            // Writes the version and the data folder with a trailing slash into the machine hive.
            // The braces end the store's scope before any user setting is written or the diary is
            // filled.
            auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
            machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
            machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
        }
        // Per-test user settings are written before the app exists, so the start-up reads them
        // (SearchSort and SearchAtStart below).
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            setUserValue(it.key(), it.value());
        // An empty fill writes nothing. The writer is a local of this block, so it is destroyed
        // before the member initialisers go on to build the app.
        if (fill) {
            TEntryWriter writer(path);
            fill(writer);
        }
        return true;
    }

    // Records the text of every message window and clicks the first of OK or Yes that it finds, so
    // quit questions and refusals go on without a user. A message window with neither button is
    // recorded but left open. Any other modal window goes to answer, if one is set.
    void Answer(QWidget *window)
    {
        if (window->objectName() == QLatin1String("frmMessage")) {
            messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            for (const char *name : {"btnOK", "btnYes"}) {
                if (auto *button = window->findChild<QPushButton *>(QLatin1String(name))) {
                    button->click();
                    return;
                }
            }
            return;
        }
        if (answer)
            answer(window);
    }

    // Declared before m_installed, so the folders exist when Install runs in its initialiser.
    TTestFolders m_folders;
    bool m_installed = false;
    // Declared before m_app and m_window, so it watches from before the start-up begins.
    TModalWatcher m_watcher;
    TCorvaleApp m_app;
    TfrmMain m_window;
    // Set only in the constructor body, after the start-up wait; false until then.
    bool m_active = false;
};
}

class tst_MainSearch : public QObject
{
    Q_OBJECT

private slots:
    // Expected keys are in date order, traced from standardEntries. The game (key 4) has no
    // distance, yet it passes the distance bounds "10" and "5", and the search key "!" finds only
    // it. The counter is singular for one activity and reads "0 aktiviteter" for none.
    void searchListsInDateOrder_data()
    {
        QTest::addColumn<QString>("dateFrom");
        QTest::addColumn<QString>("dateTo");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("distanceFrom");
        QTest::addColumn<QString>("distanceTo");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("counter");
        QTest::newRow("date range") << "2024-01-01" << "2024-02-28" << "" << "" << "" << QList<int>{2, 3, 4} << "3/3 aktiviteter";
        QTest::newRow("place") << "" << "" << "Skogen" << "" << "" << QList<int>{3, 1} << "2/2 aktiviteter";
        QTest::newRow("distance from") << "" << "" << "" << "10" << "" << QList<int>{3, 4, 1} << "3/3 aktiviteter";
        QTest::newRow("dates and distance to") << "2024-01-01" << "" << "" << "" << "5" << QList<int>{2, 4} << "2/2 aktiviteter";
        QTest::newRow("no distance (search key)") << "" << "" << "" << "!" << "" << QList<int>{4} << "1/1 aktivitet";
        QTest::newRow("nothing found") << "" << "" << "Berget" << "" << "" << QList<int>{} << "0 aktiviteter";
    }

    // Fills only the criteria the row names. The others stay empty, so each row tests one kind of
    // criterion or one pair of them.
    void searchListsInDateOrder()
    {
        QFETCH(QString, dateFrom);
        QFETCH(QString, dateTo);
        QFETCH(QString, place);
        QFETCH(QString, distanceFrom);
        QFETCH(QString, distanceTo);
        QFETCH(QList<int>, keys);
        QFETCH(QString, counter);
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Child<TDatePicker>("wwdtpSearchDate1")->SetText(dateFrom);
        w.Child<TDatePicker>("wwdtpSearchDate2")->SetText(dateTo);
        w.Child<QLineEdit>("edtSearchLocation")->setText(place);
        w.Child<TNumericalEdit>("numedtSearchTDDist1")->SetValue(distanceFrom);
        w.Child<TNumericalEdit>("numedtSearchTDDist2")->SetValue(distanceTo);
        w.Search();

        QCOMPARE(w.Keys(), keys);
        // The app loads exactly the listed activities; nothing beyond the result is kept loaded.
        QCOMPARE(w.App().GetLoadedCount(), int(keys.size()));
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshResult"));
        // The latest activity, the last row, is current.
        if (!keys.isEmpty())
            QCOMPARE(w.Grid().Row(), int(keys.size()));
        // The date cells are yyyy-MM-dd text, so comparing the strings orders them as dates. Each
        // row is checked against the one above.
        for (int row = 2; row <= keys.size(); ++row)
            QVERIFY(w.Grid().Cells(0, row - 1) <= w.Grid().Cells(0, row));
        QCOMPARE(w.Window().CounterText(), counter);
        QCOMPARE(w.Window().StatusText(), QString());
        // The progress bar is at 0 when the search returns, and it is still 0 after the queued
        // events are handled.
        QCOMPARE(w.Child<QProgressBar>("pgsbrMain")->value(), 0);
        // Steps the search did not stop to paint are not shown afterwards.
        QCoreApplication::processEvents();
        QCOMPARE(w.Child<QProgressBar>("pgsbrMain")->value(), 0);
        QCOMPARE(w.Window().StatusText(), QString());
        QCOMPARE(w.messages, QStringList());
    }

    // With SearchSort set to Activity before start-up, the rows are ordered by the activity name
    // in column 1 instead of by date. The three runs share one name and are only counted here.
    void searchByActivityOrder()
    {
        TSearchWindow w(standardEntries, {{QStringLiteral("Settings/SearchSort"), QStringLiteral("Activity")}});
        QVERIFY(w.Ready());
        QCOMPARE(w.App().GetSettings().SearchSort, TSettingsValues::TSearchSort::Activity);
        w.Search();
        QStringList activities;
        for (int row = 1; row < w.Grid().RowCount(); ++row)
            activities.append(w.Grid().Cells(1, row));
        QCOMPARE(activities, (QStringList{QStringLiteral("Cykling"), QStringLiteral("Innebandy"), QStringLiteral("Löpning"),
                                          QStringLiteral("Löpning"), QStringLiteral("Löpning")}));
    }

    // The first search proves the diary holds five sessions. With every activity unchecked the
    // second search finds none. The grid keeps its title row and one blank row.
    void withNoActivityCheckedNothingIsFound()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        QCOMPARE(w.Keys().size(), 5);
        w.Child<QPushButton>("btnDeselectAll")->click();
        w.Search();
        QCOMPARE(w.Keys(), QList<int>());
        QCOMPARE(w.Grid().RowCount(), 2);
        QCOMPARE(w.App().GetLoadedCount(), 0);
        QCOMPARE(w.Window().CounterText(), QStringLiteral("0 aktiviteter"));
        // An empty result enables nothing that works on the list.
        QVERIFY(!w.Action("mnuiSort")->isEnabled());
        QVERIFY(!w.Action("mnuiFind")->isEnabled());
        QVERIFY(!w.Action("mnuiNextAct")->isEnabled());
        // The main tab at index 1 is disabled as well.
        QVERIFY(!w.Child<QTabWidget>("pgctrlMain")->isTabEnabled(1));
    }

    // The counter shows the current row over the row count: row 3 of 5 gives "3/5 aktiviteter".
    void theCounterFollowsTheCurrentRow()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        QCOMPARE(w.Window().CounterText(), QStringLiteral("5/5 aktiviteter"));
        w.Grid().SetRow(3);
        QCOMPARE(w.Window().CounterText(), QStringLiteral("3/5 aktiviteter"));
        // Stepping back moves the current row from 3 to 2.
        w.Action("mnuiPreviousAct")->trigger();
        QCOMPARE(w.Grid().Row(), 2);
        QCOMPARE(w.Window().CounterText(), QStringLiteral("2/5 aktiviteter"));
        // Stepping shows the row on the "Ändra" page.
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshEdit"));
        QCOMPARE(w.Window().ShownActivity(), w.CurrentKey());
        w.Action("mnuiNextAct")->trigger();
        QCOMPARE(w.Grid().Row(), 3);
        QCOMPARE(w.Window().ShownActivity(), w.CurrentKey());
    }

    // Checks that sorting by a column title leaves the same session current, not the same row
    // number.
    void aTitleClickKeepsTheCurrentActivity()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        // Date order: 5, 2, 3, 4, 1. The bike ride (3) is made current.
        QCOMPARE(w.Keys(), (QList<int>{5, 2, 3, 4, 1}));
        w.Grid().SetRow(w.RowOfKey(3));
        QHeaderView *header = w.Grid().horizontalHeader();
        // Clicks the middle of the header section, as a user clicking the title does.
        const auto clickTitle = [&](int col) {
            const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        // The place column, ascending: Hallen, Skogen, Skogen, Stan, Stan.
        clickTitle(2);
        QCOMPARE(w.Grid().Cells(2, 1), QStringLiteral("Hallen"));
        QCOMPARE(w.Grid().Cells(2, 5), QStringLiteral("Stan"));
        QCOMPARE(w.CurrentKey(), 3);
        QCOMPARE(w.Window().StatusText(), QString());
        // Again, descending: the bike ride moves and stays current.
        const int before = w.Grid().Row();
        clickTitle(2);
        QCOMPARE(w.Grid().Cells(2, 1), QStringLiteral("Stan"));
        QCOMPARE(w.CurrentKey(), 3);
        // Descending order puts the Stan rows first, so the bike ride lands on another row. The
        // counter follows the row it moved to.
        QVERIFY(w.Grid().Row() != before);
        QCOMPARE(w.Window().CounterText(), QStringLiteral("%1/5 aktiviteter").arg(w.Grid().Row()));
        // No busy pointer is left behind.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // Starts with the floorball game (key 4) current, then sorts through the dialog.
    void theSortDialogKeepsTheCurrentActivity()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        w.Grid().SetRow(w.RowOfKey(4));
        QStringList offered;
        // Fills the first sort line with Datum as both column and mode, direction Fallande, and
        // confirms. The offered modes are collected so the test can show that Datum was among
        // them.
        w.answer = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmSort"))
                return;
            auto *column = window->findChild<QComboBox *>(QStringLiteral("cmbbxSortCol1"));
            auto *mode = window->findChild<QComboBox *>(QStringLiteral("cmbbxSortMode1"));
            auto *direction = window->findChild<QComboBox *>(QStringLiteral("cmbbxSortDir1"));
            for (int i = 0; i < mode->count(); ++i)
                offered.append(mode->itemText(i));
            column->setCurrentIndex(column->findText(QStringLiteral("Datum")));
            mode->setCurrentIndex(mode->findText(QStringLiteral("Datum")));
            direction->setCurrentIndex(direction->findText(QStringLiteral("Fallande")));
            window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        };
        w.Action("mnuiSort")->trigger();
        QVERIFY(offered.contains(QStringLiteral("Datum")));
        // Descending dates are the reverse of 5, 2, 3, 4, 1. The game moves to row 2 and stays
        // current, and the sort is stored under MainSort in the user hive.
        QCOMPARE(w.Keys(), (QList<int>{1, 4, 3, 2, 5}));
        QCOMPARE(w.CurrentKey(), 4);
        QCOMPARE(w.Grid().Row(), 2);
        QVERIFY(SettingsFiles::OpenStore(SettingsFiles::THive::User)->contains(QStringLiteral("MainSort/SortCol1")));
    }

    // "hallen" finds "Hallen", so the find ignores case. When nothing is found, a message is
    // shown, the status stays empty and the current row does not move.
    void findText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("foundKey");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("found") << "hallen" << 4 << "Sökningen lyckades (hallen)" << QStringList();
        QTest::newRow("not found") << "Berget" << -1 << ""
                                   << QStringList{QStringLiteral("Sökningen misslyckades (Berget)")};
    }

    void findText()
    {
        QFETCH(QString, text);
        QFETCH(int, foundKey);
        QFETCH(QString, status);
        QFETCH(QStringList, messages);
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        // Starts the find from row 1, so a failed find can be checked against the first key.
        w.Grid().SetRow(1);
        w.answer = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmFind"))
                return;
            window->findChild<QComboBox *>(QStringLiteral("cmbbxSearch"))->setEditText(text);
            window->findChild<QPushButton *>(QStringLiteral("btnFind"))->click();
        };
        // Find again is off before any find, and on after one, whether or not that find succeeded.
        QVERIFY(!w.Action("mnuiFindAgain")->isEnabled());
        w.Action("mnuiFind")->trigger();
        QCOMPARE(w.messages, messages);
        QCOMPARE(w.Window().StatusText(), status);
        QCOMPARE(w.Window().LastFindText(), text);
        // A failed find leaves row 1 current, and row 1 holds the first key of the list.
        QCOMPARE(w.CurrentKey(), foundKey > 0 ? foundKey : w.Keys().first());
        QVERIFY(w.Action("mnuiFindAgain")->isEnabled());
    }

    // After the search the last row, key 1, is current. Even so, the first find lands on row 3,
    // and each find-again goes on below the last hit.
    void findAgainGoesOnBelowTheLastHit()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        w.answer = [&](QWidget *window) {
            if (window->objectName() != QLatin1String("frmFind"))
                return;
            window->findChild<QComboBox *>(QStringLiteral("cmbbxSearch"))->setEditText(QStringLiteral("Skogen"));
            window->findChild<QPushButton *>(QStringLiteral("btnFind"))->click();
        };
        // Date order 5, 2, 3, 4, 1: Skogen is in rows 3 and 5.
        w.Action("mnuiFind")->trigger();
        QCOMPARE(w.CurrentKey(), 3);
        // F3 once the window is active again after the dialog.
        QVERIFY(w.Reactivated());
        w.Action("mnuiFindAgain")->trigger();
        QCOMPARE(w.CurrentKey(), 1);
        QCOMPARE(w.Window().StatusText(), QStringLiteral("Sökningen lyckades (Skogen)"));
        QVERIFY(w.Reactivated());
        // Nothing is below row 5. The failure message is shown, the row stays on key 1 and the
        // status is cleared.
        w.Action("mnuiFindAgain")->trigger();
        QCOMPARE(w.CurrentKey(), 1);
        QCOMPARE(w.messages, QStringList{QStringLiteral("Sökningen misslyckades (Skogen)")});
        QCOMPARE(w.Window().StatusText(), QString());
    }

    // Checks the hidden key column and that column widths are kept to the next run.
    void columnWidths()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        const int idColumn = w.IdColumn();
        QCOMPARE(w.Grid().Cells(idColumn, 0), QString());
        QCOMPARE(w.Grid().horizontalHeader()->sectionSize(idColumn), 1);
        // Dragged wider, it springs back.
        w.Grid().horizontalHeader()->resizeSection(idColumn, 80);
        QCOMPARE(w.Grid().horizontalHeader()->sectionSize(idColumn), 1);
        QCOMPARE(w.Grid().ColWidths(idColumn), 1);
        // The arrow keys never make it current.
        w.Grid().setFocus();
        // From the last visible column, neither Right nor End moves onto the key column.
        w.Grid().SetCol(idColumn - 1);
        QTest::keyClick(&w.Grid(), Qt::Key_Right);
        QCOMPARE(w.Grid().Col(), idColumn - 1);
        QTest::keyClick(&w.Grid(), Qt::Key_End);
        QVERIFY(w.Grid().Col() < idColumn);

        // A column the user makes wider keeps its width to the next run.
        w.Grid().horizontalHeader()->resizeSection(2, 150);
        // A release just left of section 3, on the right edge of the place column, ends the drag
        // as a user's mouse would. This release, not the resize alone, is what the stored width
        // follows.
        QTest::mouseRelease(w.Grid().horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(w.Grid().horizontalHeader()->sectionViewportPosition(3) - 1, 5));
        // Closing asks "Avsluta Ternvall?", which Answer confirms, so close returns true. The
        // widths are then found in the user hive: 150 for the place column, and the key column's
        // stored value as it stands.
        QVERIFY(w.Window().close());
        auto store = SettingsFiles::OpenStore(SettingsFiles::THive::User);
        QCOMPARE(store->value(QStringLiteral("MainColumns/Place")).toInt(), 150);
        QCOMPARE(store->value(QStringLiteral("MainColumns/Id")).toInt(), 20);
        QCOMPARE(w.messages, QStringList{QStringLiteral("Avsluta Ternvall?")});
    }

    // Only a plain Enter opens the current row on the edit page; Shift+Enter leaves the page as it
    // was.
    void enterOpensTheRow_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opened");
        QTest::newRow("Enter") << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Enter") << int(Qt::ShiftModifier) << false;
    }

    void enterOpensTheRow()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, opened);
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Search();
        w.Grid().SetRow(2);
        w.Grid().setFocus();
        QTest::keyClick(&w.Grid(), Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.CurrentPage() == w.Child<QWidget>("tshEdit"), opened);
        // ShownActivity is -1 when no activity is shown on the edit page.
        QCOMPARE(w.Window().ShownActivity(), opened ? w.CurrentKey() : -1);
        if (opened) {
            // The activity is read completely for the page.
            QCOMPARE(w.App().FindActivity(w.CurrentKey())->GetState(), TActivity::TState::Stored);
        }
    }

    // Codes that have an advanced page switch to it. The last three have none, so the page set
    // before checking, tshGame, stays.
    void checkingAnActivityShowsItsAdvancedPage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");
        QTest::newRow("time and distance") << "RUN" << "tshTimeDistance";
        QTest::newRow("game") << "FLO" << "tshGame";
        QTest::newRow("simple time") << "AER" << "tshTime";
        QTest::newRow("distance") << "TRE" << "tshDistance";
        QTest::newRow("golf") << "GOL" << "tshGolf";
        QTest::newRow("strength") << "WOR" << "tshWorkout";
        QTest::newRow("simple: no change") << "DOW" << "tshGame";
        QTest::newRow("other: no change") << "OTH" << "tshGame";
        QTest::newRow("measurement: no change") << "CAM" << "tshGame";
    }

    void checkingAnActivityShowsItsAdvancedPage()
    {
        QFETCH(QString, code);
        QFETCH(QString, page);
        TSearchWindow w(noEntries);
        QVERIFY(w.Ready());
        auto *pages = w.Child<QTabWidget>("pgctrlSearch");
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshTime"));
        // Moves away from the start page tshTime first, so a page change can be told from no
        // change.
        pages->setCurrentWidget(w.Child<QWidget>("tshGame"));
        // The list shows names, not codes, so the code is turned into its display name first.
        w.CheckOnly({w.App().GetActivityNameList().NameOfCode(code)});
        QCOMPARE(pages->currentWidget()->objectName(), page);
        QCOMPARE(w.messages, QStringList());
    }

    // The advanced panel starts hidden, and each click flips its visibility and the button's text
    // between "Visa" and "Göm".
    void theAdvancedPanelToggles()
    {
        TSearchWindow w(noEntries);
        QVERIFY(w.Ready());
        auto *panel = w.Child<QWidget>("pnlAdvancedSearch");
        auto *button = w.Child<QPushButton>("btnAdvancedSearch");
        QVERIFY(panel->isHidden());
        QCOMPARE(button->text(), QStringLiteral("Visa avan&cerad sökning >>"));
        button->click();
        QVERIFY(!panel->isHidden());
        QCOMPARE(button->text(), QStringLiteral("Göm avan&cerad sökning <<"));
        button->click();
        QVERIFY(panel->isHidden());
        QCOMPARE(button->text(), QStringLiteral("Visa avan&cerad sökning >>"));
        // The strength and golf pages carry their activities' names.
        auto *pages = w.Child<QTabWidget>("pgctrlSearch");
        QCOMPARE(pages->tabText(pages->indexOf(w.Child<QWidget>("tshWorkout"))), QStringLiteral("Styrketräning"));
        QCOMPARE(pages->tabText(pages->indexOf(w.Child<QWidget>("tshGolf"))), QStringLiteral("Golf"));
    }

    // Adds one exercise program and one course before start-up, to see them in the search lists.
    void theSearchListsAreFilled()
    {
        TSearchWindow w([](TEntryWriter &diary) {
            diary.Sql(QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName) values(4, 'Bas')"));
            diary.Sql(QStringLiteral("insert into CourseDescription (CourseNr, CourseActivity, CoursePlace, CourseDifficulty, CourseDistance) "
                                     "values(7, 'RUN', 'Skogen', 1, 10)"));
        });
        QVERIFY(w.Ready());
        auto *list = w.Child<QListWidget>("chklstbxSearchActivity");
        // Every activity type is listed and checked at start.
        QCOMPARE(list->count(), 22);
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            names.append(list->item(i)->text());
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        }
        // Swedish order: Å, Ä and Ö come after Z.
        QCOMPARE(names.first(), QStringLiteral("Aerobics"));
        QCOMPARE(names.last(), QStringLiteral("Övrig"));
        QVERIFY(names.indexOf(QStringLiteral("Utförsåkning")) < names.indexOf(QStringLiteral("Viktmätning")));
        auto *programs = w.Child<QComboBox>("cmbbxSearchWorkProgram");
        // The program list starts with an empty entry, then the one program.
        QCOMPARE(programs->count(), 2);
        QCOMPARE(programs->itemText(0), QString());
        QCOMPARE(programs->itemText(1), QStringLiteral("Bas"));
        auto *courses = w.Child<QComboBox>("cmbbxSearchCourse");
        QCOMPARE(courses->count(), 2);
        QCOMPARE(courses->itemText(1), QStringLiteral("Löpning - Skogen - 10.00 (km)"));
        // Only the checked activities' courses are listed.
        w.CheckOnly({QStringLiteral("Cykling")});
        QCOMPARE(courses->count(), 1);
    }

    // Checks that changes made through the app refill the search page and empty the result.
    void notificationsRefillTheLists()
    {
        TSearchWindow w([](TEntryWriter &diary) {
            standardEntries(diary);
            diary.Sql(QStringLiteral("insert into CourseDescription (CourseNr, CourseActivity, CoursePlace, CourseDifficulty, CourseDistance) "
                                     "values(7, 'RUN', 'Skogen', 1, 10)"));
        });
        QVERIFY(w.Ready());
        w.Search();
        QCOMPARE(w.App().GetLoadedCount(), 5);
        auto *list = w.Child<QListWidget>("chklstbxSearchActivity");
        auto *courses = w.Child<QComboBox>("cmbbxSearchCourse");
        QCOMPARE(courses->count(), 2);

        // Renamed activities: the lists show the new names, all checked,
        // and the list of found activities is emptied.
        QStringList names;
        w.App().GetActivityNames(&names);
        // Renames Golf only; every other name is passed back unchanged.
        names[names.indexOf(QStringLiteral("Golf"))] = QStringLiteral("Bangolf");
        w.App().ChangeActivityNames(&names);
        QCOMPARE(list->findItems(QStringLiteral("Bangolf"), Qt::MatchExactly).size(), 1);
        QCOMPARE(list->findItems(QStringLiteral("Golf"), Qt::MatchExactly).size(), 0);
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        auto *pages = w.Child<QTabWidget>("pgctrlSearch");
        QCOMPARE(pages->tabText(pages->indexOf(w.Child<QWidget>("tshGolf"))), QStringLiteral("Bangolf"));
        QCOMPARE(w.App().GetLoadedCount(), 0);
        QCOMPARE(w.Keys(), QList<int>());
        QCOMPARE(w.Window().CounterText(), QStringLiteral("0 aktiviteter"));

        // A removed course leaves the course list.
        QList<TCourseItem> found;
        // Confirms the course exists before it is removed, so the shorter list afterwards comes
        // from the removal.
        w.App().SearchCourses({QStringLiteral("Löpning")}, QString(), QString(), QString(), {QStringLiteral("1")}, &found);
        QCOMPARE(found.size(), 1);
        // Course 7 is the one inserted by the fill. The combo goes from 2 entries to 1.
        w.App().RemoveCourse(7);
        QCOMPARE(courses->count(), 1);
        QVERIFY(w.Action("mnuiDb")->isEnabled());
        QCOMPARE(w.messages, QStringList());
    }

    // Dates typed with the keyboard into the empty date fields find the
    // sessions of exactly those dates.
    void typedDatesFindTheirSessions_data()
    {
        QTest::addColumn<QString>("dateFrom");
        QTest::addColumn<QString>("dateTo");
        QTest::addColumn<QList<int>>("keys");
        // Both bounds are inclusive: "one day" finds the game of that date, and "to only" keeps
        // key 2 dated 2024-01-10. Dates typed without dashes find the same sessions as with them.
        QTest::newRow("january to february") << "2024-01-01" << "2024-02-28" << QList<int>{2, 3, 4};
        QTest::newRow("one day") << "2024-02-15" << "2024-02-15" << QList<int>{4};
        QTest::newRow("from only") << "2024-02-01" << "" << QList<int>{3, 4, 1};
        QTest::newRow("to only") << "" << "2024-01-10" << QList<int>{5, 2};
        QTest::newRow("without dashes") << "20231231" << "20240110" << QList<int>{5, 2};
    }

    void typedDatesFindTheirSessions()
    {
        QFETCH(QString, dateFrom);
        QFETCH(QString, dateTo);
        QFETCH(QList<int>, keys);
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Child<QTabWidget>("pgctrlMain")->setCurrentWidget(w.Child<QWidget>("tshSearch"));
        auto *from = w.Child<TDatePicker>("wwdtpSearchDate1");
        auto *to = w.Child<TDatePicker>("wwdtpSearchDate2");
        QVERIFY(from->IsEmpty());
        QVERIFY(to->IsEmpty());
        // Clicks to give the field focus, types the text, then leaves it with Tab, as a user does.
        QTest::mouseClick(from, Qt::LeftButton);
        QTest::keyClicks(from, dateFrom);
        QTest::keyClick(from, Qt::Key_Tab);
        QTest::mouseClick(to, Qt::LeftButton);
        QTest::keyClicks(to, dateTo);
        QTest::keyClick(to, Qt::Key_Tab);
        w.Search();

        QCOMPARE(w.messages, QStringList());
        QCOMPARE(w.Keys(), keys);
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshResult"));
        // The criteria stay as they were typed.
        QCOMPARE(from->text().remove(QLatin1Char('-')), dateFrom.remove(QLatin1Char('-')));
        QCOMPARE(to->text().remove(QLatin1Char('-')), dateTo.remove(QLatin1Char('-')));
    }

    // A search date that is no date is refused before anything is searched,
    // and stays as typed with the focus on it.
    // The times of the search page are typed as on the entry pages: with a
    // colon, or with the hours in front, they find what minutes.seconds
    // find; a time that cannot be read is refused with the reason and the
    // focus on it, and nothing is searched.
    void searchTimesTypedWithColons_data()
    {
        // Rows on the time-and-distance page compare durations of 45, 30, 60 and 20 minutes. From
        // 40:00 finds keys 3 and 1 plus the game. To 30:00 finds 5 and 2, with 30.00 itself
        // included, plus the game. Refused rows list the exact message and expect no keys.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("from, mm:ss") << "numedtSearchTDTime1" << "40:00" << QList<int>{3, 4, 1} << "";
        QTest::newRow("from, h:mm:ss") << "numedtSearchTDTime1" << "0:40:00" << QList<int>{3, 4, 1} << "";
        QTest::newRow("from, minutes.seconds") << "numedtSearchTDTime1" << "40.00" << QList<int>{3, 4, 1} << "";
        QTest::newRow("to, mm:ss") << "numedtSearchTDTime2" << "30:00" << QList<int>{5, 2, 4} << "";
        QTest::newRow("to, 70 seconds") << "numedtSearchTDTime2" << "30:70" << QList<int>{}
                                        << "Tiden 30:70 har 70 sekunder. Sekunderna går från 00 till 59 (41.30 och 41:30 "
                                           "är 41 minuter 30 sekunder).";
        QTest::newRow("from, past the maximum") << "numedtSearchTDTime1" << "4000" << QList<int>{}
                                                << "Tiden 4000 är för lång. Den längsta tillåtna är 999 minuter.";
        QTest::newRow("time page, 70 seconds") << "numedtSearchTTime1" << "59.70" << QList<int>{}
                                               << "Tiden 59.70 har 70 sekunder. Sekunderna går från 00 till 59 (41.30 "
                                                  "och 41:30 är 41 minuter 30 sekunder).";
    }

    void searchTimesTypedWithColons()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, message);
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Child<QTabWidget>("pgctrlMain")->setCurrentWidget(w.Child<QWidget>("tshSearch"));
        // qPrintable's result lives until the end of the full expression, which is long enough for
        // the name lookup.
        auto *time = w.Child<TNumericalEdit>(qPrintable(field));
        time->SetValue(typed);
        w.Search();
        QCOMPARE(w.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // The field keeps the text exactly as typed, whether the time was accepted or refused.
        QCOMPARE(time->text(), typed);
        if (message.isEmpty()) {
            QCOMPARE(w.Keys(), keys);
            return;
        }
        // On a refusal nothing is loaded, and the search page stays shown with the focus on the
        // refused field.
        QCOMPARE(w.App().GetLoadedCount(), 0);
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshSearch"));
        QVERIFY(time->isVisible());
        QCOMPARE(w.Window().focusWidget(), time);
    }

    // 30 February does not exist, so the search stops with a message. The text stays as typed and
    // the focus returns to the field.
    void aSearchDateThatIsNoDateIsRefused()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        w.Child<QTabWidget>("pgctrlMain")->setCurrentWidget(w.Child<QWidget>("tshSearch"));
        auto *to = w.Child<TDatePicker>("wwdtpSearchDate2");
        QTest::mouseClick(to, Qt::LeftButton);
        QTest::keyClicks(to, QStringLiteral("2024-02-30"));
        w.Search();
        QCOMPARE(w.messages, QStringList{QStringLiteral("2024-02-30 är inget giltigt datum")});
        QCOMPARE(w.App().GetLoadedCount(), 0);
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshSearch"));
        QCOMPARE(to->text(), QStringLiteral("2024-02-30"));
        QCOMPARE(w.Window().focusWidget(), to);
        QCOMPARE(w.Window().StatusText(), QString());
    }

    // Every criterion is filled and every activity unchecked before clearing, so each field's
    // reset is visible.
    void clearingTheSearchPageLeavesTheClipboard()
    {
        TSearchWindow w(noEntries);
        QVERIFY(w.Ready());
        // Clearing must not touch the clipboard: the text set here is compared after the clear.
        QGuiApplication::clipboard()->setText(QStringLiteral("behåll mig"));
        w.Child<TDatePicker>("wwdtpSearchDate1")->SetText(QStringLiteral("2024-01-01"));
        w.Child<TDatePicker>("wwdtpSearchDate2")->SetText(QStringLiteral("2024-12-31"));
        w.Child<QLineEdit>("edtSearchLocation")->setText(QStringLiteral("Skogen"));
        w.Child<QLineEdit>("edtSearchComment")->setText(QStringLiteral("tung"));
        w.Child<QLineEdit>("edtSearchGameGame")->setText(QStringLiteral("3-2"));
        const char *numeric[] = {"numedtSearchWeight1", "numedtSearchWeight2", "numedtSearchTTime1", "numedtSearchTTime2",
                                 "numedtSearchTDTime1", "numedtSearchTDTime2", "numedtSearchTDDist1", "numedtSearchTDDist2",
                                 "numedtSearchDDist1", "numedtSearchDDist2", "numedtSearchGolfHCP1", "numedtSearchGolfHCP2",
                                 "numedtSearchGolfStroke1", "numedtSearchGolfStroke2"};
        for (const char *name : numeric)
            w.Child<TNumericalEdit>(name)->SetValue(QStringLiteral("5"));
        w.Child<QPushButton>("btnDeselectAll")->click();
        w.Child<QTabWidget>("pgctrlMain")->setCurrentWidget(w.Child<QWidget>("tshSearch"));
        QVERIFY(w.Action("mnuiClear")->isEnabled());
        w.Action("mnuiClear")->trigger();

        // After the clear, all fields are empty, every activity is checked again, and the focus is
        // on the first date.
        QVERIFY(w.Child<TDatePicker>("wwdtpSearchDate1")->IsEmpty());
        QCOMPARE(w.Child<TDatePicker>("wwdtpSearchDate2")->Text(), QString());
        QCOMPARE(w.Child<QLineEdit>("edtSearchLocation")->text(), QString());
        QCOMPARE(w.Child<QLineEdit>("edtSearchComment")->text(), QString());
        QCOMPARE(w.Child<QLineEdit>("edtSearchGameGame")->text(), QString());
        for (const char *name : numeric)
            QCOMPARE(w.Child<TNumericalEdit>(name)->text(), QString());
        auto *list = w.Child<QListWidget>("chklstbxSearchActivity");
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("behåll mig"));
        QCOMPARE(QApplication::focusWidget(), w.Child<TDatePicker>("wwdtpSearchDate1"));
    }

    // "*" is kept in the from field and dropped by the to field.
    void theSearchKeysAreTakenOnlyByTheFromFields()
    {
        TSearchWindow w(noEntries);
        QVERIFY(w.Ready());
        auto *from = w.Child<TNumericalEdit>("numedtSearchGolfHCP1");
        auto *to = w.Child<TNumericalEdit>("numedtSearchGolfHCP2");
        from->SetValue(QStringLiteral("*"));
        to->SetValue(QStringLiteral("*"));
        QCOMPARE(from->Value(), QStringLiteral("*"));
        QCOMPARE(to->Value(), QString());
        // The handicap takes negative values, the strokes whole numbers.
        to->SetValue(QStringLiteral("-20"));
        // Values past a field's range are held at its limit: -20 becomes -15.0 in the handicap
        // field, and 12345 becomes 9999 in the strokes field.
        QCOMPARE(to->Value(), QStringLiteral("-15.0"));
        auto *strokes = w.Child<TNumericalEdit>("numedtSearchGolfStroke2");
        strokes->SetValue(QStringLiteral("12345"));
        QCOMPARE(strokes->Value(), QStringLiteral("9999"));
    }

    // While another window is active, the search action does nothing: nothing is loaded and the
    // main window stays on tshNew.
    void menuActionsWaitForTheActiveWindow()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        QWidget other;
        other.setWindowTitle(QStringLiteral("annat fönster"));
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.Action("mnuiSearch")->trigger();
        QCOMPARE(w.App().GetLoadedCount(), 0);
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshNew"));
        other.close();
        w.Window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.Window()));
        // Once the main window is active again, the same search loads all five sessions.
        w.Search();
        QCOMPARE(w.App().GetLoadedCount(), 5);
    }

    // With no column setting in the diary, only the default setting is offered.
    void theDefaultColumnSetting()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        auto *presets = w.Child<QComboBox>("cmbbxColumnPreset");
        QCOMPARE(presets->count(), 1);
        QCOMPARE(presets->currentText(), QStringLiteral("< Grundinställning >"));
        QStringList titles;
        for (int col = 0; col < w.Grid().ColCount(); ++col)
            titles.append(w.Grid().Cells(col, 0));
        // The titles hold "\r" between the name and the unit. The last, empty title belongs to the
        // key column.
        QCOMPARE(titles, (QStringList{QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Plats"),
                                      QStringLiteral("Vikt\r (kg)"), QStringLiteral("Allmän kommentar"), QString()}));
        // The hidden grid has every catalogue column of the same rows.
        w.Search();
        // After a search, the hidden grid holds the title row plus the five sessions in all 57
        // columns.
        TComplexGrid *all = w.Window().AllColumnsGrid();
        QCOMPARE(all->ColCount(), 57);
        QCOMPARE(all->RowCount(), 6);
        QCOMPARE(all->Cells(3, 0), QStringLiteral("Distans\r (km)"));
    }

    // Setting 1 lists four known kinds plus "cNoSuchColumn". Setting 2 lists three kinds.
    void choosingAColumnSettingKeepsTheActivities()
    {
        TSearchWindow w([](TEntryWriter &diary) {
            standardEntries(diary);
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(1, 'Löpning')"));
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(2, 'Allt')"));
            for (const char *kind : {"cDate", "cAct", "cDistance", "cSpeed", "cNoSuchColumn"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(1, '%1')").arg(QLatin1String(kind)));
            for (const char *kind : {"cDate", "cAct", "cPlace"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(2, '%1')").arg(QLatin1String(kind)));
        });
        QVERIFY(w.Ready());
        auto *presets = w.Child<QComboBox>("cmbbxColumnPreset");
        // In name order; the last one is current.
        QCOMPARE(presets->count(), 2);
        QCOMPARE(presets->itemText(0), QStringLiteral("Allt"));
        QCOMPARE(presets->currentText(), QStringLiteral("Löpning"));
        // The four known kinds of setting 1 plus the key column give 5 columns. The unknown kind
        // is dropped.
        QCOMPARE(w.Grid().ColCount(), 5);
        w.Search();
        w.Grid().SetRow(2);
        const QList<int> keys = w.Keys();
        QCOMPARE(w.Grid().Cells(2, w.RowOfKey(1)), QStringLiteral("10.00"));
        // Speed of key 1: 10 km in 45 minutes is 10 / 0.75 = 13.333 km/h, shown as "13.33".
        QCOMPARE(w.Grid().Cells(3, w.RowOfKey(1)), QStringLiteral("13.33"));

        presets->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a
        // user's choice would send it.
        emit presets->activated(0);
        // Setting 2 gives three columns plus the key column. The same sessions stay listed, on the
        // same current row and on the result page.
        QCOMPARE(w.Grid().ColCount(), 4);
        QCOMPARE(w.Grid().Cells(2, 0), QStringLiteral("Plats"));
        QCOMPARE(w.Keys(), keys);
        QCOMPARE(w.Grid().Cells(2, w.RowOfKey(1)), QStringLiteral("Skogen"));
        QCOMPARE(w.Grid().Row(), 2);
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshResult"));
        QCOMPARE(w.Window().StatusText(), QString());
        QCOMPARE(w.App().GetColumnSettings().GetCurrent(), 2);
        QCOMPARE(w.App().GetColSettingChoice(), 2);
    }

    // The list reads the comments and split times after the rest of a
    // search: every row shows its own, a comment on one line, and the
    // sessions without any show empty cells.
    void commentsAndSplitTimesAreListed()
    {
        // Session 1 gets a comment with a CR LF in it, and session 4 one with trailing spaces.
        // Session 1 gets two laps and session 3 one lap. The only column setting asks for date,
        // comment, two lap times and the first lap's speed.
        TSearchWindow w([](TEntryWriter &diary) {
            standardEntries(diary);
            diary.Sql(QStringLiteral("update TrainingSession set SessionComment = 'Lugnt' || ascii_char(13) || ascii_char(10) || 'med Per' where SessionNr = 1"));
            diary.Sql(QStringLiteral("update TrainingSession set SessionComment = 'Blåsigt  ' where SessionNr = 4"));
            diary.Sql(QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values(1, 1, 5, 22.10)"));
            diary.Sql(QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values(1, 2, 10, 45.00)"));
            diary.Sql(QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values(3, 1, 15, 31.00)"));
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(1, 'Mellantider')"));
            for (const char *kind : {"cDate", "cComment", "cLapTime1", "cLapTime2", "cLapSpeed1"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(1, '%1')").arg(QLatin1String(kind)));
        });
        QVERIFY(w.Ready());
        // The five kinds plus the key column give 6 columns.
        QCOMPARE(w.Grid().ColCount(), 6);
        w.Search();
        QCOMPARE(w.Keys().size(), 5);
        QCOMPARE(w.messages, QStringList());
        // The columns stand in the catalogue's order: the split times, the
        // first lap's speed, the comment.
        const QHash<int, QStringList> expected{
            {1, {QStringLiteral("22.10"), QStringLiteral("45.00"), QStringLiteral("13.53"), QStringLiteral("Lugnt  med Per")}},
            {2, {QString(), QString(), QString(), QString()}},
            {3, {QStringLiteral("31.00"), QString(), QStringLiteral("29.03"), QString()}},
            {4, {QString(), QString(), QString(), QStringLiteral("Blåsigt")}},
            {5, {QString(), QString(), QString(), QString()}}};
        // QHash has no fixed order; each session is found by its key, so the order does not
        // matter.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const int row = w.RowOfKey(it.key());
            QStringList shown;
            for (int col = 1; col <= 4; ++col)
                shown.append(w.Grid().Cells(col, row));
            QCOMPARE(shown, it.value());
        }
    }

    // A long list reads the comments and split times of the rows it shows,
    // as it shows them, not those of every entry found. Every other cell
    // still has its own entry's text when it is read: after a sort by the
    // comment column, which moves the rows before their texts are read, and
    // in the rows above and below the view.
    void aLongListReadsTheDetailsOfTheRowsItShows()
    {
        // Enough rows that the view shows only a part of them.
        constexpr int entries = 600;
        TSearchWindow w([](TEntryWriter &diary) {
            // One block inserts sessions 1 to 600, dated one day apart from 2020-01-02, each with
            // the comment "Pass " followed by 1000 minus its number, and a 30-minute, 5 km run.
            diary.Sql(QStringLiteral("execute block as declare i int = 1; begin while (i <= %1) do begin "
                                     "insert into TrainingSession (SessionNr, SessionDate, SessionActivity, SessionPlace, SessionComment) "
                                     "values (:i, dateadd(:i day to date '2020-01-01'), 'RUN', 'Stan', 'Pass ' || (1000 - :i)); "
                                     "insert into Running (Nr, Duration, Distance) values (:i, 30, 5); i = i + 1; end end")
                          .arg(entries));
            // Laps for sessions 1, 300 and 600. The lap time is the number modulo 50 plus 10: 11
            // for session 1, and 10 for 300 and 600.
            for (const int nr : {1, 300, entries})
                diary.Sql(QStringLiteral("insert into TrainingSessionLaps (SessionNr, LapNr, LapDistance, LapTime) values(%1, 1, 2, %2)")
                              .arg(nr)
                              .arg(nr % 50 + 10));
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(1, 'Kort')"));
            for (const char *kind : {"cDate", "cLapTime1", "cComment"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(1, '%1')").arg(QLatin1String(kind)));
        });
        QVERIFY(w.Ready());
        w.Search();
        QCOMPARE(w.messages, QStringList());
        QCOMPARE(w.Keys().size(), entries);
        // The latest date, session 600, is last and current after the search.
        QCOMPARE(w.CurrentKey(), entries);
        // Mirrors the fill: a lap only for keys 1, 300 and 600, shown with two decimals, e.g.
        // "11.00" for key 1. Every comment count is three digits (400 to 999), so sorting the
        // texts sorts them by number.
        const auto lapOf = [](int key) { return key % 300 == 0 || key == 1 ? QStringLiteral("%1.00").arg(key % 50 + 10) : QString(); };
        const auto commentOf = [](int key) { return QStringLiteral("Pass %1").arg(1000 - key); };
        // Counts the listed activities whose comment has not been read yet.
        const auto waiting = [&w] {
            int count = 0;
            for (const int key : w.Keys())
                count += w.App().GetActivities().Find(key)->CommentPending() ? 1 : 0;
            return count;
        };

        // The view painted the last rows: they show their texts, the first
        // ones have not been read.
        w.Grid().viewport()->repaint();
        const int lapColumn = 1, commentColumn = 2;
        const auto shown = [&w](int col) {
            // Reads the current row through the grid's model, with the fixed rows and columns
            // taken off, as the view reads it.
            return w.Grid().model()->index(w.Grid().Row() - w.Grid().FixedRows(), col - w.Grid().FixedCols()).data().toString();
        };
        QCOMPARE(shown(commentColumn), commentOf(entries));
        QCOMPARE(shown(lapColumn), lapOf(entries));
        QVERIFY(w.App().GetActivities().Find(1)->CommentPending());
        QVERIFY(w.App().GetActivities().Find(1)->LapsPending());
        // More than half of the 600 still wait for their comment, so the search did not read them
        // all.
        QVERIFY2(waiting() > entries / 2, qPrintable(QString::number(waiting())));

        // A click on the comment title sorts by the comments, read for it.
        QCOMPARE(w.Grid().Cells(commentColumn, 0), QStringLiteral("Allmän kommentar"));
        QHeaderView *header = w.Grid().horizontalHeader();
        // Header sections count from the first non-fixed column, so the fixed columns are taken
        // off the grid column.
        const int section = commentColumn - w.Grid().FixedCols();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5));
        QCOMPARE(w.Grid().LastSort().Cols[0], commentColumn);
        // Sorting by the comments needs every one of them, so none is pending afterwards.
        QCOMPARE(waiting(), 0);
        QStringList comments;
        for (int row = w.Grid().FixedRows(); row < w.Grid().RowCount(); ++row) {
            const int key = w.Grid().Cells(w.IdColumn(), row).toInt();
            QCOMPARE(w.Grid().Cells(commentColumn, row), commentOf(key));
            QCOMPARE(w.Grid().Cells(lapColumn, row), lapOf(key));
            comments.append(w.Grid().Cells(commentColumn, row));
        }
        // Either direction is accepted: the test checks that the comments are in order, not which
        // way the first click sorts.
        QStringList sorted = comments;
        std::sort(sorted.begin(), sorted.end());
        if (comments != sorted)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(comments, sorted);
    }

    // The grid of every column is filled when it is first read: after a
    // change of column setting it still holds every listed activity with
    // the texts of all its columns, and a new search or a rename (which
    // empties the list) leaves nothing of the old result in it.
    void theFullGridIsFilledWhenRead()
    {
        // "Plats" holds date and place, "Allt" holds date, activity and place; in name order
        // "Allt" comes first.
        TSearchWindow w([](TEntryWriter &diary) {
            standardEntries(diary);
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(1, 'Plats')"));
            diary.Sql(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values(2, 'Allt')"));
            for (const char *kind : {"cDate", "cPlace"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(1, '%1')").arg(QLatin1String(kind)));
            for (const char *kind : {"cDate", "cAct", "cPlace"})
                diary.Sql(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(2, '%1')").arg(QLatin1String(kind)));
        });
        QVERIFY(w.Ready());
        w.Search();
        const QList<int> keys = w.Keys();
        QCOMPARE(keys.size(), 5);
        auto *presets = w.Child<QComboBox>("cmbbxColumnPreset");
        QCOMPARE(presets->currentText(), QStringLiteral("Plats"));
        QCOMPARE(w.Grid().ColCount(), 3);
        presets->setCurrentIndex(0);
        emit presets->activated(0);
        // Switching to "Allt" gives the place column at index 2 of the list, which the loop below
        // compares with.
        QCOMPARE(w.Grid().ColCount(), 4);

        TComplexGrid *all = w.Window().AllColumnsGrid();
        const auto column = [all](const QString &title) {
            for (int col = 0; col < all->ColCount(); ++col) {
                if (all->Cells(col, 0) == title)
                    return col;
            }
            return -1;
        };
        // The key column is the last one in the hidden grid too. Columns are found by their
        // titles, so the check does not depend on their positions.
        const int id = all->ColCount() - 1, place = column(QStringLiteral("Plats")),
                  distance = column(QStringLiteral("Distans\r (km)")), speed = column(QStringLiteral("Hastighet\r (km/tim)"));
        QVERIFY(place >= 0 && distance >= 0 && speed >= 0);
        // The title row plus the five sessions.
        QCOMPARE(all->RowCount(), 6);
        QList<int> rows;
        for (int row = 1; row < all->RowCount(); ++row)
            rows.append(all->Cells(id, row).toInt());
        // The hidden grid need not follow the list's order, so both sets of keys are sorted before
        // comparing.
        std::sort(rows.begin(), rows.end());
        QList<int> sortedKeys = keys;
        std::sort(sortedKeys.begin(), sortedKeys.end());
        QCOMPARE(rows, sortedKeys);
        for (int row = 1; row < all->RowCount(); ++row) {
            const int listRow = w.RowOfKey(all->Cells(id, row).toInt());
            QCOMPARE(all->Cells(place, row), w.Grid().Cells(2, listRow));
        }
        for (int row = 1; row < all->RowCount(); ++row) {
            if (all->Cells(id, row).toInt() == 1) {
                // The same 10 km in 45 minutes as in the shown list: 10.00 km at 13.33 km/h.
                QCOMPARE(all->Cells(distance, row), QStringLiteral("10.00"));
                QCOMPARE(all->Cells(speed, row), QStringLiteral("13.33"));
            }
        }

        // A narrower search replaces every row, also in a grid never read.
        w.CheckOnly({QStringLiteral("Innebandy")});
        w.Search();
        QCOMPARE(w.Keys().size(), 1);
        // The grid is fetched again after the search rather than reusing the earlier pointer.
        all = w.Window().AllColumnsGrid();
        QCOMPARE(all->RowCount(), 2);
        QCOMPARE(all->Cells(place, 1), QStringLiteral("Hallen"));

        // A rename empties the result, and the grid with it.
        w.Search();
        QStringList names;
        w.App().GetActivityNames(&names);
        names.replace(names.indexOf(QStringLiteral("Löpning")), QStringLiteral("Terränglöpning"));
        w.App().ChangeActivityNames(&names);
        all = w.Window().AllColumnsGrid();
        // After the rename, only the title row and one blank row are left.
        QCOMPARE(all->RowCount(), 2);
        QCOMPARE(all->Cells(id, 1), QString());
    }

    void searchAtStartListsThisYear()
    {
        const int year = QDate::currentDate().year();
        // Key 1 falls on 1 January of this year, key 2 on the last day of last year, and key 3 is
        // today's game.
        TSearchWindow w(
            [year](TEntryWriter &diary) {
                diary.TimeDistance("RUN", QStringLiteral("%1-01-01").arg(year), QStringLiteral("Stan"), QStringLiteral("30"), QStringLiteral("5"));
                diary.TimeDistance("RUN", QStringLiteral("%1-12-31").arg(year - 1), QStringLiteral("Stan"), QStringLiteral("30"), QStringLiteral("5"));
                diary.Game("FLO", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("Hallen"),
                           QStringLiteral("60"), QStringLiteral("1-1"));
            },
            {{QStringLiteral("Settings/SearchAtStart"), 1}});
        QVERIFY(w.Ready());
        QCOMPARE(w.CurrentPage(), w.Child<QWidget>("tshNew"));
        // Only this year's sessions are listed. The start page stays shown, and the search date
        // fields stay empty.
        QCOMPARE(w.Keys(), (QList<int>{1, 3}));
        QCOMPARE(w.Grid().Row(), 2);
        QVERIFY(w.Child<TDatePicker>("wwdtpSearchDate1")->IsEmpty());
        // The status counts all three sessions in the diary, while the counter shows the two
        // found.
        QCOMPARE(w.Window().StatusText(), QStringLiteral("3 aktiviteter är registrerade, sökt årets aktiviteter"));
        QCOMPARE(w.Window().CounterText(), QStringLiteral("2/2 aktiviteter"));
        QCOMPARE(w.messages, QStringList());
    }

    void theStatusBar()
    {
        TSearchWindow w(noEntries);
        QVERIFY(w.Ready());
        // The third status panel shows today's date.
        QCOMPARE(w.Child<QLabel>("sbrMainPanel3")->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(w.Window().CounterText(), QStringLiteral("0 aktiviteter"));
        // The date pickers show the fixed date format and start weeks on Monday.
        auto *picker = w.Child<TDatePicker>("wwdtpSearchDate2");
        picker->SetText(QStringLiteral("2024-02-29"));
        QCOMPARE(picker->text(), QStringLiteral("2024-02-29"));
        QCOMPARE(picker->Calendar()->firstDayOfWeek(), Qt::Monday);
    }

    // "&Aktivitetsfrekvens..." and its tool button open the frequency window
    // once there is a list; the window counts the list, and after a new
    // search the command counts the new list in the same window.
    void frequencyFollowsANewSearch()
    {
        TSearchWindow w;
        QVERIFY(w.Ready());
        QAction *item = w.Action("mnuiFrequency");
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&Aktivitetsfrekvens..."));
        QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
        const QList<QAction *> shown = w.Child<QMenu>("mnuShow")->actions();
        QVERIFY(shown.indexOf(w.Action("mnuiNextAct")) < shown.indexOf(item));
        QVERIFY(shown.indexOf(item) < shown.indexOf(w.Action("mnuiCalendar")));
        QVERIFY(shown.indexOf(w.Action("mnuiCalendar")) < shown.indexOf(w.Action("mnuiExercises")));
        auto *button = w.Child<QToolButton>("tbtnFrequency");
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Visa frekvensdialogen"));
        auto *bar = w.Child<QToolBar>("tobarShow");
        QStringList order;
        // Actions without a widget on the bar are skipped, so the order lists only the tool
        // buttons.
        for (QAction *action : bar->actions())
            if (auto *widget = bar->widgetForAction(action))
                order.append(widget->objectName());
        QVERIFY(order.indexOf(QStringLiteral("tbtnFrequency")) >= 0);
        QVERIFY(order.indexOf(QStringLiteral("tbtnFrequency")) < order.indexOf(QStringLiteral("tbtnCourse")));
        QVERIFY(order.indexOf(QStringLiteral("tbtnCourse")) < order.indexOf(QStringLiteral("tbtnCalendar")));
        QVERIFY(!item->isEnabled());
        QVERIFY(!button->isEnabled());

        w.Search();
        QCOMPARE(w.App().GetLoadedCount(), 5);
        QVERIFY(item->isEnabled());
        QVERIFY(button->isEnabled());
        button->click();
        auto *window = w.Window().findChild<TfrmFrequency *>(QStringLiteral("frmFrequency"));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // Counts by month of the year: January has key 2, February keys 3 and 4, March key 1, and
        // December key 5. The busiest month is February 2024.
        window->SetCalcType(1);
        // 2023-12-31 to 2024-03-05: every month of the year is drawn.
        QCOMPARE(window->Chart()->Values(0), (QList<double>{1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
        QCOMPARE(window->FirstDateText(), QStringLiteral("2023-12-31"));
        QCOMPARE(window->LastDateText(), QStringLiteral("2024-03-05"));
        QCOMPARE(window->MaxText(), QStringLiteral("2024-02"));

        QVERIFY(w.Reactivated());
        // From 2024-02-01 the list is keys 3, 4 and 1: two in February and one in March. Only
        // those two months are drawn.
        w.Child<TDatePicker>("wwdtpSearchDate1")->SetText(QStringLiteral("2024-02-01"));
        w.Search();
        QCOMPARE(w.App().GetLoadedCount(), 3);
        item->trigger();
        // The command reuses the open window instead of making a second one.
        QCOMPARE(w.Window().findChildren<TfrmFrequency *>().size(), 1);
        QCOMPARE(window->Chart()->Values(0), (QList<double>{2, 1}));
        QCOMPARE(window->Chart()->AxisLabels(), (QStringList{"Feb", "Mar"}));
        QCOMPARE(window->FirstDateText(), QStringLiteral("2024-02-01"));
        QVERIFY(w.messages.isEmpty());
    }
};

// QTEST_MAIN makes the application object and runs each private slot in turn, once per data row.
// Each run builds its own TSearchWindow.
QTEST_MAIN(tst_MainSearch)
#include "tst_MainSearch.moc"
