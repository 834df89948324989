// The "Ny" and "Ändra" pages and the flows that save, show, copy and remove
// their activities, driven on real widgets against a real diary: the
// running session with laps and a course, the refusals with their messages
// and focus, the pickers, the golf card, failed saves, and a round trip
// through both pages for every activity type.

#include "DiaryDatabase.h"
#include "TestDiary.h"
#include "support/ModalWatcher.h"

#include "app/CorvaleApp.h"
#include "columns/ActivityColumns.h"
#include "columns/ColumnSettings.h"
#include "columns/GridActivityColumns.h"
#include "foundation/CompGrid.h"
#include "foundation/CrsrMgt.h"
#include "foundation/DatePicker.h"
#include "foundation/DbClient.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "foundation/PGUtilsWidgets.h"
#include "foundation/SettingsFiles.h"
#include "model/Activities.h"
#include "model/ClasshieCardio.h"
#include "model/ClasshieGolf.h"
#include "model/ClasshieWorkout.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"
#include "ui/EntryController.h"
#include "ui/EntryGrid.h"
#include "ui/EntryPage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{
// Process-wide counter: fetchAndAddRelaxed hands out 0, 1, 2, ... so every fixture built in one
// run gets a connection name of its own, even in data-driven slots that build one fixture per row.
QAtomicInt serial;

TCorvaleApp::TOptions options()
{
    TCorvaleApp::TOptions result;
    // The first fixture gets "tst_EntryPage-0", the next "tst_EntryPage-1"; every other option
    // keeps its default.
    result.connectionName = QStringLiteral("tst_EntryPage-%1").arg(serial.fetchAndAddRelaxed(1));
    return result;
}

// Prepares what the application reads when it starts: a fresh diary file in the test folder,
// machine settings pointing at that folder, and the caller's user settings. Members initialise in
// declaration order, so this runs after m_folders exists and before m_app is built, and the
// application sees these settings from its first read.
bool install(const TTestFolders &folders, const QVariantMap &settings)
{
    const QString path = folders.DataFolder() + QStringLiteral("/Corvale1.gdb");
    // The schema path comes in as a build-time macro.
    DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
    auto machine = SettingsFiles::OpenStore(SettingsFiles::THive::Machine);
    machine->setValue(QStringLiteral("Version"), QStringLiteral("2.3.0"));
    // The location is the folder followed by '/'; the diary created above lies directly in it.
    machine->setValue(QStringLiteral("Database/Location"), folders.DataFolder() + QLatin1Char('/'));
    auto user = SettingsFiles::OpenStore(SettingsFiles::THive::User);
    // Each entry is written as it stands, e.g. {"Settings/LapCalc", "LapTotal"} from
    // lapCalculationFromTheStart; an empty map leaves the user store untouched.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        user->setValue(it.key(), it.value());
    return true;
}

// The value every named control of a page shows, by its name with the
// page's part ("New" or "Edit") replaced by "*".
QMap<QString, QString> pageValues(TActivityPage &page)
{
    QMap<QString, QString> values;
    // The page's part of every control name; both pages' controls differ only there, which is what
    // lets the maps of the two pages be compared key by key.
    const QString prefix = page.Prefix();
    const QList<QWidget *> widgets = page.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        QString name = widget->objectName();
        // Controls of the other page, unnamed widgets and Qt's own internal children, named
        // "qt_...", are left out.
        if (!name.contains(prefix) || name.startsWith(QLatin1String("qt_")))
            continue;
        // Only the first occurrence is replaced: "numedtNewTDTTime" becomes "numedt*TDTTime" and
        // "lblUsedLapCalcNew" becomes "lblUsedLapCalc*".
        name.replace(name.indexOf(prefix), prefix.size(), QStringLiteral("*"));
        // The first cast in the chain below that matches decides how the value is read; a number
        // field that neither holds a duration nor keeps non-empty typed text falls on to the later
        // casts. Labels count only when named "lbl...", so picture labels such as "imgNewWeather"
        // drop out, and a widget no branch takes is skipped.
        QString value;
        // A number field keeps the text as typed ("10", "10,0"); what it
        // holds is the number as read, in its decimals (a time: minutes.seconds).
        if (auto *number = qobject_cast<TNumericalEdit *>(widget); number && number->Duration())
            value = number->TypedNumber();
        else if (number && number->KeepsTyped() && !number->TypedNumber().isEmpty())
            value = TTulloUtilString::StrToStrDec(number->TypedNumber(), number->NumDecimals());
        else if (auto *edit = qobject_cast<TPGCustomEdit *>(widget))
            value = edit->Value();
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            value = line->text();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            value = memo->toPlainText();
        else if (auto *slider = qobject_cast<QSlider *>(widget))
            value = QString::number(slider->value());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            value = combo->currentText();
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            value = check->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
        else if (auto *date = qobject_cast<TDatePicker *>(widget))
            value = date->Text();
        else if (auto *grid = qobject_cast<TEntryGrid *>(widget)) {
            // A grid becomes one string, row by row starting at the header row, each cell followed
            // by '|': two rows of two cells a, b and c, d give "a|b|c|d|".
            for (int row = 0; row < grid->RowCount(); ++row) {
                for (int col = 0; col < grid->ColCount(); ++col)
                    value += grid->Cells(col, row) + QLatin1Char('|');
            }
        } else if (auto *complex = qobject_cast<TComplexGrid *>(widget)) {
            // The same flattening for complex grids, such as the pulse grid of the time-distance
            // panel.
            for (int row = 0; row < complex->RowCount(); ++row) {
                for (int col = 0; col < complex->ColCount(); ++col)
                    value += complex->Cells(col, row) + QLatin1Char('|');
            }
        } else if (auto *label = qobject_cast<QLabel *>(widget); label && name.startsWith(QLatin1String("lbl")))
            value = label->text();
        else
            continue;
        // Two controls mapping to the same key would keep only the later one's value.
        values.insert(name, value);
    }
    // A QMap iterates sorted by key, so comparing two of these maps does not depend on the order
    // findChildren returns the controls.
    return values;
}

// A real diary opened by the application object, the two entry pages on
// the pages of a tab control, the activity list and the grid of every
// column as the main window keeps them, and the entry flows between them.
// Every modal window is answered: message boxes are recorded and answered
// from `answers` (OK when it is empty), other dialogs by `dialog`.
class TEntryFixture : public TEntryHost
{
public:
    // Members are built in declaration order: the folders, then install() with the given settings,
    // then the application that reads them, then the watcher that from here on answers every modal
    // window through Answer(). The body opens the diary, adds reference data, builds the window
    // around the two pages and waits for it to become active.
    explicit TEntryFixture(const QVariantMap &settings = {})
        : m_installed(install(m_folders, settings)), m_app(options()),
          m_watcher([this](QWidget *window) { Answer(window); })
    {
        // Opening is not checked here; Ready() reports whether the diary ended up open.
        m_app.OpenDatabase();
        // Reference data goes in before the pages are filled below, so FillWorkPrograms already
        // finds the program "Bas" and the pickers find the course and the pulse zones.
        AddReferenceData();

        // With a fixed size, the page geometry measured by the picker and lap-panel slots does not
        // depend on the platform's default window size.
        m_window.resize(1200, 900);
        auto *layout = new QVBoxLayout(&m_window);
        m_tabs = new QTabWidget(&m_window);
        m_tabs->setObjectName(QStringLiteral("pgctrlMain"));
        layout->addWidget(m_tabs);
        // The search tab is an empty placeholder; with it or the result tab current,
        // FrontEntryPage returns null.
        m_tshSearch = new QWidget;
        // The pages are created without a parent; addTab below reparents them, so the window owns
        // and deletes them.
        m_editPage = new TActivityPage(m_app, TEntryPageKind::Edit);
        m_newPage = new TActivityPage(m_app, TEntryPageKind::New);
        m_tshResult = new QWidget;
        auto *resultLayout = new QVBoxLayout(m_tshResult);
        m_list = new TComplexGrid(m_tshResult);
        m_list->setObjectName(QStringLiteral("cplxgrdMain"));
        resultLayout->addWidget(m_list);
        // The grid of every column is a hidden child of the window, outside the tabs; slots only
        // read its cells.
        m_all = new TComplexGrid(&m_window);
        m_all->setVisible(false);
        m_tabs->addTab(m_tshSearch, QStringLiteral("Sök"));
        m_tabs->addTab(m_editPage, QStringLiteral("Ändra"));
        m_tabs->addTab(m_newPage, QStringLiteral("Ny"));
        m_tabs->addTab(m_tshResult, QStringLiteral("Sökresultat"));

        // Both grids start empty: no fixed column, a header row and one blank data row. RowCount 2
        // is therefore what removeAsksFirst expects after every activity has been removed.
        for (TComplexGrid *grid : {m_list, m_all}) {
            grid->BeginUpdate();
            grid->SetFixedCols(0);
            grid->SetRowCount(2);
            grid->SetFixedRows(1);
            grid->EndUpdate();
        }
        // The column helper gets every catalogue it reads before any row is filled; its own grid
        // is the list, the one ApplyToGrid lays out.
        m_columns.SetCatalogue(&m_app.GetActivityColumns());
        m_columns.SetExercises(&m_app.GetExercises());
        m_columns.SetExercisePrograms(&m_app.GetExercisePrograms());
        m_columns.SetExerciseColumnSettings(&m_app.GetExerciseColumnSettings());
        m_columns.SetActivities(&m_app.GetActivities());
        m_columns.SetGrid(m_list);
        // The columns of the current column setting, as the main window shows
        // them: the Id column last.
        const TColumnKindSet shownColumns = m_app.GetColumnSettings().Get(m_app.GetColumnSettings().GetCurrent()).Columns;
        TActivityColumns &catalogue = m_app.GetActivityColumns();
        // Each catalogue entry is copied, its Visible flag set from the current column setting and
        // written back with Update; the catalogue must hold this before ApplyToGrid reads it.
        for (int i = 0; i < catalogue.Count(); ++i) {
            TActivityColumn entry = catalogue.At(i);
            entry.Visible = shownColumns.Contains(entry.Kind);
            catalogue.Update(entry);
        }
        // The list gets only the visible columns, the hidden grid captions for every column, which
        // is why Cell looks columns up in m_all.
        m_columns.ApplyToGrid();
        m_columns.FillAllCaptions(m_all);
        // The row helper keeps the list and the full grid in step; the controller reaches both
        // through it.
        m_rows = std::make_unique<TEntryListRows>(m_app, m_columns, m_list, m_all);

        QStringList names;
        m_app.GetActivityNames(&names);
        // Swedish collation puts å, ä and ö after z, as in the Swedish alphabet, so "Övrig" sorts
        // last.
        QCollator collator(QLocale(QLocale::Swedish, QLocale::Sweden));
        std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        // Only the new page gets the names: "Ny" offers them in a combo box, while "Ändra" shows
        // the stored name in a plain field (see roundTripEveryType).
        m_newPage->SetActivityNames(names);
        m_newPage->FillWorkPrograms();
        m_editPage->FillWorkPrograms();
        // The controller gets the fixture itself as host, so its page switches, status texts and
        // control updates come back through the overrides below.
        m_controller = std::make_unique<TEntryController>(m_app, m_cursor, *m_newPage, *m_editPage, *m_rows, *this, &m_window);
        // "Ny" is in front from the start, so slots fill it without switching.
        m_tabs->setCurrentWidget(m_newPage);

        m_window.show();
        m_window.activateWindow();
        // Waits, with QTest's default timeout, for the window to become active; Ready() is false
        // if it did not.
        m_active = QTest::qWaitForWindowActive(&m_window);
    }

    // Every slot begins with QVERIFY(Ready()): install ran, the window became active, and the
    // application holds an open diary.
    bool Ready() const { return m_installed && m_active && m_app.State() == TCorvaleApp::TState::Open; }
    TCorvaleApp &App() { return m_app; }
    TEntryController &Controller() { return *m_controller; }
    TActivityPage &NewPage() { return *m_newPage; }
    TActivityPage &EditPage() { return *m_editPage; }
    TComplexGrid &List() { return *m_list; }
    TComplexGrid &AllColumns() { return *m_all; }
    TEntryListRows &Rows() { return *m_rows; }
    TGridActivityColumns &Columns() { return m_columns; }
    int CourseNr() const { return m_courseNr; }
    qint32 ProgramId() const { return m_programId; }

    // Searches every child of the window, both pages included; names differ by their New/Edit
    // part, so one name finds one control. Null when no child has that name and type.
    template <class T> T *Child(const QString &name) { return m_window.findChild<T *>(name); }
    TNumericalEdit *Num(const QString &name) { return Child<TNumericalEdit>(name); }

    // --- TEntryHost -----------------------------------------------------------
    TActivityPage *FrontEntryPage() const override
    {
        // Null while the search or result tab is current; the controller's menu states, such as
        // ChooseCourseEnabled in golfMenuByClass, follow this.
        if (m_tabs->currentWidget() == m_newPage)
            return m_newPage;
        if (m_tabs->currentWidget() == m_editPage)
            return m_editPage;
        return nullptr;
    }
    void ShowEntryPage(TEntryPageKind kind) override
    {
        // The blocker keeps the tab widget's signals silent while the controller switches pages.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentWidget(kind == TEntryPageKind::New ? static_cast<QWidget *>(m_newPage) : m_editPage);
    }
    // "Ändra" is usable only while at least one activity is loaded; after the last removal it is
    // not.
    bool EditPageEnabled() const override { return m_app.GetLoadedCount() > 0; }
    // Recorded in order; a successful save from the menu gives "Sparar...", "Sparad" and then an
    // empty text.
    void SetStatus(const QString &text) override { statuses.append(text); }
    void UpdateControls() override
    {
        // Both pages refresh, whichever one the controller changed.
        m_newPage->UpdateControls();
        m_editPage->UpdateControls();
    }

    void ShowPage(QWidget *page) { m_tabs->setCurrentWidget(page); }
    // With the result tab in front, neither entry page is, as when the user works in the list.
    void ShowResult() { m_tabs->setCurrentWidget(m_tshResult); }

    // --- filling the new page ---------------------------------------------------
    void Common(const QString &name, const QString &date = QStringLiteral("2024-05-14"))
    {
        // The activity is chosen first: choosing it switches the panel, and choosing a different
        // one drops a bound course (anotherActivityDropsTheCourse). The default date, 2024-05-14,
        // is the Tuesday of ISO week 20 that several slots read back.
        m_newPage->SelectActivity(name);
        Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->SetText(date);
    }

    // Types into a field as the user does and leaves it for the next one.
    void Type(QWidget *field, const QString &text)
    {
        // Focus first: moving it here leaves the field focused before, so that field's exit
        // handling runs.
        field->setFocus();
        // A line edit has its text selected so the keys replace it; other fields receive the keys
        // at their cursor.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        // Real key events, so the field's own typing handling runs, which SetValue does not go
        // through.
        QTest::keyClicks(field, text);
    }
    // Moving the focus to the session comment leaves the current field, which runs its exit
    // handling: recalculations, or the box for a value the field cannot take.
    void Leave() { Child<QPlainTextEdit>(QStringLiteral("moNewComment"))->setFocus(); }

    void Laps(const QStringList &distances, const QStringList &times)
    {
        // The count goes in first, as text, so the page has that many lap rows before they are
        // filled; empty lists set 0 and hide the table.
        Num(QStringLiteral("numedtNewLaps"))->SetValue(QString::number(distances.size()));
        for (int i = 0; i < distances.size(); ++i) {
            // Column 0 of a lap row is its distance and column 1 its split time; the later columns
            // are computed by the page. `times` must have at least as many entries as `distances`.
            m_newPage->LapEdit(i, 0)->SetValue(distances.at(i));
            m_newPage->LapEdit(i, 1)->SetValue(times.at(i));
        }
        // SetValue moves no focus, so the lap count's exit handler is run by hand to recompute the
        // table.
        m_newPage->LapCountExit();
    }

    TChosenCourse Course(int nr)
    {
        // Builds the choice the course dialog would hand the page, read from the diary: for the
        // course of AddReferenceData that is its number, place Elljusspåret, distance 10 and laps
        // ending at 3.00 and 6.50.
        TChosenCourse course;
        const TCourseValues values = m_app.ReadCourse(nr);
        course.CourseNr = QString::number(nr);
        course.Place = values.Place;
        course.Distance = values.Distance;
        m_app.GetReadCourseLaps(nr, &course.Laps);
        return course;
    }

    // Reads every entry of the diary again, as a search does, lists them in
    // key order and makes the row of `key` current.
    void Research(int key)
    {
        // Every activity name with default search parameters, so every stored session is found.
        QStringList names;
        m_app.GetActivityNames(&names);
        QList<int> keys;
        m_app.SearchActivities(names, TSearchParams(), keys);
        // Ascending keys, so sessions list in the order saved; keys rise by one per save
        // (savingTwiceGivesConsecutiveKeys).
        std::sort(keys.begin(), keys.end());
        for (TComplexGrid *grid : {m_list, m_all}) {
            // Row 0 is the header, so the i-th key goes to row i + 1; both grids get the same rows
            // here, unlike ResearchDeferred.
            TTulloUtilGrid::SetDataRowCount(grid, int(keys.size()));
            for (int i = 0; i < keys.size(); ++i)
                m_columns.FillActivityRow(grid, i + 1, keys.at(i));
        }
        // RowOfKey gives -1 for a key not listed.
        m_list->SetRow(m_rows->RowOfKey(m_list, key));
    }

    // As Research, but as the main window lists a search: the list filled
    // in the order found, the grid of every column left until it is read.
    void ResearchDeferred(int key)
    {
        QStringList names;
        m_app.GetActivityNames(&names);
        QList<int> keys;
        m_app.SearchActivities(names, TSearchParams(), keys);
        // The full grid is emptied, cells too, and left for DeferAllColumns to fill when it is
        // read; the list keeps the order the search returned, unsorted.
        TTulloUtilGrid::SetDataRowCount(m_all, 0);
        m_all->ClearCells();
        TTulloUtilGrid::SetDataRowCount(m_list, int(keys.size()));
        for (int i = 0; i < keys.size(); ++i)
            m_columns.FillActivityRow(m_list, i + 1, keys.at(i));
        // From here AllColumnsPending() is true until FillAllColumns runs, which
        // theDeferredFullGridFollowsTheList checks.
        m_rows->DeferAllColumns(keys);
        m_list->SetRow(m_rows->RowOfKey(m_list, key));
    }

    // The keys of the grid's rows, top to bottom.
    QList<int> Keys(TComplexGrid &grid)
    {
        QList<int> keys;
        // The Id column is found by kind, since its position depends on the column setting.
        const int col = m_columns.ColumnOfKind(&grid, TColumnKind::cId);
        // Starts below the fixed header rows.
        for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
            keys.append(grid.Cells(col, row).trimmed().toInt());
        return keys;
    }

    // The text of a column of the activity's row in the grid of every column.
    QString Cell(TColumnKind kind, int key)
    {
        const int row = m_rows->RowOfKey(m_all, key);
        const int col = m_columns.ColumnOfKind(m_all, kind);
        return row < 0 || col < 0 ? QStringLiteral("<none>") : m_all->Cells(col, row);
    }

    int Sessions()
    {
        // Counts sessions in the diary itself, apart from what the application has loaded, so a
        // refused save can be shown to store nothing.
        TDbQuery query(m_app.GetDatabase());
        query.Add(QStringLiteral("select count(*) from TrainingSession"));
        query.Open();
        const int count = int(query.FieldAsInteger(0));
        query.Close();
        return count;
    }
    QString StoredPlace(int key)
    {
        TDbQuery query(m_app.GetDatabase());
        query.Add(QStringLiteral("select SessionPlace from TrainingSession where SessionNr = :snr"));
        query.SetInteger(QStringLiteral("snr"), key);
        query.Open();
        const QString place = query.Eof() ? QStringLiteral("<none>") : query.FieldAsText(0).trimmed();
        query.Close();
        return place;
    }

    // From now on the diary refuses every insert or update of a session.
    void RefuseWrites(const QString &event)
    {
        // Adds an exception and a trigger that raises it before every insert or update of
        // TrainingSession, as `event` says; the exception's text is what the failed-save slots
        // look for in the message box.
        TDbQuery query(m_app.GetDatabase());
        query.Add(QStringLiteral("create exception E_REFUSED 'Dagboken tar inte emot ändringar'"));
        query.ExecSQL();
        // The query collects its text with Add, so it is cleared before the second statement.
        query.Clear();
        query.Add(QStringLiteral("create trigger T_REFUSE for TrainingSession before ") + event
                  + QStringLiteral(" as begin exception E_REFUSED; end"));
        query.ExecSQL();
    }

    // The control that has the focus in the window (whether or not the
    // platform has given the window back its activation after a box).
    QString FocusName() const
    {
        // The window's focus widget is kept even while another window is active, so the control
        // the page focused after a box can be read here.
        QWidget *focused = m_window.focusWidget();
        return focused ? focused->objectName() : QString();
    }

    // The text of every message box, in the order shown; slots compare the whole list.
    QStringList messages;
    // Consumed from the front, one per box; when empty, Answer clicks btnOK.
    QStringList answers; // "btnYes", "btnNo", ... for the next boxes
    // Called for every modal window that is not a message box; while unset, such windows are not
    // touched.
    std::function<void(QWidget *)> dialog;
    // Each text passed to SetStatus, in order.
    QStringList statuses;

private:
    void AddReferenceData()
    {
        // Two pulse zones, three exercises in one program and one running course, all written to
        // the diary before the pages are built.
        TPulses &pulses = m_app.GetPulses();
        // Zones 120-140 and 140-170; courseAndPulseDialogs picks them at combo indexes 1 and 2 and
        // reads them back as ids 1 and 2.
        pulses.AddPulse(120, 140);
        pulses.AddPulse(140, 170);
        pulses.ApplyPulses();

        TExercises &exercises = m_app.GetExercises();
        const qint32 bench = exercises.AddExercise(QStringLiteral("Bänkpress"));
        const qint32 squat = exercises.AddExercise(QStringLiteral("Knäböj"));
        const qint32 deadlift = exercises.AddExercise(QStringLiteral("Marklyft"));
        exercises.ApplyExercises();
        TExercisePrograms &programs = m_app.GetExercisePrograms();
        // "Bas" is the program at index 1 of the workout program box in fillClassPanel;
        // failedEditSaveShowsWhatIsStored moves away from it to index 0.
        m_programId = programs.AddProgram(QStringLiteral("Bas"), QStringLiteral("Tre övningar"));
        TProgramExercises programSlots;
        // Slots 0 to 2 hold the exercise ids as text: bench press, squat and deadlift, in that
        // order.
        programSlots[0] = QString::number(bench);
        programSlots[1] = QString::number(squat);
        programSlots[2] = QString::number(deadlift);
        programs.SetProgramExercises(m_programId, programSlots);
        programs.ApplyPrograms();

        // One course for "Löpning" with 2 laps over 10.0 km at "Elljusspåret", laps ending at 3.00
        // and 6.50; binding it puts these on the page, as runningSessionWithCourse and
        // courseAndPulseDialogs read.
        m_courseNr = m_app.NewCourse();
        m_app.SetCourseValues(m_courseNr, QStringLiteral("Löpning"), 2, 10.0, QStringLiteral("Elljusspåret"));
        const QStringList description{QStringLiteral("Runt sjön")};
        m_app.SetCourseDescription(m_courseNr, &description);
        m_app.SetCourseLaps(m_courseNr, {QStringLiteral("3.00"), QStringLiteral("6.50")});
        m_app.SaveCourse(m_courseNr);
    }

    void Answer(QWidget *window)
    {
        // Message boxes are recognised by object name; their text comes from the memo moText.
        if (window->objectName() == QLatin1String("frmMessage")) {
            messages.append(window->findChild<QPlainTextEdit *>(QStringLiteral("moText"))->toPlainText());
            // The next prepared answer, or OK when none is left; the box is closed by clicking
            // that button, as a user would.
            const QString button = answers.isEmpty() ? QStringLiteral("btnOK") : answers.takeFirst();
            window->findChild<QPushButton *>(button)->click();
            return;
        }
        // Other modal windows, such as the course and pulse pickers, go to `dialog`.
        if (dialog)
            dialog(window);
    }

    TTestFolders m_folders;
    // Set by install() during construction, before m_app exists.
    bool m_installed = false;
    // Built after install(), so it reads the prepared settings; declared before m_window, so it is
    // destroyed after the pages that use it.
    TCorvaleApp m_app;
    // Lives as long as the fixture and answers each modal window through Answer().
    TModalWatcher m_watcher;
    TCursorManagement m_cursor;
    // Owns the tabs, both pages and both grids through Qt parenting; the raw pointers below never
    // own.
    QWidget m_window;
    QTabWidget *m_tabs = nullptr;
    QWidget *m_tshSearch = nullptr;
    QWidget *m_tshResult = nullptr;
    TActivityPage *m_newPage = nullptr;
    TActivityPage *m_editPage = nullptr;
    TComplexGrid *m_list = nullptr;
    TComplexGrid *m_all = nullptr;
    TGridActivityColumns m_columns;
    // Declared after the grids and columns it uses, so it is destroyed before them.
    std::unique_ptr<TEntryListRows> m_rows;
    // Destroyed first of all members, before the pages, rows and application it refers to.
    std::unique_ptr<TEntryController> m_controller;
    bool m_active = false;
    // -1 until AddReferenceData saves the course.
    int m_courseNr = -1;
    qint32 m_programId = -1;
};

// The values of one activity family on the new page.
void fillClassPanel(TEntryFixture &f, const QString &name)
{
    TActivityPage &page = f.NewPage();
    // The panel follows the activity chosen by Common or fillCommon, so each case fills the
    // controls that panel shows; Blank and None have none.
    switch (page.CurrentPanel()) {
    case TEntryPanel::Workout: {
        auto *program = f.Child<QComboBox>(QStringLiteral("cmbbxNewWorkEP"));
        // Index 1 is the program "Bas"; the page's change handler is called directly so the grid
        // holds that program before its cells are set.
        program->setCurrentIndex(1);
        page.cmbbxWorkEPChange();
        auto *grid = f.Child<TEntryGrid>(QStringLiteral("cplxgrdNewWork"));
        const QStringList reps{QStringLiteral("3x10"), QStringLiteral("3x8"), QStringLiteral("5x5")};
        const QStringList loads{QStringLiteral("60.0"), QStringLiteral("80.0"), QStringLiteral("100.5")};
        // Rows 1 to 3 below the header: column 1 repetitions, column 2 load.
        for (int row = 1; row <= 3; ++row) {
            grid->SetCells(1, row, reps.at(row - 1));
            grid->SetCells(2, row, loads.at(row - 1));
        }
        // Free exercise 1: name, repetitions and weight.
        f.Child<QLineEdit>(QStringLiteral("edtNewWorkFree1"))->setText(QStringLiteral("Chins"));
        f.Child<TRepsEdit>(QStringLiteral("redtNewWorkFree1"))->SetValue(QStringLiteral("3x6"));
        f.Num(QStringLiteral("numedtNewWorkFree1"))->SetValue(QStringLiteral("10"));
        f.Child<QPlainTextEdit>(QStringLiteral("moNewWorkComment"))->setPlainText(QStringLiteral("Tungt"));
        break;
    }
    case TEntryPanel::TimeDistance:
        f.Num(QStringLiteral("numedtNewTDTTime"))->SetValue(QStringLiteral("45.30"));
        f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        // Two laps, 3 km at 13.20 and 6.5 km at 29.10, inside the 10 km and 45.30 above.
        f.Laps({QStringLiteral("3"), QStringLiteral("6.5")}, {QStringLiteral("13.20"), QStringLiteral("29.10")});
        // Pulse zones 1 and 2 at 60 and 40 percent.
        page.SetPulseIntervals({1, 2}, {60, 40});
        // Only "Löpning" is bound, the activity the course was saved for; other time-distance
        // types stay unbound.
        if (name == QStringLiteral("Löpning"))
            page.BindCourse(f.Course(f.CourseNr()));
        // Computes speed, km time and the other derived values; the values were set without moving
        // the focus, so no exit handler ran.
        page.FloatCalcExit();
        f.Child<QPlainTextEdit>(QStringLiteral("moNewTDTComment"))->setPlainText(QStringLiteral("Lätt"));
        break;
    case TEntryPanel::Game:
        f.Num(QStringLiteral("numedtNewGameTime"))->SetValue(QStringLiteral("60"));
        f.Child<QLineEdit>(QStringLiteral("edtNewGameGame"))->setText(QStringLiteral("3-2"));
        f.Child<QComboBox>(QStringLiteral("cmbbxNewGamePerf"))->setCurrentIndex(3);
        f.Child<QPlainTextEdit>(QStringLiteral("moNewGameComment"))->setPlainText(QStringLiteral("Vinst"));
        break;
    case TEntryPanel::Time:
        f.Num(QStringLiteral("numedtNewTTime"))->SetValue(QStringLiteral("55.45"));
        f.Child<QPlainTextEdit>(QStringLiteral("moNewTComment"))->setPlainText(QStringLiteral("Svettigt"));
        break;
    case TEntryPanel::Distance:
        f.Num(QStringLiteral("numedtNewDistDist"))->SetValue(QStringLiteral("12.5"));
        f.Child<QPlainTextEdit>(QStringLiteral("moNewDistComment"))->setPlainText(QStringLiteral("Blåsigt"));
        break;
    case TEntryPanel::Golf: {
        auto *card = f.Child<TEntryGrid>(QStringLiteral("strgrdNewGolf"));
        // Card rows: 1 par, 2 length, 3 stroke index, 4 strokes, 6 putts; row 5 gets the points
        // the page computes. Par 4 on 18 holes gives 72; strokes 5, or 6 on holes 3, 6, ..., 18,
        // give 12 x 5 + 6 x 6 = 96; putts 2 x 18 = 36.
        for (int hole = 1; hole <= 18; ++hole) {
            card->SetCells(hole, 1, QStringLiteral("4"));
            card->SetCells(hole, 2, QString::number(300 + hole));
            // Odd stroke indexes on the first nine, even on the second.
            card->SetCells(hole, 3, QString::number(hole <= 9 ? 2 * hole - 1 : 2 * (hole - 9)));
            card->SetCells(hole, 4, hole % 3 == 0 ? QStringLiteral("6") : QStringLiteral("5"));
            card->SetCells(hole, 6, QStringLiteral("2"));
        }
        f.Num(QStringLiteral("numedtNewGolfCR"))->SetValue(QStringLiteral("71.2"));
        f.Num(QStringLiteral("numedtNewGolfSlope"))->SetValue(QStringLiteral("130"));
        f.Num(QStringLiteral("numedtNewGolfPrevHCP"))->SetValue(QStringLiteral("18.4"));
        f.Num(QStringLiteral("numedtNewGolfHcp"))->SetValue(QStringLiteral("18.0"));
        f.Num(QStringLiteral("numedtNewGolfBunker"))->SetValue(QStringLiteral("3"));
        // Totals first, then the allowed strokes from CR, Slope and HCP, then the points, which
        // need both.
        page.CalculateCardTotals();
        page.CalculateAllowedStrokes();
        page.CalculateScore();
        f.Child<QPlainTextEdit>(QStringLiteral("moNewGolfComment"))->setPlainText(QStringLiteral("Bra runda"));
        break;
    }
    case TEntryPanel::Other:
        f.Child<QLineEdit>(QStringLiteral("edtNewOtherActivity"))->setText(QStringLiteral("Klättring"));
        f.Child<QPlainTextEdit>(QStringLiteral("moNewOtherComment"))->setPlainText(QStringLiteral("Inomhus"));
        break;
    case TEntryPanel::Measure: {
        f.Num(QStringLiteral("numedtNewMeasure"))->SetValue(QStringLiteral("52.5"));
        // Nine girths set to 37, 44, ..., 93: the value grows by 7 before each is written.
        const char *girths[] = {"Neck", "Shoulder", "Chest", "Biceps", "Arm", "Waist", "Hip", "Thigh", "Calf"};
        int value = 30;
        for (const char *girth : girths)
            f.Num(QStringLiteral("numedtNew") + QLatin1String(girth))->SetValue(QString::number(value += 7));
        // The waist and hip exit handler, run by hand since no field was left.
        page.WaistHipExit();
        f.Child<QPlainTextEdit>(QStringLiteral("moNewMeasureComment"))->setPlainText(QStringLiteral("Morgon"));
        break;
    }
    // Blank panels, such as the one of "Viktmätning", have no family values.
    case TEntryPanel::Blank:
    case TEntryPanel::None:
        break;
    }
}

void fillCommon(TEntryFixture &f, const QString &name)
{
    // The fields every activity shares, on "Ny", with values inside every limit so a save goes
    // through; the comment "Pass " + name is how roundTripEveryType checks the session comment.
    f.Common(name);
    auto *place = f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"));
    // The place is typed into the combo's edit field, not chosen from its list.
    place->setEditText(QStringLiteral("Skogen"));
    f.Num(QStringLiteral("numedtNewWeight"))->SetValue(QStringLiteral("72.5"));
    f.Num(QStringLiteral("numedtNewRestPulse"))->SetValue(QStringLiteral("48"));
    f.Num(QStringLiteral("numedtNewAvgPulse"))->SetValue(QStringLiteral("142"));
    f.Num(QStringLiteral("numedtNewMaxPulse"))->SetValue(QStringLiteral("181"));
    f.Num(QStringLiteral("numedtNewCalorie"))->SetValue(QStringLiteral("650"));
    // Slider positions 3, 5 and 2; a position p is stored as p - 1
    // (trackBarsStorePositionLessOne).
    f.Child<QSlider>(QStringLiteral("trbrNewWeather"))->setValue(3);
    f.Child<QSlider>(QStringLiteral("trbrNewWindDir"))->setValue(5);
    f.Num(QStringLiteral("numedtNewWind"))->SetValue(QStringLiteral("4.5"));
    // A negative temperature, inside the -150 minimum.
    f.Num(QStringLiteral("numedtNewTemp"))->SetValue(QStringLiteral("-3.5"));
    f.Child<QSlider>(QStringLiteral("trbrNewSleep"))->setValue(2);
    f.Num(QStringLiteral("numedtNewSleepTime"))->SetValue(QStringLiteral("7.50"));
    f.Child<QPlainTextEdit>(QStringLiteral("moNewComment"))->setPlainText(QStringLiteral("Pass ") + name);
}
}

// One private slot per scenario, each with a fresh fixture and so a fresh diary; a slot named
// x_data supplies the rows Qt Test runs x with.
class tst_EntryPage : public QObject
{
    Q_OBJECT

private slots:
    // The running session of a user: date, place, time, distance, two split
    // times and a course, saved with the menu's save from "Ny".
    void runningSessionWithCourse()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        TActivityPage &page = f.NewPage();
        f.Common(QStringLiteral("Löpning"));
        QCOMPARE(page.CurrentPanel(), TEntryPanel::TimeDistance);
        // Choosing "Löpning" shows the time-distance panel and hides the golf panel.
        QVERIFY(!f.Child<QWidget>(QStringLiteral("pnlNewTDT"))->isHidden());
        QVERIFY(f.Child<QWidget>(QStringLiteral("pnlNewGolf"))->isHidden());
        f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->setEditText(QStringLiteral("Skogen"));
        f.Type(f.Num(QStringLiteral("numedtNewTDTTime")), QStringLiteral("45.30"));
        f.Type(f.Num(QStringLiteral("numedtNewTDTDist")), QStringLiteral("10"));
        f.Leave();
        // 10 km in 45 min 30 s: 10 x 60 / 45.5 = 13.19 km/h, and 45.5 / 10 = 4.55 min = 4 min 33 s
        // per km.
        QCOMPARE(f.Num(QStringLiteral("numedtNewTDTAvg"))->Value(), QStringLiteral("13.19"));
        QCOMPARE(f.Num(QStringLiteral("numedtNewTDTKmTime"))->Value(), QStringLiteral("4.33"));

        f.Type(f.Num(QStringLiteral("numedtNewLaps")), QStringLiteral("2"));
        f.Type(page.LapEdit(0, 0), QStringLiteral("3"));
        f.Type(page.LapEdit(0, 1), QStringLiteral("13.20"));
        f.Type(page.LapEdit(1, 0), QStringLiteral("6.5"));
        f.Type(page.LapEdit(1, 1), QStringLiteral("29.10"));
        f.Leave();
        // Lap by lap (the default): the second lap runs from the first mark.
        QCOMPARE(page.LapEdit(0, 2)->Value(), QStringLiteral("13.20"));
        // Lap 2: 29.10 - 13.20 = 15 min 50 s for 6.5 - 3 = 3.5 km, so 3.5 x 60 / 15.83 = 13.26
        // km/h and 15.83 / 3.5 = 4.52 min = 4 min 31 s per km.
        QCOMPARE(page.LapEdit(1, 2)->Value(), QStringLiteral("15.50"));
        QCOMPARE(page.LapEdit(1, 3)->Value(), QStringLiteral("13.26"));
        QCOMPARE(page.LapEdit(1, 4)->Value(), QStringLiteral("4.31"));

        // The course replaces the typed place with its own and locks the fields it supplies.
        page.BindCourse(f.Course(f.CourseNr()));
        QCOMPARE(page.CourseNr(), QString::number(f.CourseNr()));
        QCOMPARE(f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->currentText(), QStringLiteral("Elljusspåret"));
        // A bound session takes place, distance and lap distances from the
        // course; the user cannot change them.
        QVERIFY(!f.Num(QStringLiteral("numedtNewTDTDist"))->isEnabled());
        QVERIFY(!f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->isEnabled());
        QVERIFY(!page.LapEdit(0, 0)->isEnabled());
        QVERIFY(f.Controller().RemoveCourseEnabled());

        f.Controller().Save();
        QCOMPARE(f.messages, QStringList());
        // The status goes from saving to saved and is then cleared.
        QCOMPARE(f.statuses, (QStringList{QStringLiteral("Sparar..."), QStringLiteral("Sparad"), QString()}));
        QCOMPARE(f.App().GetLoadedCount(), 1);
        // The saved row is made current in the list, so its key is read from there.
        const int key = f.Rows().CurrentKey();
        QVERIFY(key > 0);
        // The full grid shows the same speed and km time the page computed.
        QCOMPARE(f.Cell(TColumnKind::cSpeed, key), QStringLiteral("13.19"));
        QCOMPARE(f.Cell(TColumnKind::cDistTime, key), QStringLiteral("4.33"));
        QCOMPARE(f.Cell(TColumnKind::cPlace, key), QStringLiteral("Elljusspåret"));
        // The page keeps its values.
        QCOMPARE(f.Num(QStringLiteral("numedtNewTDTTime"))->Value(), QStringLiteral("45.30"));

        // Read back from the diary on "Ändra".
        f.Research(key);
        // The result tab comes forward first, as when the user picks the row in the list;
        // ShowSelectedActivity then brings "Ändra" forward.
        f.ShowResult();
        f.Controller().ShowSelectedActivity();
        TActivityPage &edit = f.EditPage();
        QCOMPARE(f.FrontEntryPage(), &edit);
        QCOMPARE(edit.ShownKey(), key);
        QCOMPARE(f.Child<QLineEdit>(QStringLiteral("edtEditActivity"))->text(), QStringLiteral("Löpning"));
        QCOMPARE(f.Child<TDatePicker>(QStringLiteral("wwdtpEditDate"))->Text(), QStringLiteral("2024-05-14"));
        // 2024-05-14 was a Tuesday in ISO week 20.
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblEditDateDayWeek"))->text(), QStringLiteral("Tisdag vecka 20"));
        QCOMPARE(f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(), QStringLiteral("Elljusspåret"));
        QCOMPARE(f.Num(QStringLiteral("numedtEditTDTTime"))->Value(), QStringLiteral("45.30"));
        // Read back from the diary the distance has two decimals, though "10" was typed.
        QCOMPARE(f.Num(QStringLiteral("numedtEditTDTDist"))->Value(), QStringLiteral("10.00"));
        QCOMPARE(f.Num(QStringLiteral("numedtEditTDTAvg"))->Value(), QStringLiteral("13.19"));
        QCOMPARE(f.Num(QStringLiteral("numedtEditTDTKmTime"))->Value(), QStringLiteral("4.33"));
        QCOMPARE(f.Num(QStringLiteral("numedtEditLaps"))->Value(), QStringLiteral("2"));
        QCOMPARE(edit.LapEdit(0, 0)->Value(), QStringLiteral("3.00"));
        QCOMPARE(edit.LapEdit(1, 0)->Value(), QStringLiteral("6.50"));
        QCOMPARE(edit.LapEdit(1, 1)->Value(), QStringLiteral("29.10"));
        QCOMPARE(edit.LapEdit(1, 2)->Value(), QStringLiteral("15.50"));
        QCOMPARE(edit.CourseNr(), QString::number(f.CourseNr()));
        // The binding comes back with the stored course number, so the distance stays locked on
        // "Ändra" too.
        QVERIFY(!f.Num(QStringLiteral("numedtEditTDTDist"))->isEnabled());
    }

    void lapCalculationFromTheStart()
    {
        // The user setting LapTotal makes each lap's figures run from the start rather than from
        // the previous mark.
        TEntryFixture f({{QStringLiteral("Settings/LapCalc"), QStringLiteral("LapTotal")}});
        QVERIFY(f.Ready());
        QCOMPARE(f.App().GetSettings().LapCalc, TSettingsValues::TLapCalc::Total);
        f.Common(QStringLiteral("Cykling"));
        f.Laps({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")},
               {QStringLiteral("20.00"), QStringLiteral("41.00"), QStringLiteral("60.30")});
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblUsedLapCalcNew"))->text(),
                 QStringLiteral("Beräkning sker totalt till mellantiden"));
        // Calculated from the start, lap 3's time is its split, 60.30, and its speed 30 km in 60.5
        // min: 30 x 60 / 60.5 = 29.75 km/h.
        QCOMPARE(f.NewPage().LapEdit(2, 2)->Value(), QStringLiteral("60.30"));
        QCOMPARE(f.NewPage().LapEdit(2, 3)->Value(), QStringLiteral("29.75"));
    }

    // Track laps of 400 m are typed as they are written.
    void lapsShorterThanAKilometre()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Type(f.Num(QStringLiteral("numedtNewLaps")), QStringLiteral("2"));
        f.Type(f.NewPage().LapEdit(0, 0), QStringLiteral("0.4"));
        f.Type(f.NewPage().LapEdit(0, 1), QStringLiteral("1.30"));
        f.Type(f.NewPage().LapEdit(1, 0), QStringLiteral("0.8"));
        f.Type(f.NewPage().LapEdit(1, 1), QStringLiteral("3.05"));
        f.Leave();
        // The distance stays "0.4" as typed and is not rewritten with two decimals.
        QCOMPARE(f.NewPage().LapEdit(0, 0)->text(), QStringLiteral("0.4"));
        QCOMPARE(f.NewPage().LapEdit(1, 0)->text(), QStringLiteral("0.8"));
        // Lap 2: 3.05 - 1.30 = 1 min 35 s; over 0.4 km that is 95 / 0.4 = 237.5 s per km, shown as
        // 3.58.
        QCOMPARE(f.NewPage().LapEdit(1, 2)->Value(), QStringLiteral("1.35"));
        QCOMPARE(f.NewPage().LapEdit(1, 4)->Value(), QStringLiteral("3.58"));
    }

    void lapCountZeroHidesTheTable()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Laps({QStringLiteral("3"), QStringLiteral("6")}, {QStringLiteral("12.00"), QStringLiteral("25.00")});
        QVERIFY(!f.Child<QLabel>(QStringLiteral("lblUsedLapCalcNew"))->isHidden());
        // With two laps the second row shows up to its last column and the third row is hidden.
        QVERIFY(!f.NewPage().LapEdit(1, 4)->isHidden());
        QVERIFY(f.NewPage().LapEdit(2, 0)->isHidden());
        // The first lap panel is as wide as the larger of the constant expression and the
        // calculation caption's text width plus 12, so a long caption widens it.
        QCOMPARE(f.Child<QWidget>(QStringLiteral("pnlNewLaps1"))->width(),
                 qMax(2 * 42 + 6, f.Child<QLabel>(QStringLiteral("lblUsedLapCalcNew"))->fontMetrics().horizontalAdvance(
                                      f.Child<QLabel>(QStringLiteral("lblUsedLapCalcNew"))->text())
                                      + 12));
        // Zero laps: the caption and all 20 rows, with their numbering labels lblNewLaps1 to
        // lblNewLaps20, are hidden.
        f.Laps({}, {});
        QVERIFY(f.Child<QLabel>(QStringLiteral("lblUsedLapCalcNew"))->isHidden());
        for (int i = 0; i < 20; ++i)
            QVERIFY(f.NewPage().LapEdit(i, 0)->isHidden() && f.Child<QLabel>(QStringLiteral("lblNewLaps%1").arg(i + 1))->isHidden());
    }

    // A split time that is not above the one before stays as typed; the
    // save names the fault and puts the focus on the field.
    void lapOrderRefused_data()
    {
        // Each row: lap distances and split times inside a 45.30, 10 km session, the box the save
        // must show, and the control that must have the focus after it.
        QTest::addColumn<QStringList>("distances");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // 3 then 2 km: the first lap distance, numedtNewLaps0_0 (row 0, column 0), gets the focus.
        QTest::newRow("distances not rising") << QStringList{"3", "2"} << QStringList{"13.00", "20.00"}
                                              << "Distanser för mellantider måste vara i stigande ordning"
                                              << "numedtNewLaps0_0";
        // A lap at 11 km, past the 10 km distance: the distance field gets the focus.
        QTest::newRow("a lap beyond the distance") << QStringList{"3", "11"} << QStringList{"13.00", "20.00"}
                                                   << "Distansen måste vara längre än distanserna för mellantider"
                                                   << "numedtNewTDTDist";
        // 12.30 after 13.00: the focus goes to the first lap's time, row 0 column 1.
        QTest::newRow("split times not rising") << QStringList{"3", "6"} << QStringList{"13.00", "12.30"}
                                                << "Mellantiderna måste vara i stigande ordning" << "numedtNewLaps0_1";
        // A split at 50.00, past the 45.30 total: the time field gets the focus.
        QTest::newRow("a split beyond the time") << QStringList{"3", "6"} << QStringList{"13.00", "50.00"}
                                                 << "Tiden måste vara längre än mellantiderna" << "numedtNewTDTTime";
        // 20.75 has 75 seconds; the focus goes to that split, row 1 column 1, and the box carries
        // the save's prefix.
        QTest::newRow("a split that is no time") << QStringList{"3", "6"} << QStringList{"13.00", "20.75"}
                                                 << "Aktiviteten sparades inte: Tiden 20.75 har 75 sekunder. Sekunderna "
                                                    "går från 00 till 59 (41.30 och 41:30 är 41 minuter 30 sekunder)."
                                                 << "numedtNewLaps1_1";
    }

    void lapOrderRefused()
    {
        QFETCH(QStringList, distances);
        QFETCH(QStringList, times);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Num(QStringLiteral("numedtNewTDTTime"))->SetValue(QStringLiteral("45.30"));
        f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        f.Laps(distances, times);
        // Leaving the fields recomputes the table without losing anything.
        QCOMPARE(f.NewPage().LapEdit(1, 0)->text(), distances.at(1));
        QCOMPARE(f.NewPage().LapEdit(1, 1)->Value(), times.at(1));

        // Refused before anything is written: no "Sparad" status, nothing loaded, no session in
        // the diary, and the split stays as typed.
        f.Controller().Save();
        QCOMPARE(f.messages, QStringList{message});
        QCOMPARE(f.FocusName(), focus);
        QVERIFY(!f.statuses.contains(QStringLiteral("Sparad")));
        QCOMPARE(f.App().GetLoadedCount(), 0);
        QCOMPARE(f.Sessions(), 0);
        QCOMPARE(f.NewPage().LapEdit(1, 1)->Value(), times.at(1));
    }

    // The date of "Ny" typed over with real keys: a date is saved as it was
    // typed; what is no date, or nothing, is refused with the focus on the
    // date and the text left exactly as typed.
    void typedDatesOnTheNewPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("weekday");
        // Rows: the keys typed, the box expected at save (empty for none) and the weekday label
        // shown while typing.
        QTest::newRow("a date") << "2024-05-14" << "" << "Tisdag vecka 20";
        // Eight digits without dashes read as the same date and are saved in the dashed form.
        QTest::newRow("without dashes") << "20240514" << "" << "Tisdag vecka 20";
        QTest::newRow("february 30") << "2024-02-30" << "2024-02-30 är inget giltigt datum" << "";
        QTest::newRow("no day") << "2024-05" << "2024-05 är inget giltigt datum. Skriv datumet som åååå-mm-dd." << "";
        QTest::newRow("cleared") << "" << "Skriv in ett datum" << "";
    }

    void typedDatesOnTheNewPage()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, weekday);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.NewPage().SelectActivity(QStringLiteral("Tennis"));
        f.Num(QStringLiteral("numedtNewTTime"))->SetValue(QStringLiteral("60"));
        auto *date = f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"));
        // A new page starts at today's date.
        QCOMPARE(date->Text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // A click and Ctrl+A select the date's text and Delete clears it, so the keys replace it
        // whole.
        QTest::mouseClick(date, Qt::LeftButton);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClicks(date, typed);
        // The weekday label follows the keys as they are typed; text that is no valid date leaves
        // it empty.
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblNewDateDayWeek"))->text(), weekday);
        f.Controller().Save();

        if (message.isEmpty()) {
            QCOMPARE(f.messages, QStringList());
            QCOMPARE(f.App().GetLoadedCount(), 1);
            QCOMPARE(f.App().FindActivity(f.Rows().CurrentKey())->GetDate(), QStringLiteral("2024-05-14"));
            QCOMPARE(f.Cell(TColumnKind::cDate, f.Rows().CurrentKey()), QStringLiteral("2024-05-14"));
            // After the save the field shows the dashed form, 20240514 included.
            QCOMPARE(date->text(), QStringLiteral("2024-05-14"));
        } else {
            QCOMPARE(f.messages, QStringList{message});
            QCOMPARE(f.FocusName(), QStringLiteral("wwdtpNewDate"));
            // A refused date stays exactly as typed, an empty one included.
            QCOMPARE(date->text(), typed);
            QCOMPARE(f.App().GetLoadedCount(), 0);
            QCOMPARE(f.Sessions(), 0);
        }
    }

    // A date of a year before 1900 or after next year is asked about before
    // it is saved: "Ja" saves it, "Nej" returns to the date as typed.
    void farDatesAreAskedAbout_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        // Rows follow the clock: the year after next is asked about, the last day of next year is
        // not.
        const int year = QDate::currentDate().year();
        QTest::newRow("1899, yes") << "1899-05-01" << "btnYes" << true;
        QTest::newRow("1899, no") << "1899-05-01" << "btnNo" << true;
        QTest::newRow("2100, no") << "2100-01-01" << "btnNo" << true;
        QTest::newRow("the year after next, no") << QStringLiteral("%1-01-01").arg(year + 2) << "btnNo" << true;
        QTest::newRow("1900") << "1900-01-01" << "" << false;
        QTest::newRow("next year") << QStringLiteral("%1-12-31").arg(year + 1) << "" << false;
    }

    void farDatesAreAskedAbout()
    {
        QFETCH(QString, date);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Tennis"), date);
        f.Num(QStringLiteral("numedtNewTTime"))->SetValue(QStringLiteral("60"));
        if (!answer.isEmpty())
            f.answers = QStringList{answer};
        f.Controller().Save();
        // Saved when no question came or it was answered Yes.
        const bool saved = !asked || answer == QLatin1String("btnYes");
        QCOMPARE(f.messages, asked ? QStringList{QStringLiteral("Datumet %1 ligger långt från idag. Spara ändå?").arg(date)}
                                   : QStringList());
        QCOMPARE(f.Sessions(), saved ? 1 : 0);
        QCOMPARE(f.App().GetLoadedCount(), saved ? 1 : 0);
        // The date field keeps the date whatever the answer.
        QCOMPARE(f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->text(), date);
        if (saved)
            QCOMPARE(f.App().FindActivity(f.Rows().CurrentKey())->GetDate(), date);
        else
            QCOMPARE(f.FocusName(), QStringLiteral("wwdtpNewDate"));
    }

    // Choosing a weather, wind or rest position shows its text without
    // moving the bar or the controls below it.
    void pickerTextsMoveNothing_data()
    {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("below");
        QTest::addColumn<int>("steps");
        QTest::newRow("weather") << "trbrNewWeather" << "lblNewWeather" << "trbrNewWindDir" << 8;
        QTest::newRow("wind") << "trbrNewWindDir" << "lblNewWindDir" << "numedtNewWind" << 4;
        QTest::newRow("rest") << "trbrNewSleep" << "lblNewSleepQuality" << "numedtNewSleepTime" << 1;
    }

    void pickerTextsMoveNothing()
    {
        QFETCH(QString, bar);
        QFETCH(QString, label);
        QFETCH(QString, below);
        QFETCH(int, steps);
        TEntryFixture f;
        QVERIFY(f.Ready());
        QWidget *page = &f.NewPage();
        // A control's position in page coordinates together with its size.
        const auto where = [&](const QString &name) {
            QWidget *widget = f.Child<QWidget>(name);
            return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
        };
        // Pending layout runs before the first measure, so both measures see settled geometry.
        QCoreApplication::processEvents();
        const QRect barBefore = where(bar);
        const QRect belowBefore = where(below);
        auto *slider = f.Child<QSlider>(bar);
        slider->setFocus();
        // The right arrow steps the slider one position at a time from 0, so it ends at `steps`.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(slider->value(), steps);
        QVERIFY(!f.Child<QLabel>(label)->text().isEmpty());
        // Layout requests caused by the new text run before the second measure.
        QCoreApplication::processEvents();
        QCOMPARE(where(bar), barBefore);
        QCOMPARE(where(below), belowBefore);
    }

    void emptyDateRefused()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Tennis"), QString());
        f.Num(QStringLiteral("numedtNewTTime"))->SetValue(QStringLiteral("60"));
        // Saving directly, not through the menu: false, with the focus put back on the date.
        QVERIFY(!f.Controller().SaveNewActivity());
        QCOMPARE(f.messages, QStringList{QStringLiteral("Skriv in ett datum")});
        QCOMPARE(f.FocusName(), QStringLiteral("wwdtpNewDate"));
        QCOMPARE(f.App().GetLoadedCount(), 0);
    }

    // Ctrl+S while a time that is no time is still being typed: the user
    // hears what was not saved and why, and the typing stays.
    void timeStillBeingTypedIsReported()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        auto *time = f.Num(QStringLiteral("numedtNewTDTTime"));
        time->setFocus();
        // Keys only, with the focus left in the field: Save reads the text still being typed.
        QTest::keyClicks(time, QStringLiteral("45.70"));
        f.Controller().Save();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Aktiviteten sparades inte: Tiden 45.70 har 70 sekunder. "
                                                        "Sekunderna går från 00 till 59 (41.30 och 41:30 är 41 minuter "
                                                        "30 sekunder).")});
        QCOMPARE(f.FocusName(), QStringLiteral("numedtNewTDTTime"));
        QCOMPARE(time->text(), QStringLiteral("45.70"));
        QCOMPARE(f.App().GetLoadedCount(), 0);
        QCOMPARE(f.Sessions(), 0);
        // No "Sparad" between the saving status and its clearing.
        QCOMPARE(f.statuses, (QStringList{QStringLiteral("Sparar..."), QString()}));
    }

    void leavingAnInvalidTime()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Type(f.Num(QStringLiteral("numedtNewTDTTime")), QStringLiteral("30.61"));
        // Typing into the distance moves the focus off the time, which raises the box.
        f.Type(f.Num(QStringLiteral("numedtNewTDTDist")), QStringLiteral("5"));
        // The box came once, for the time, and the time has the focus again.
        QCOMPARE(f.messages, QStringList{QStringLiteral("Tiden 30.61 har 61 sekunder. Sekunderna går från 00 till 59 "
                                                        "(41.30 och 41:30 är 41 minuter 30 sekunder).")});
        QCOMPARE(f.FocusName(), QStringLiteral("numedtNewTDTTime"));
    }

    // Runners write minutes and seconds with a colon, and hours in front:
    // every time field of the page takes those as the same time, keeps
    // the text as typed and saves minutes.seconds.
    void timesTypedWithColons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // Each row: the activity, its time field, the text typed and the minutes.seconds saved.
        QTest::newRow("run, mm:ss") << "Löpning" << "numedtNewTDTTime" << "41:30" << "41.30";
        // 1 h 5 min 30 s is 65.30.
        QTest::newRow("run, h:mm:ss") << "Löpning" << "numedtNewTDTTime" << "1:05:30" << "65.30";
        // The comma reads as the decimal point and ".3" as 30 seconds.
        QTest::newRow("run, comma") << "Löpning" << "numedtNewTDTTime" << "41,3" << "41.30";
        QTest::newRow("run, minutes.seconds") << "Löpning" << "numedtNewTDTTime" << "41.30" << "41.30";
        QTest::newRow("simple time, mm:ss") << "Tennis" << "numedtNewTTime" << "55:45" << "55.45";
        // 1 h 0 min 5 s is 60.05.
        QTest::newRow("game, h:mm:ss") << "Innebandy" << "numedtNewGameTime" << "1:00:05" << "60.05";
    }

    void timesTypedWithColons()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(name);
        auto *time = f.Num(field);
        QVERIFY(time->isVisible());
        // Only the time-distance panel derives speed and km time; it gets a 10 km distance for
        // them.
        const bool run = field == QLatin1String("numedtNewTDTTime");
        if (run)
            f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        f.Type(time, typed);
        f.Leave();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(time->text(), typed);
        if (run) {
            // The speed and the km time follow the time as read.
            QCOMPARE(f.Num(QStringLiteral("numedtNewTDTAvg"))->Value(),
                     TTulloUtilTimeDate::Speed(saved, QStringLiteral("10")));
            QCOMPARE(f.Num(QStringLiteral("numedtNewTDTKmTime"))->Value(),
                     TTulloUtilTimeDate::KmTime(saved, QStringLiteral("10")));
        }
        // The list shows the saved form, e.g. 65.30, while the field keeps "1:05:30".
        QVERIFY(f.Controller().SaveNewActivity());
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(f.Cell(TColumnKind::cTime, f.Rows().CurrentKey()), saved);
        QCOMPARE(time->text(), typed);
    }

    // A time that cannot be taken is refused when it is left and when the
    // page is saved, with the reason and the focus on the field; the text
    // stays as typed and nothing derived from an earlier time stays beside
    // it. Nothing is clamped to the field's maximum.
    void timesThatCannotBeTaken_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("derived");
        // The explanation every "seconds" message ends with.
        const QString seconds = QStringLiteral(" Sekunderna går från 00 till 59 (41.30 och 41:30 är 41 minuter 30 sekunder).");
        // What a time-distance time derives: speed, km time and calories per hour.
        const QStringList run{"numedtNewTDTAvg", "numedtNewTDTKmTime", "numedtNewCalHour"};
        QTest::newRow("70 seconds") << "Löpning" << "numedtNewTDTTime" << "25.70" << "Tiden 25.70 har 70 sekunder." + seconds
                                    << run;
        QTest::newRow("70 seconds after a colon") << "Löpning" << "numedtNewTDTTime" << "25:70"
                                                  << "Tiden 25:70 har 70 sekunder." + seconds << run;
        // 41:30:00 reads as 41 hours, 2490 minutes, past the 999-minute maximum.
        QTest::newRow("hours past the maximum") << "Löpning" << "numedtNewTDTTime" << "41:30:00"
                                                << "Tiden 41:30:00 är för lång. Den längsta tillåtna är 999 minuter."
                                                << run;
        // 4130 without a colon reads as 4130 minutes.
        QTest::newRow("a colon forgotten") << "Löpning" << "numedtNewTDTTime" << "4130"
                                           << "Tiden 4130 är för lång. Den längsta tillåtna är 999 minuter." << run;
        QTest::newRow("simple time, 70 seconds") << "Tennis" << "numedtNewTTime" << "55:70"
                                                 << "Tiden 55:70 har 70 sekunder." + seconds
                                                 << QStringList{"numedtNewCalHour"};
        QTest::newRow("game, past the maximum") << "Innebandy" << "numedtNewGameTime" << "1000"
                                                << "Tiden 1000 är för lång. Den längsta tillåtna är 999 minuter."
                                                << QStringList{"numedtNewCalHour"};
        // A split time's derived values are the three computed columns of its lap row.
        QTest::newRow("split time, 70 seconds") << "Löpning" << "numedtNewLaps0_1" << "13:70"
                                                << "Tiden 13:70 har 70 sekunder." + seconds
                                                << QStringList{"numedtNewLaps0_2", "numedtNewLaps0_3", "numedtNewLaps0_4"};
    }

    void timesThatCannotBeTaken()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, derived);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(name);
        // Calories, a distance and one lap are set for every row so each derived value has its
        // inputs; on panels without them those fields are hidden but still exist.
        f.Num(QStringLiteral("numedtNewCalorie"))->SetValue(QStringLiteral("600"));
        f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        f.Laps({QStringLiteral("3")}, {QStringLiteral("13.00")});
        auto *time = f.Num(field);
        QVERIFY(time->isVisible());
        // A time that is taken first: the values derived from it are shown.
        f.Type(time, field.startsWith(QLatin1String("numedtNewLaps")) ? QStringLiteral("13.00") : QStringLiteral("45.30"));
        f.Leave();
        QCOMPARE(f.messages, QStringList());
        // Each derived field has a value from the accepted time.
        for (const QString &value : derived)
            QVERIFY2(!f.Num(value)->text().isEmpty(), qPrintable(value));

        // The bad text replaces the accepted one; leaving raises the box, puts the focus back and
        // empties every derived value.
        f.Type(time, typed);
        f.Leave();
        QCOMPARE(f.messages, QStringList{message});
        QCOMPARE(f.FocusName(), field);
        QCOMPARE(time->text(), typed);
        for (const QString &value : derived)
            QVERIFY2(f.Num(value)->text().isEmpty(), qPrintable(value));

        f.messages.clear();
        // The same text at save: the same reason with the save's prefix, the focus on the field,
        // and nothing stored.
        QVERIFY(!f.Controller().SaveNewActivity());
        QCOMPARE(f.messages, QStringList{QStringLiteral("Aktiviteten sparades inte: ") + message});
        QCOMPARE(f.FocusName(), field);
        QCOMPARE(time->text(), typed);
        QCOMPARE(f.Sessions(), 0);
    }

    // A number or repetitions typed into any such field of either page stays
    // as typed while it is typed and left - never replaced by a limit, never
    // cut, never rewritten - and the save is refused with the field's
    // caption and what it takes, the focus on the field and nothing stored.
    // The rows of "Ändra" (fields named ...Edit...) first save the family's
    // values on "Ny" and show them there.
    void numbersAreKeptAndRefusedAtSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Builds the box for a value over its limit, e.g. "Vikt (kg): Värdet 1000 är för stort.
        // Det högsta tillåtna är 999."
        const auto above = [](const char *caption, const char *typed, const char *limit) {
            return QStringLiteral("%1: Värdet %2 är för stort. Det högsta tillåtna är %3.")
                .arg(QString::fromUtf8(caption), QLatin1String(typed), QLatin1String(limit));
        };
        QTest::newRow("weight") << "Löpning" << "numedtNewWeight" << "1000" << above("Vikt (kg)", "1000", "999");
        // 72,55 has two decimals where the weight takes one.
        QTest::newRow("weight, two decimals")
            << "Löpning" << "numedtNewWeight" << "72,55"
            << "Vikt (kg): Värdet 72,55 har för många decimaler. Skriv ett tal från 0 till 999 med högst 1 decimal.";
        QTest::newRow("rest pulse") << "Löpning" << "numedtNewRestPulse" << "1200" << above("Vilopuls (puls)", "1200", "999");
        QTest::newRow("average pulse, a letter") << "Löpning" << "numedtNewAvgPulse" << "15a"
                                                 << "Medelpuls (puls): Värdet 15a är inget tal. Skriv ett heltal från 0 till 999.";
        QTest::newRow("max pulse, decimals") << "Löpning" << "numedtNewMaxPulse" << "185.5"
                                             << "Maxpuls (puls): Värdet 185.5 är inget heltal. Skriv ett heltal från 0 till 999.";
        QTest::newRow("calories") << "Löpning" << "numedtNewCalorie" << "100000" << above("Förbränning (kcal)", "100000", "99999");
        QTest::newRow("wind") << "Löpning" << "numedtNewWind" << "120" << above("Vindhastighet (m/s)", "120", "99");
        QTest::newRow("temperature") << "Löpning" << "numedtNewTemp" << "-200"
                                     << "Temperatur (º): Värdet -200 är för litet. Det minsta tillåtna är -150.";
        QTest::newRow("rest time") << "Löpning" << "numedtNewSleepTime" << "100" << above("Vilotid (tim)", "100", "99");
        QTest::newRow("distance") << "Löpning" << "numedtNewTDTDist" << "1000" << above("Distans (km)", "1000", "999");
        QTest::newRow("lap count") << "Löpning" << "numedtNewLaps" << "25" << above("Antal", "25", "20");
        QTest::newRow("lap distance") << "Löpning" << "numedtNewLaps0_0" << "1000"
                                      << above("Distans (km) för mellantid 1", "1000", "999");
        QTest::newRow("free exercise weight") << "Styrketräning" << "numedtNewWorkFree1" << "1000"
                                              << above("Vikt (kg) för fri övning 1", "1000", "999");
        QTest::newRow("distance activity") << "Vandring" << "numedtNewDistDist" << "1000" << above("Distans (km)", "1000", "999");
        QTest::newRow("golf slope") << "Golf" << "numedtNewGolfSlope" << "200" << above("Slope", "200", "155");
        QTest::newRow("golf handicap") << "Golf" << "numedtNewGolfPrevHCP" << "60" << above("HCP", "60", "54");
        QTest::newRow("golf bunker") << "Golf" << "numedtNewGolfBunker" << "1000" << above("Bunker", "1000", "999");
        QTest::newRow("waist") << "Konditionsmätning" << "numedtNewWaist" << "400" << above("Midja (cm)", "400", "300");
        QTest::newRow("fitness value") << "Konditionsmätning" << "numedtNewMeasure" << "10000"
                                       << above("Konditionsvärde", "10000", "9999");
        // Builds the box for text that is no repetitions, with the free exercise's row number.
        const auto noReps = [](int row, const char *typed) {
            return QStringLiteral("Reps för fri övning %1: Värdet %2 är inga repetitioner. Skriv antal set och "
                                  "repetitioner som 3x10, högst 99x99.")
                .arg(row)
                .arg(QLatin1String(typed));
        };
        QTest::newRow("free exercise reps, three digits") << "Styrketräning" << "redtNewWorkFree1" << "310"
                                                          << noReps(1, "310");
        // A zero right after the x, as in 3x05, is refused.
        QTest::newRow("free exercise reps, a zero after x") << "Styrketräning" << "redtNewWorkFree2" << "3x05"
                                                            << noReps(2, "3x05");
        QTest::newRow("free exercise reps, words") << "Styrketräning" << "redtNewWorkFree4" << "tre x tio"
                                                   << noReps(4, "tre x tio");

        // Rows whose field is named ...Edit... run on "Ändra"; their messages carry no save
        // prefix.
        QTest::newRow("Ändra: weight") << "Löpning" << "numedtEditWeight" << "1000" << above("Vikt (kg)", "1000", "999");
        QTest::newRow("Ändra: average pulse, a letter")
            << "Löpning" << "numedtEditAvgPulse" << "15a"
            << "Medelpuls (puls): Värdet 15a är inget tal. Skriv ett heltal från 0 till 999.";
        QTest::newRow("Ändra: temperature") << "Löpning" << "numedtEditTemp" << "-200"
                                            << "Temperatur (º): Värdet -200 är för litet. Det minsta tillåtna är -150.";
        QTest::newRow("Ändra: distance") << "Cykling" << "numedtEditTDTDist" << "1000" << above("Distans (km)", "1000", "999");
        QTest::newRow("Ändra: lap distance") << "Cykling" << "numedtEditLaps1_0" << "1000"
                                             << above("Distans (km) för mellantid 2", "1000", "999");
        QTest::newRow("Ändra: free exercise weight") << "Styrketräning" << "numedtEditWorkFree1" << "10,55"
                                                     << "Vikt (kg) för fri övning 1: Värdet 10,55 har för många "
                                                        "decimaler. Skriv ett tal från 0 till 999 med högst 1 decimal.";
        QTest::newRow("Ändra: free exercise reps") << "Styrketräning" << "redtEditWorkFree1" << "310" << noReps(1, "310");
        QTest::newRow("Ändra: calories") << "Innebandy" << "numedtEditCalorie" << "100000"
                                         << above("Förbränning (kcal)", "100000", "99999");
        QTest::newRow("Ändra: golf slope") << "Golf" << "numedtEditGolfSlope" << "200" << above("Slope", "200", "155");
        QTest::newRow("Ändra: waist") << "Konditionsmätning" << "numedtEditWaist" << "400" << above("Midja (cm)", "400", "300");
    }

    void numbersAreKeptAndRefusedAtSave()
    {
        QFETCH(QString, name);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TEntryFixture f;
        QVERIFY(f.Ready());
        // The field's name decides the page.
        const bool onEdit = field.contains(QLatin1String("Edit"));
        int key = -1;
        if (onEdit) {
            // "Ändra" rows first save a complete activity from "Ny", list it and show it on
            // "Ändra"; that save's statuses are cleared, so the check below sees only the refused
            // save.
            fillCommon(f, name);
            fillClassPanel(f, name);
            QVERIFY(f.Controller().SaveNewActivity());
            key = f.Rows().CurrentKey();
            f.Research(key);
            f.Controller().ShowSelectedActivity();
            QCOMPARE(f.EditPage().ShownKey(), key);
            f.statuses.clear();
        } else {
            f.Common(name);
            // Time-distance types get a valid time, distance and lap, so the only fault at save is
            // the typed one.
            if (f.NewPage().CurrentPanel() == TEntryPanel::TimeDistance) {
                f.Num(QStringLiteral("numedtNewTDTTime"))->SetValue(QStringLiteral("45.30"));
                f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
                f.Laps({QStringLiteral("3")}, {QStringLiteral("13.00")});
            }
        }
        auto *edit = f.Child<QLineEdit>(field);
        QVERIFY(edit);
        QVERIFY(edit->isVisible());
        QVERIFY(edit->isEnabled());
        f.Type(edit, typed);
        // Leaving the field brings no box: the value is refused only at save.
        f.Child<QPlainTextEdit>(onEdit ? QStringLiteral("moEditComment") : QStringLiteral("moNewComment"))->setFocus();
        QCOMPARE(f.messages, QStringList());
        QCOMPARE(edit->text(), typed);

        f.Controller().Save();
        // Messages from "Ny" carry the prefix "Aktiviteten sparades inte: "; those from "Ändra"
        // are the bare reason.
        QCOMPARE(f.messages, QStringList{onEdit ? message : QStringLiteral("Aktiviteten sparades inte: ") + message});
        QCOMPARE(f.FocusName(), field);
        QCOMPARE(edit->text(), typed);
        if (onEdit) {
            QVERIFY(!f.statuses.contains(QStringLiteral("Sparad")));
            QCOMPARE(f.EditPage().ShownKey(), key);
            // On "Ändra" the earlier session stays the only one, and still shown.
            QCOMPARE(f.Sessions(), 1);
        } else {
            QCOMPARE(f.Sessions(), 0);
        }
    }

    // A track bar at position p stores p - 1 and shows text and picture p.
    void trackBarsStorePositionLessOne_data()
    {
        QTest::addColumn<int>("weather");
        QTest::addColumn<int>("wind");
        QTest::addColumn<int>("sleep");
        QTest::addColumn<QString>("weatherText");
        QTest::addColumn<QString>("windText");
        QTest::addColumn<QString>("sleepText");
        // Rows: weather, wind and rest positions with the texts expected; position 0 has none.
        QTest::newRow("no values") << 0 << 0 << 0 << "" << "" << "";
        QTest::newRow("first positions") << 1 << 1 << 1 << "Soligt" << "Vindstilla" << "Dålig vila";
        // The last positions: 14 for weather, 9 for wind, 3 for rest.
        QTest::newRow("last positions") << 14 << 9 << 3 << "Dimma" << "Sydöstlig vind" << "Bra vila";
        QTest::newRow("between") << 8 << 4 << 2 << "Byar av snöblandat regn" << "Västlig vind" << "Ok vila";
    }

    void trackBarsStorePositionLessOne()
    {
        QFETCH(int, weather);
        QFETCH(int, wind);
        QFETCH(int, sleep);
        QFETCH(QString, weatherText);
        QFETCH(QString, windText);
        QFETCH(QString, sleepText);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Viktmätning"));
        QCOMPARE(f.NewPage().CurrentPanel(), TEntryPanel::Blank);
        // Away from 0 first, so that position 0 is a change as well.
        for (const char *name : {"trbrNewWeather", "trbrNewWindDir", "trbrNewSleep"})
            f.Child<QSlider>(QLatin1String(name))->setValue(1);
        // Each slider moves from 1 to its row's position, so position 0 changes the value as well
        // and its handler runs.
        f.Child<QSlider>(QStringLiteral("trbrNewWeather"))->setValue(weather);
        f.Child<QSlider>(QStringLiteral("trbrNewWindDir"))->setValue(wind);
        f.Child<QSlider>(QStringLiteral("trbrNewSleep"))->setValue(sleep);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblNewWeather"))->text(), weatherText);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblNewWindDir"))->text(), windText);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblNewSleepQuality"))->text(), sleepText);
        // A picture shows only from position 1.
        QCOMPARE(f.Child<QLabel>(QStringLiteral("imgNewWeather"))->isHidden(), weather == 0);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("imgNewWindDir"))->isHidden(), wind == 0);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("imgNewSleep"))->isHidden(), sleep == 0);

        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        TActivity *activity = f.App().FindActivity(key);
        // Stored as the position less one: position 0 stores -1, position 14 stores 13.
        QCOMPARE(activity->GetWeather(), weather - 1);
        QCOMPARE(activity->GetWindDir(), wind - 1);
        QCOMPARE(activity->GetSleepQuality(), sleep - 1);
        // And back on "Ändra" from the diary at the same positions.
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        // Back from the diary, the positions have the one added again.
        QCOMPARE(f.Child<QSlider>(QStringLiteral("trbrEditWeather"))->value(), weather);
        QCOMPARE(f.Child<QSlider>(QStringLiteral("trbrEditWindDir"))->value(), wind);
        QCOMPARE(f.Child<QSlider>(QStringLiteral("trbrEditSleep"))->value(), sleep);
        QCOMPARE(f.Child<QLabel>(QStringLiteral("lblEditWeather"))->text(), weatherText);
    }

    // A stroke of 0 on the card is corrected to 1 when the card is left.
    void golfCardStrokeZeroBecomesOne()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Golf"));
        QCOMPARE(f.NewPage().CurrentPanel(), TEntryPanel::Golf);
        auto *card = f.Child<TEntryGrid>(QStringLiteral("strgrdNewGolf"));
        // Hole 1 takes 5 strokes, so the total after the correction below is 5 + 1 = 6.
        card->SetCells(1, 4, QStringLiteral("5"));
        card->setFocus();
        // Hole 2's stroke cell is made current and the key goes to its editor, the grid's focus
        // widget.
        card->SetCurrentCell(2, 4);
        QTest::keyClicks(card->focusWidget(), QStringLiteral("0"));
        // The cell keeps its old, empty text while the editor is open.
        QCOMPARE(card->Cells(2, 4), QString());
        f.Leave();
        // Leaving commits the 0 as 1, and the stroke total becomes 5 + 1 = 6.
        QCOMPARE(card->Cells(2, 4), QStringLiteral("1"));
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfStroke"))->Value(), QStringLiteral("6"));
    }

    void golfScoreAndHandicap()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Golf"));
        fillClassPanel(f, QStringLiteral("Golf"));
        // 18.4 x 130 / 113 + 71.2 - 72 = 20.37: 20 strokes, one on every
        // hole and a second on the stroke indexes 1 and 2 (holes 1 and 10).
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfStrokes"))->Value(), QStringLiteral("20"));
        // Par 4 on 18 holes: 72.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfPar"))->Value(), QStringLiteral("72"));
        // Twelve holes in 5 and six in 6 make 96 strokes; 2 putts a hole make 36.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfStroke"))->Value(), QStringLiteral("96"));
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfPutt"))->Value(), QStringLiteral("36"));
        auto *card = f.Child<TEntryGrid>(QStringLiteral("strgrdNewGolf"));
        // Hole 1: par 4 + 2 strokes, played in 5: 3 points. Hole 3: par 4 + 1,
        // played in 6: 1 point. Hole 4: par 4 + 1, played in 5: 2 points.
        QCOMPARE(card->Cells(1, 5), QStringLiteral("3"));
        QCOMPARE(card->Cells(3, 5), QStringLiteral("1"));
        QCOMPARE(card->Cells(4, 5), QStringLiteral("2"));
        // A hole's points are 2 plus its par and strokes received less the strokes played: holes 1
        // and 10 give 3 each, the six holes played in 6 give 1 each, the ten others 2 each, 6 + 6
        // + 20 = 32.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfScore"))->Value(), QStringLiteral("32"));
        QVERIFY(f.Controller().SaveNewActivity());
        QCOMPARE(f.messages, QStringList());

        // The next round proposes the handicap after this one.
        fillCommon(f, QStringLiteral("Golf"));
        // A later date, so the saved round is the latest before it.
        f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->SetText(QStringLiteral("2024-06-01"));
        // The previous handicap is emptied, so only the proposal can fill it.
        f.Num(QStringLiteral("numedtNewGolfPrevHCP"))->SetValue(QString());
        f.NewPage().GetLatestHCP();
        // 18.0 is the handicap the saved round ended with.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfPrevHCP"))->Value(), QStringLiteral("18.0"));
        // 18.0 x 130 / 113 + 71.2 - 72 = 19.91, again 20 strokes.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfStrokes"))->Value(), QStringLiteral("20"));
    }

    void golfPointsNeedTheAllowedStrokes_data()
    {
        QTest::addColumn<QString>("cr");
        QTest::addColumn<QString>("hcp");
        QTest::addColumn<QString>("message");
        // A missing course rating or handicap, or a handicap above 36, leaves no allowed strokes.
        QTest::newRow("no course rating") << "" << "18.4" << "CR, Slope, Par och HCP måste ha värden";
        QTest::newRow("no handicap") << "71.2" << "" << "CR, Slope, Par och HCP måste ha värden";
        QTest::newRow("handicap above 36") << "71.2" << "36.5" << "Erhållna slag beräknas bara för HCP upp till 36";
    }

    void golfPointsNeedTheAllowedStrokes()
    {
        QFETCH(QString, cr);
        QFETCH(QString, hcp);
        QFETCH(QString, message);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Golf"));
        f.Num(QStringLiteral("numedtNewGolfPar"))->SetValue(QStringLiteral("72"));
        f.Num(QStringLiteral("numedtNewGolfSlope"))->SetValue(QStringLiteral("130"));
        f.Num(QStringLiteral("numedtNewGolfCR"))->SetValue(cr);
        f.Num(QStringLiteral("numedtNewGolfPrevHCP"))->SetValue(hcp);
        // Points typed by hand, which the refused count must leave alone.
        f.Num(QStringLiteral("numedtNewGolfScore"))->SetValue(QStringLiteral("30"));
        f.NewPage().CalculateAllowedStrokes();
        // No allowed strokes are computed.
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfStrokes"))->Value(), QString());
        // The menu's handler ends silently after the box.
        QVERIFY_THROWS_EXCEPTION(EAbort, f.Controller().CalculateScore());
        QCOMPARE(f.messages, QStringList{message});
        // Saving counts the points first and is refused the same way; the
        // points typed stay.
        QVERIFY(!f.Controller().SaveNewActivity());
        // The save's own count raised the same box again and stored nothing.
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(f.messages.last(), message);
        QCOMPARE(f.Num(QStringLiteral("numedtNewGolfScore"))->Value(), QStringLiteral("30"));
        QCOMPARE(f.App().GetLoadedCount(), 0);
    }

    // The golf menu follows the activity's class, whatever its name.
    void golfMenuByClass()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        QStringList names;
        f.App().GetActivityNames(&names);
        // Golf is renamed in the application and on the page; the class, not the name, decides the
        // menus.
        names[names.indexOf(QStringLiteral("Golf"))] = QStringLiteral("Golfrunda");
        f.App().ChangeActivityNames(&names);
        f.NewPage().SetActivityNames(names);
        f.NewPage().SelectActivity(QStringLiteral("Golfrunda"));
        QVERIFY(f.Controller().GolfEnabled());
        QVERIFY(!f.Controller().ChooseCourseEnabled());
        f.NewPage().SelectActivity(QStringLiteral("Löpning"));
        QVERIFY(!f.Controller().GolfEnabled());
        QVERIFY(f.Controller().ChooseCourseEnabled());
        // With the result tab in front no entry page is, and choosing a course is off.
        f.ShowResult();
        QVERIFY(!f.Controller().ChooseCourseEnabled());
    }

    // A comment pasted in keeps every character: the session comment takes
    // any length, a type's comment what its column holds (1000). A longer
    // type's comment is refused with the focus on it and stays as pasted.
    void longCommentsAreKeptOrRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("refused");
        // Rows: activity, memo name with * for the page part, length pasted, and whether the save
        // is refused.
        QTest::newRow("run, session comment") << "Löpning" << "mo*Comment" << 2000 << false;
        QTest::newRow("run, own comment as long as its column") << "Löpning" << "mo*TDTComment" << 1000 << false;
        QTest::newRow("run, own comment too long") << "Löpning" << "mo*TDTComment" << 2000 << true;
        // 1001 characters, one past the 1000 the type's comment takes.
        QTest::newRow("golf, own comment too long") << "Golf" << "mo*GolfComment" << 1001 << true;
        QTest::newRow("spinning, own comment") << "Spinning" << "mo*TComment" << 600 << false;
    }

    void longCommentsAreKeptOrRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QFETCH(int, length);
        QFETCH(bool, refused);
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, name);
        fillClassPanel(f, name);
        QString text;
        // Pieces "Rad i å ä ö. " are appended until the text is long enough; it is then cut to
        // length - 1 and ended with '.', exactly `length` characters with no blank at the end.
        for (int i = 0; text.size() < length; ++i)
            text += QStringLiteral("Rad %1 å ä ö. ").arg(i);
        // Blanks at the ends are not kept by the diary; this text has none.
        text.truncate(length - 1);
        text += QLatin1Char('.');
        // The * becomes "New" here and "Edit" for the read-back below.
        auto *field = f.Child<QPlainTextEdit>(QString(memo).replace(QLatin1Char('*'), QStringLiteral("New")));
        QVERIFY(field);
        field->clear();
        field->setFocus();
        // Pasted with Ctrl+V through the clipboard, as a user does, so the field's paste handling
        // runs.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        // Nothing is cut on paste, the too-long text included.
        QCOMPARE(field->toPlainText().size(), length);

        const bool saved = f.Controller().SaveNewActivity();
        QCOMPARE(saved, !refused);
        QCOMPARE(field->toPlainText(), text);
        if (refused) {
            // The message counts the characters pasted, e.g. 2000 or 1001, against the 1000 that
            // fit.
            QCOMPARE(f.messages,
                     QStringList{QStringLiteral("Aktiviteten sparades inte: Aktivitetskommentaren har %1 tecken, men "
                                                "högst 1000 får plats. Korta texten och spara igen.")
                                     .arg(length)});
            QCOMPARE(f.FocusName(), field->objectName());
            QCOMPARE(f.Sessions(), 0);
            return;
        }
        QCOMPARE(f.messages, QStringList());
        const int key = f.Rows().CurrentKey();
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        QCOMPARE(f.Child<QPlainTextEdit>(QString(memo).replace(QLatin1Char('*'), QStringLiteral("Edit")))->toPlainText(),
                 text);
    }

    // Both comment fields of a page, the session's and the type's own, are
    // captioned each in its own words.
    void theTwoCommentsHaveCaptionsOfTheirOwn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::newRow("run") << "Löpning" << "moNewTDTComment";
        QTest::newRow("golf") << "Golf" << "moNewGolfComment";
        QTest::newRow("workout") << "Styrketräning" << "moNewWorkComment";
        QTest::newRow("game") << "Innebandy" << "moNewGameComment";
        QTest::newRow("time") << "Spinning" << "moNewTComment";
        QTest::newRow("distance") << "Vandring" << "moNewDistComment";
        QTest::newRow("other") << "Övrig" << "moNewOtherComment";
        QTest::newRow("measure") << "Konditionsmätning" << "moNewMeasureComment";
    }

    void theTwoCommentsHaveCaptionsOfTheirOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, memo);
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(name);
        // A field's caption is the visible label whose buddy it is; empty when there is none.
        const auto captionOf = [&f](const QString &memoName) {
            auto *field = f.Child<QPlainTextEdit>(memoName);
            const QList<QLabel *> labels = f.NewPage().findChildren<QLabel *>();
            for (QLabel *label : labels) {
                if (label->buddy() == field && label->isVisibleTo(&f.NewPage()))
                    return label->text();
            }
            return QString();
        };
        QCOMPARE(captionOf(QStringLiteral("moNewComment")), QStringLiteral("Allmän k&ommentar"));
        // The & marks each caption's shortcut letter: "o" for the session comment, "m" for the
        // type's.
        QCOMPARE(captionOf(memo), QStringLiteral("Aktivitetsko&mmentar"));
    }

    void failedNewSaveKeepsThePage()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        // From here every insert of a session fails with the trigger's text.
        f.RefuseWrites(QStringLiteral("insert"));
        fillCommon(f, QStringLiteral("Löpning"));
        fillClassPanel(f, QStringLiteral("Löpning"));
        // Every control's value before the save, to show the failed save changes none.
        const auto before = pageValues(f.NewPage());
        f.Controller().Save();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().startsWith(QStringLiteral("Kunde inte spara aktiviteten: ")), qPrintable(f.messages.first()));
        QVERIFY2(f.messages.first().contains(QStringLiteral("Dagboken tar inte emot ändringar")), qPrintable(f.messages.first()));
        QVERIFY(!f.statuses.contains(QStringLiteral("Sparad")));
        QCOMPARE(f.App().GetLoadedCount(), 0);
        QCOMPARE(f.Sessions(), 0);
        // No row becomes current; the list has only its empty row.
        QCOMPARE(f.Rows().CurrentKey(), -1);
        QCOMPARE(pageValues(f.NewPage()), before);
    }

    // After a save the diary refused, the activity in memory and its list
    // row show what the diary holds; the page keeps what was typed.
    void failedEditSaveShowsWhatIsStored()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Styrketräning"));
        fillClassPanel(f, QStringLiteral("Styrketräning"));
        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        // Updates fail from here; the activity itself was stored before.
        f.RefuseWrites(QStringLiteral("update"));

        f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Gymmet"));
        // Program index 0 replaces "Bas", and the first exercise's load goes from 60.0 to 200.0
        // below.
        f.Child<QComboBox>(QStringLiteral("cmbbxEditWorkEP"))->setCurrentIndex(0);
        f.EditPage().cmbbxWorkEPChange();
        f.Child<TEntryGrid>(QStringLiteral("cplxgrdEditWork"))->SetCells(2, 1, QStringLiteral("200.0"));
        f.Controller().Save();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().startsWith(QStringLiteral("Kunde inte spara aktiviteten: ")), qPrintable(f.messages.first()));
        QVERIFY(!f.statuses.contains(QStringLiteral("Sparad")));

        // In memory the activity is as stored: place Skogen, program Bas, first load 60.0.
        auto *workout = dynamic_cast<TWorkout *>(f.App().FindActivity(key));
        QVERIFY(workout);
        QCOMPARE(workout->GetPlace(), QStringLiteral("Skogen"));
        QCOMPARE(workout->GetProgram(), QString::number(f.ProgramId()));
        TWorkoutExercises exercises;
        workout->GetExercises(exercises);
        QCOMPARE(exercises[0].Load, QStringLiteral("60.0"));
        QCOMPARE(f.Cell(TColumnKind::cPlace, key), QStringLiteral("Skogen"));
        QCOMPARE(f.Cell(TColumnKind::cExerciseProg, key), QStringLiteral("Bas"));
        QCOMPARE(f.StoredPlace(key), QStringLiteral("Skogen"));
        // What the user typed is still on the page.
        QCOMPARE(f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(), QStringLiteral("Gymmet"));
        QCOMPARE(f.Child<TEntryGrid>(QStringLiteral("cplxgrdEditWork"))->Cells(2, 1), QStringLiteral("200.0"));
    }

    // With the connection gone the activity cannot be read back either: it
    // leaves the list rather than show values the diary does not hold.
    void lostConnectionDropsTheEditedActivityFromTheList()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Tennis"));
        fillClassPanel(f, QStringLiteral("Tennis"));
        QVERIFY(f.Controller().SaveNewActivity());
        // A second session with the same values, so one activity stays listed after the other
        // leaves.
        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Hallen"));
        // The diary is closed under the application, so both the update and the reading back fail.
        f.App().GetDatabase().Close();
        QVERIFY(!f.Controller().SaveEditedActivity());
        QCOMPARE(f.messages.size(), 2);
        QVERIFY2(f.messages.at(0).startsWith(QStringLiteral("Kunde inte spara aktiviteten: ")), qPrintable(f.messages.at(0)));
        QVERIFY2(f.messages.at(1).startsWith(QStringLiteral("Aktiviteten kunde inte läsas in igen från databasen")),
                 qPrintable(f.messages.at(1)));
        // The other activity is still loaded; the edited one is gone from both grids and from
        // "Ändra", and the list holds its header and one row.
        QCOMPARE(f.App().GetLoadedCount(), 1);
        QCOMPARE(f.Rows().RowOfKey(&f.List(), key), -1);
        QCOMPARE(f.Rows().RowOfKey(&f.AllColumns(), key), -1);
        QCOMPARE(f.EditPage().ShownKey(), -1);
        QCOMPARE(f.List().RowCount(), 2);
    }

    void refusedEditLeavesTheActivityAsStored()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Löpning"));
        fillClassPanel(f, QStringLiteral("Löpning"));
        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Stan"));
        // 20.00 is below the last split, 29.10.
        f.Num(QStringLiteral("numedtEditTDTTime"))->SetValue(QStringLiteral("20.00"));
        QVERIFY(!f.Controller().SaveEditedActivity());
        QCOMPARE(f.messages, QStringList{QStringLiteral("Tiden måste vara längre än mellantiderna")});
        QCOMPARE(f.FocusName(), QStringLiteral("numedtEditTDTTime"));
        auto *session = dynamic_cast<TTimeDistanceActivity *>(f.App().FindActivity(key));
        // Memory and list keep the stored 45.30 and the course's place.
        QCOMPARE(session->GetDuration(), QStringLiteral("45.30"));
        QCOMPARE(session->GetPlace(), QStringLiteral("Elljusspåret"));
        QCOMPARE(f.Cell(TColumnKind::cTime, key), QStringLiteral("45.30"));
    }

    void editedActivityIsSaved()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Innebandy"));
        fillClassPanel(f, QStringLiteral("Innebandy"));
        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        f.Research(key);
        f.Controller().ShowSelectedActivity();
        f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Hallen"));
        // Place and game result change on "Ändra"; both reach the diary and the list.
        f.Child<QLineEdit>(QStringLiteral("edtEditGameGame"))->setText(QStringLiteral("1-4"));
        f.Controller().Save();
        QCOMPARE(f.messages, QStringList());
        QVERIFY(f.statuses.contains(QStringLiteral("Sparad")));
        QCOMPARE(f.StoredPlace(key), QStringLiteral("Hallen"));
        QCOMPARE(f.Cell(TColumnKind::cPlace, key), QStringLiteral("Hallen"));
        QCOMPARE(f.Cell(TColumnKind::cGame, key), QStringLiteral("1-4"));
    }

    // After a search the grid of every column is filled only when read. Its
    // rows must then be those the list shows, with the texts of that moment,
    // whatever was saved, edited or removed in between, and as the grid
    // filled at once would have them.
    void theDeferredFullGridFollowsTheList_data()
    {
        // The step taken between the deferred search and the read of the full grid.
        QTest::addColumn<QString>("step");
        QTest::newRow("nothing") << QString();
        QTest::newRow("edit") << QStringLiteral("edit");
        QTest::newRow("remove") << QStringLiteral("remove");
        QTest::newRow("new") << QStringLiteral("new");
        QTest::newRow("remove all") << QStringLiteral("remove all");
    }

    void theDeferredFullGridFollowsTheList()
    {
        QFETCH(QString, step);
        TEntryFixture f;
        QVERIFY(f.Ready());
        // Three sessions; the list shows their keys in the order saved.
        for (const char *name : {"Löpning", "Tennis", "Dans"}) {
            fillCommon(f, QString::fromUtf8(name));
            fillClassPanel(f, QString::fromUtf8(name));
            QVERIFY(f.Controller().SaveNewActivity());
        }
        const QList<int> saved = f.Keys(f.List());
        QCOMPARE(saved.size(), 3);
        const int middle = saved.at(1);
        // The middle one is current; the full grid is left to be filled later.
        f.ResearchDeferred(middle);
        QVERIFY(f.Rows().AllColumnsPending());
        QList<int> expected = saved;
        // The key of the current row expected in the full grid once it is read: the last saved, or
        // the new one for "new".
        int current = saved.last();
        if (step == QLatin1String("edit")) {
            f.Controller().ShowSelectedActivity();
            f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Hallen"));
            QVERIFY(f.Controller().SaveEditedActivity());
        } else if (step == QLatin1String("remove")) {
            f.ShowResult();
            f.answers = {QStringLiteral("btnYes")};
            // Removes the current, middle activity after Yes.
            f.Controller().Remove();
            expected.removeOne(middle);
        } else if (step == QLatin1String("new")) {
            fillCommon(f, QStringLiteral("Tennis"));
            fillClassPanel(f, QStringLiteral("Tennis"));
            QVERIFY(f.Controller().SaveNewActivity());
            current = f.Rows().CurrentKey();
            expected.append(current);
        } else if (step == QLatin1String("remove all")) {
            f.ShowResult();
            for (int i = 0; i < 3; ++i) {
                f.answers = {QStringLiteral("btnYes")};
                // Each Yes removes the current activity; three passes empty the list.
                f.Controller().Remove();
            }
            expected.clear();
        }
        if (step == QLatin1String("edit"))
            QCOMPARE(f.Rows().CurrentKey(), middle);
        // An empty list still has its blank row, read as one key, 0.
        QCOMPARE(f.Keys(f.List()).size(), qMax<qsizetype>(1, expected.size()));
        // The full grid stays pending while anything is listed.
        QCOMPARE(f.Rows().AllColumnsPending(), !expected.isEmpty());

        f.Rows().FillAllColumns();
        QVERIFY(!f.Rows().AllColumnsPending());
        if (expected.isEmpty()) {
            // Nothing left: the full grid is its header and one blank row whose Id reads 0.
            QCOMPARE(f.AllColumns().RowCount(), 2);
            QCOMPARE(f.Keys(f.AllColumns()), QList<int>{0});
            return;
        }
        QCOMPARE(f.Keys(f.AllColumns()), expected);
        // One row per loaded activity under the header.
        QCOMPARE(f.AllColumns().RowCount(), f.App().GetLoadedCount() + 1);
        QCOMPARE(f.Rows().RowOfKey(&f.AllColumns(), current), f.AllColumns().Row());
        // Every cell the list shows is the same text in the full grid.
        for (const int key : expected) {
            const int listRow = f.Rows().RowOfKey(&f.List(), key);
            // Column kinds in the list's order, so column col of the list is compared with the
            // same kind in the full grid.
            const QList<TColumnKind> kinds = f.Columns().GridKinds(&f.List());
            for (int col = 0; col < kinds.size(); ++col)
                QCOMPARE(f.Cell(kinds.at(col), key), f.List().Cells(col, listRow));
        }
        if (step == QLatin1String("edit"))
            QCOMPARE(f.Cell(TColumnKind::cPlace, middle), QStringLiteral("Hallen"));
        // A second read leaves it as it is.
        f.Rows().FillAllColumns();
        QCOMPARE(f.Keys(f.AllColumns()), expected);
    }

    void savingTwiceGivesConsecutiveKeys()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Tennis"));
        fillClassPanel(f, QStringLiteral("Tennis"));
        QVERIFY(f.Controller().SaveNewActivity());
        const int first = f.Rows().CurrentKey();
        // The page keeps its values, so the second save stores the same session again.
        QVERIFY(f.Controller().SaveNewActivity());
        QCOMPARE(f.Rows().CurrentKey(), first + 1);
        QCOMPARE(f.App().GetLoadedCount(), 2);
        QCOMPARE(f.List().RowCount(), 3);
        // Row 2 is the second data row, below the header.
        QCOMPARE(f.List().Row(), 2);
        QCOMPARE(f.Sessions(), 2);
    }

    void removeAsksFirst()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Dans"));
        fillClassPanel(f, QStringLiteral("Dans"));
        QVERIFY(f.Controller().SaveNewActivity());
        QVERIFY(f.Controller().SaveNewActivity());
        const int second = f.Rows().CurrentKey();
        f.ShowResult();

        // No: the question is shown and nothing is removed.
        f.answers = {QStringLiteral("btnNo")};
        f.Controller().Remove();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Vill du verkligen ta bort aktiviteten?")});
        QCOMPARE(f.Sessions(), 2);

        f.answers = {QStringLiteral("btnYes")};
        // Yes: the current, second session leaves the diary, memory and both grids.
        f.Controller().Remove();
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(f.Sessions(), 1);
        QCOMPARE(f.App().GetLoadedCount(), 1);
        QCOMPARE(f.Rows().RowOfKey(&f.List(), second), -1);
        QCOMPARE(f.Rows().RowOfKey(&f.AllColumns(), second), -1);
        QCOMPARE(f.List().RowCount(), 2);

        // The last one leaves one empty row.
        f.answers = {QStringLiteral("btnYes")};
        // The last removal leaves the header and one blank row, nothing current and "Ändra" off.
        f.Controller().Remove();
        QCOMPARE(f.Sessions(), 0);
        QCOMPARE(f.App().GetLoadedCount(), 0);
        QCOMPARE(f.List().RowCount(), 2);
        QCOMPARE(f.Rows().CurrentKey(), -1);
        QVERIFY(!f.EditPageEnabled());
    }

    void copyFromEditToNew()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Löpning"));
        fillClassPanel(f, QStringLiteral("Löpning"));
        QVERIFY(f.Controller().SaveNewActivity());
        const int key = f.Rows().CurrentKey();
        // The new page's values as saved, to compare with the copy.
        const auto saved = pageValues(f.NewPage());
        // The page is emptied, set to Golf and given another date, so the copy must replace all of
        // it.
        f.NewPage().Clear();
        f.NewPage().SelectActivity(QStringLiteral("Golf"));
        f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->SetText(QStringLiteral("2024-07-01"));

        f.Research(key);
        f.Controller().ShowSelectedActivity();
        QVERIFY(f.Controller().CopyFromEditEnabled());
        f.Controller().CopyFromEdit();
        QCOMPARE(f.FrontEntryPage(), &f.NewPage());
        QCOMPARE(f.NewPage().ActivityName(), QStringLiteral("Löpning"));
        QCOMPARE(f.NewPage().CourseNr(), QString::number(f.CourseNr()));
        QCOMPARE(f.NewPage().PulseIds(), (QList<qint32>{1, 2}));
        auto copied = pageValues(f.NewPage());
        // The date is not copied.
        QCOMPARE(copied.take(QStringLiteral("wwdtp*Date")), QStringLiteral("2024-07-01"));
        // The weekday and since-last labels depend on the date, which stays 2024-07-01, so both
        // are left out of the comparison.
        copied.remove(QStringLiteral("lbl*DateDayWeek"));
        copied.remove(QStringLiteral("lbl*TDTSinceLast"));
        auto expected = saved;
        expected.remove(QStringLiteral("wwdtp*Date"));
        expected.remove(QStringLiteral("lbl*DateDayWeek"));
        expected.remove(QStringLiteral("lbl*TDTSinceLast"));
        // Every saved value must come back; keys only in the copy are not compared.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(copied.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": ") + copied.value(it.key()) + QStringLiteral(" != ") + it.value()));
        QVERIFY(f.Controller().SaveNewActivity());
        // The copy is saved as a new session with the next key.
        QCOMPARE(f.Rows().CurrentKey(), key + 1);
    }

    void sinceLastOnTheCourse_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("text");
        // The text is exactly as the page writes it, with two spaces after the number.
        QTest::newRow("one day") << "2024-05-13" << "1  dag sedan föregående aktivitet på denna bana";
        QTest::newRow("two days") << "2024-05-12" << "2  dagar sedan föregående aktivitet på denna bana";
        QTest::newRow("same day") << "2024-05-14" << "0  dagar sedan föregående aktivitet på denna bana";
        // With the only session after 2024-05-14 there is no text.
        QTest::newRow("only later sessions") << "2024-05-20" << "";
    }

    void sinceLastOnTheCourse()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, text);
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, QStringLiteral("Löpning"));
        fillClassPanel(f, QStringLiteral("Löpning"));
        // The first session, bound to the course by fillClassPanel, is saved at the earlier date.
        f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->SetText(earlier);
        QVERIFY(f.Controller().SaveNewActivity());
        auto *label = f.Child<QLabel>(QStringLiteral("lblNewTDTSinceLast"));
        // Setting the date to 2024-05-14 updates the label.
        f.Child<TDatePicker>(QStringLiteral("wwdtpNewDate"))->SetText(QStringLiteral("2024-05-14"));
        QCOMPARE(label->text(), text);

        // "&Frikoppla banbeskrivning" drops the binding and the text, and
        // frees the distance again.
        f.Controller().RemoveCourse();
        QCOMPARE(f.NewPage().CourseNr(), QString());
        QCOMPARE(label->text(), QString());
        QVERIFY(f.Num(QStringLiteral("numedtNewTDTDist"))->isEnabled());
    }

    void anotherActivityDropsTheCourse()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.NewPage().BindCourse(f.Course(f.CourseNr()));
        QVERIFY(f.NewPage().HasCourse());
        // Choosing another activity drops it too; choosing the same one not.
        f.NewPage().SelectActivity(QStringLiteral("Löpning"));
        QVERIFY(f.NewPage().HasCourse());
        f.NewPage().SelectActivity(QStringLiteral("Cykling"));
        QVERIFY(!f.NewPage().HasCourse());
        // The course's place stays in the field, no longer locked.
        QCOMPARE(f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->currentText(), QStringLiteral("Elljusspåret"));
        QVERIFY(f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->isEnabled());
    }

    // The course and pulse dialogs of the reference windows, answered as
    // the user does.
    void courseAndPulseDialogs()
    {
        TEntryFixture f;
        QVERIFY(f.Ready());
        f.Common(QStringLiteral("Löpning"));
        f.Num(QStringLiteral("numedtNewTDTDist"))->SetValue(QStringLiteral("10"));
        QStringList shown;
        // The course dialog is accepted with its OK button; the pulse dialog gets zone index 2 at
        // 70 % and index 1 at 30 %.
        f.dialog = [&shown](QWidget *window) {
            shown.append(window->objectName());
            if (window->objectName() == QLatin1String("frmChooseCourse")) {
                window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            } else if (window->objectName() == QLatin1String("frmPulseSelect")) {
                window->findChild<QComboBox *>(QStringLiteral("cmbbxPulse1"))->setCurrentIndex(2);
                window->findChild<TNumericalEdit *>(QStringLiteral("numedtPulse1"))->SetValue(QStringLiteral("70"));
                window->findChild<QComboBox *>(QStringLiteral("cmbbxPulse2"))->setCurrentIndex(1);
                window->findChild<TNumericalEdit *>(QStringLiteral("numedtPulse2"))->SetValue(QStringLiteral("30"));
                window->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            }
        };
        // Both dialogs are modal; the watcher hands each to `dialog` while it runs.
        f.Controller().ChooseCourse();
        f.Child<QPushButton>(QStringLiteral("btnNewTDTPulse"))->click();
        QCOMPARE(shown, (QStringList{QStringLiteral("frmChooseCourse"), QStringLiteral("frmPulseSelect")}));
        QCOMPARE(f.NewPage().CourseNr(), QString::number(f.CourseNr()));
        QCOMPARE(f.Num(QStringLiteral("numedtNewLaps"))->Value(), QStringLiteral("2"));
        QCOMPARE(f.NewPage().LapEdit(1, 0)->Value(), QStringLiteral("6.50"));
        // Index 2 is the 140-170 zone, id 2, and index 1 the 120-140 zone, id 1.
        QCOMPARE(f.NewPage().PulseIds(), (QList<qint32>{2, 1}));
        QCOMPARE(f.NewPage().PulsePercentages(), (QList<qint32>{70, 30}));
        auto *grid = f.Child<TComplexGrid>(QStringLiteral("cplxgrdNewTDTPulse"));
        // One grid row per zone: range in column 0, percent in column 1.
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Cells(0, 0), QStringLiteral("140-170 (puls)"));
        QCOMPARE(grid->Cells(1, 0), QStringLiteral("70 (%)"));
        QCOMPARE(grid->Cells(0, 1), QStringLiteral("120-140 (puls)"));
        f.Controller().RemoveCourse();
        QVERIFY(!f.NewPage().HasCourse());
    }

    // Every type saved from "Ny" reads back identically on "Ändra".
    void roundTripEveryType_data()
    {
        QTest::addColumn<QString>("name");
        // 22 activity names, one data row each.
        for (const char *name : {"Löpning", "Längdåkning", "Styrketräning", "Innebandy", "Golf", "Spinning", "Vandring",
                                 "Utförsåkning", "Cykling", "Skridskor", "Tennis", "Aerobics", "Dans", "Viktmätning",
                                 "Övrig", "Simning", "Fotboll", "Ishockey", "Kondition", "Kanot", "Konditionsmätning",
                                 "Inlines"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }

    void roundTripEveryType()
    {
        QFETCH(QString, name);
        TEntryFixture f;
        QVERIFY(f.Ready());
        fillCommon(f, name);
        fillClassPanel(f, name);
        // Calories per hour are computed before saving, so both pages show them.
        f.NewPage().CalculateCalorieHour();
        QVERIFY(f.Controller().SaveNewActivity());
        QCOMPARE(f.messages, QStringList());
        const int key = f.Rows().CurrentKey();
        QCOMPARE(f.Cell(TColumnKind::cAct, key), name);

        f.Research(key);
        f.Controller().ShowSelectedActivity();
        QCOMPARE(f.EditPage().ShownKey(), key);
        QCOMPARE(f.EditPage().ActivityName(), name);
        // "Ändra" shows the same family panel as "Ny".
        QCOMPARE(f.EditPage().CurrentPanel(), f.NewPage().CurrentPanel());
        QCOMPARE(f.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(),
                 f.Child<QComboBox>(QStringLiteral("cmbbxNewLocation"))->currentText());
        QCOMPARE(f.EditPage().CourseNr(), f.NewPage().CourseNr());
        QCOMPARE(f.EditPage().PulseIds(), f.NewPage().PulseIds());
        QCOMPARE(f.EditPage().PulsePercentages(), f.NewPage().PulsePercentages());

        auto saved = pageValues(f.NewPage());
        auto shown = pageValues(f.EditPage());
        QCOMPARE(saved.value(QStringLiteral("numedt*Weight")), QStringLiteral("72.5"));
        QCOMPARE(saved.value(QStringLiteral("mo*Comment")), QStringLiteral("Pass ") + name);
        // The since-last text belongs to "Ny" alone; activity and place are
        // combo boxes there and plain fields here (compared above).
        for (const char *only : {"lbl*TDTSinceLast", "cmbbx*Activity", "cmbbx*Location", "edt*Activity", "edt*Location"}) {
            saved.remove(QLatin1String(only));
            shown.remove(QLatin1String(only));
        }
        // Both pages have the same named controls once the page-only ones are removed.
        QCOMPARE(shown.keys(), saved.keys());
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            QVERIFY2(shown.value(it.key()) == it.value(),
                     qPrintable(it.key() + QStringLiteral(": shown '") + shown.value(it.key()) + QStringLiteral("', saved '")
                                + it.value() + QLatin1Char('\'')));
    }
};

// Creates the application object and runs every slot; the moc include below builds the meta-object
// for this Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(tst_EntryPage)
#include "tst_EntryPage.moc"
