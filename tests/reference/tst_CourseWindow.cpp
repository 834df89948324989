// The window "Banbeskrivningar" on a real diary through the application
// object: searching, registering, changing and removing courses, the
// checks that protect the split times of bound sessions, sorting and
// finding in the result list, printing, help and the window menu.

#include "AppDiary.h"

#include "app/CorvaleForms.h"
#include "app/CorvaleHelp.h"
#include "foundation/CompGrid.h"
#include "foundation/PGEdit.h"
#include "foundation/PGUtils.h"
#include "reference/Course.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace
{
// Drives the course-description window on a real diary through the application object, checking
// what each user step leaves in the widgets, the working list and the stored rows. TCourseWindow
// builds a diary with three running courses, empties the working list, then shows and activates
// the window with every message box recorded and answered through its dialogs member. Its helpers
// find widgets by object name, read column 5 of the grid as the course number, and read laps and
// places back from the database with SQL. Each slot builds its own fixture, acts through widgets,
// actions or keys, and compares messages, focus, grid, count text and stored rows. Data-driven
// slots take their rows from the matching _data method through QFETCH.
const QString lossQuestion = QStringLiteral("Det finns aktiviteter som har mellantider som kommer att förloras om du "
                                            "sparar. Vill du verkligen spara banbeskrivningen?");
// The question expected when another course is brought to "Ändra" over unsaved changes;
// anotherCourseOverChanges compares against it.
const QString discardQuestion = QStringLiteral("Vill du verkligen avbryta dina ändringar?");

// The help pages a window asked for, as "page#anchor".
struct TRecordingViewer : THelpViewer
{
    // One entry per call, in call order; helpTopics expects exactly two.
    QStringList shown;
    void ShowPage(const QString &file, const QString &anchor) override
    {
        // QFileInfo::fileName keeps only the last path component, so a file ".../courses.htm" with
        // anchor "Add" is kept as "courses.htm#Add". An empty anchor gives the bare file name with
        // no '#'.
        shown.append(QFileInfo(file).fileName() + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor));
    }
    // An information text is kept as it is, in the same list as the pages.
    void Inform(const QString &text) override { shown.append(text); }
};

// A diary with three running courses and the window on it, shown and
// active, its message boxes recorded and answered.
struct TCourseWindow : TAppDiary
{
    // Members are initialised in declaration order, so the three courses exist before emptied,
    // dialogs and window. In the search test, unticking difficulty item 1 drops only Skogen, the
    // one course added with 1 in this position.
    int forest = AddCourse("RUN", QStringLiteral("Skogen"), 10, {"2.5", "5", "7.5", "10"}, 1, {QStringLiteral("Grusväg")});
    // Hamnen has no split distances, so its lap list is empty.
    int harbour = AddCourse("RUN", QStringLiteral("Hamnen"), 5, {}, 3);
    // Stadion has two split distances, 2.5 and 5; refusedChangeKeepsFields edits this course.
    int stadium = AddCourse("RUN", QStringLiteral("Stadion"), 7.5, {"2.5", "5"}, 0);
    // The window starts as the program does, before any search: the
    // courses saved above are not in the working list.
    bool emptied = EmptyWorkingList();
    // Takes each message text into messages, answers from answers, and runs the actions keyed by a
    // window's object name. Because it is declared before window, it is built before the window
    // and destroyed after it.
    TDialogs dialogs;
    // Built after emptied has run, so the window opens on an empty working list, as the program
    // does before its first search.
    TfrmCourse window{App()};

    // What reached the general error display.
    QStringList errors;

    // The constructor only wires the error display and brings the window up; the courses and the
    // empty working list already exist from the member initialisers.
    TCourseWindow()
    {
        // The action filed under the empty name receives the general error boxes. Their text goes
        // to errors and the box is accepted, so a failing save neither blocks the test nor reaches
        // dialogs.messages.
        dialogs.actions.insert(QString(), [this](QWidget *box) {
            if (auto *message = qobject_cast<QMessageBox *>(box)) {
                errors.append(message->text());
                message->accept();
            }
        });
        // Keyboard shortcuts such as Ctrl+F, Ctrl+S and F1 only reach an active window, so the
        // fixture waits for activation before any test sends keys.
        window.show();
        window.activateWindow();
        // A failed wait ends the constructor early and marks the current test as failed.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Searches with empty criteria into a throwaway list; the result tells whether the
    // application's course count then stands at zero.
    bool EmptyWorkingList()
    {
        QList<TCourseItem> none;
        App().SearchCourses({}, {}, {}, {}, {}, &none);
        return App().CourseCount() == 0;
    }

    // Searches the whole child tree of the window by object name. The warning puts the missing
    // name in the log.
    template <class T> T *Child(const QString &name)
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qWarning("no child %s", qPrintable(name));
        return found;
    }
    // Takes an ASCII literal so callers can write Action("mnuiSave").
    QAction *Action(const char *name) { return Child<QAction>(QLatin1String(name)); }
    TNumericalEdit *Numeric(const QString &name) { return Child<TNumericalEdit>(name); }
    // The tab widget holding the pages tshSearch, tshNew, tshEdit and tshResult.
    QTabWidget *Pages() { return Child<QTabWidget>(QStringLiteral("pgctrlCourse")); }
    // Switches by widget, not by index, so the tests do not depend on the order of the tabs.
    void ShowPage(const char *name)
    {
        Pages()->setCurrentWidget(Child<QWidget>(QLatin1String(name)));
    }
    QString FrontPage() { return Pages()->currentWidget()->objectName(); }
    TComplexGrid *Grid() { return window.Grid(); }
    // Leaves out the title rows: with one fixed row and three courses, a RowCount of 4 gives 3.
    int DataRows() { return Grid()->RowCount() - Grid()->FixedRows(); }
    // Column 5 holds the course number as text; a blank cell gives 0.
    int CurrentCourse() { return Grid()->Cells(5, Grid()->Row()).toInt(); }
    // Compares the text of column 5 with the number. It returns -1 when the course is not listed,
    // as after a removal.
    int RowOf(int nr)
    {
        for (int row = Grid()->FixedRows(); row < Grid()->RowCount(); ++row) {
            if (Grid()->Cells(5, row) == QString::number(nr))
                return row;
        }
        return -1;
    }
    // With the default criteria everything is ticked and the range is open, so all three courses
    // are found.
    void SearchAll()
    {
        ShowPage("tshSearch");
        Action("mnuiSearch")->trigger();
    }
    // The course's row made current and brought to "Ändra" by Enter.
    void Edit(int nr)
    {
        // The result page is brought to the front first, so that Enter on the grid opens the row.
        // RowOf must find the course, because SetRow is called with its result unchecked.
        ShowPage("tshResult");
        Grid()->SetRow(RowOf(nr));
        Grid()->setFocus();
        QTest::keyClick(Grid(), Qt::Key_Return);
    }
    // The count field is set first, then all 20 lap fields. laps.value(i) gives an empty string
    // past the end of the list, so unused fields are cleared. For example {"2","","6"} sets the
    // count to 3 and leaves field 1 empty.
    void SetLaps(const char *page, const QStringList &laps)
    {
        const QString prefix = QLatin1String(page);
        Numeric(QStringLiteral("numedt%1Laps").arg(prefix))->SetValue(QString::number(laps.size()));
        for (int i = 0; i < 20; ++i)
            Numeric(QStringLiteral("numedt%1Laps%2").arg(prefix).arg(i))->SetValue(laps.value(i));
    }
    // Reads the count field and then that many lap fields, as the edits format them. A typed "2.5"
    // comes back as "2.50", which is why shorteningBoundCourse expects two decimals.
    QStringList PageLaps(const char *page)
    {
        const QString prefix = QLatin1String(page);
        QStringList laps;
        const int count = Numeric(QStringLiteral("numedt%1Laps").arg(prefix))->text().toInt();
        for (int i = 0; i < count; ++i)
            laps.append(Numeric(QStringLiteral("numedt%1Laps%2").arg(prefix).arg(i))->text());
        return laps;
    }
    // Ordered by CourseLapNr, so the list follows the course's lap order, as text such as "2.50".
    QStringList StoredLaps(int nr)
    {
        return Column(QStringLiteral("select CourseDistance from CourseDescriptionLaps where CourseNr = %1 order by CourseLapNr")
                          .arg(nr));
    }
    // value(0) gives an empty string when the course row is gone, which the remove test relies on.
    QString StoredPlace(int nr)
    {
        return Column(QStringLiteral("select CoursePlace from CourseDescription where CourseNr = %1").arg(nr)).value(0);
    }
    // A session's marks as "distance=time", read from the diary.
    QStringList SessionLaps(int session)
    {
        TDbQuery query(Db());
        query.Add(QStringLiteral("select LapDistance, LapTime from TrainingSessionLaps where SessionNr = %1 order by LapNr")
                      .arg(session));
        query.Open();
        QStringList marks;
        // The fields are trimmed so the comparisons are on the values alone, not on padding.
        for (; !query.Eof(); query.Next())
            marks.append(query.FieldAsText(0).trimmed() + QLatin1Char('=') + query.FieldAsText(1).trimmed());
        return marks;
    }
    // A run bound to the forest course with the split times 12, 24, 36, 48.
    int AddTimedRun(const QString &date)
    {
        // Binds the session to the forest course with 4 laps, one for each of its four split
        // distances.
        const int session = AddSession("RUN", date, QStringLiteral("50.00"), forest, 4);
        // Lap n gets n*12: laps 1 to 4 get 12, 24, 36 and 48, which timedMarks expects paired with
        // 2.5, 5, 7.5 and 10.
        for (int lap = 1; lap <= 4; ++lap)
            Sql(QStringLiteral("update TrainingSessionLaps set LapTime = %1 where SessionNr = %2 and LapNr = %3")
                    .arg(lap * 12)
                    .arg(session)
                    .arg(lap));
        return session;
    }
};

// The marks a run from AddTimedRun holds while the forest course keeps its four distances.
QStringList timedMarks()
{
    return {"2.50=12.00", "5.00=24.00", "7.50=36.00", "10.00=48.00"};
}
}

// QTest runs the private slots in order; a slot with a matching _data method runs once for each
// row that method adds.
class tst_CourseWindow : public QObject
{
    Q_OBJECT

private slots:
    // Called once before the first test, so the forms object exists before any fixture builds a
    // window.
    void initTestCase() { CorvaleForms(); }

    // What the search finds, as the grid's places in their order.
    void search_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<int>("untickedDifficulty"); // -1 for none
        QTest::addColumn<bool>("noActivity");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("everything, sorted by place") << "" << "" << "" << -1 << false
                                                     << QStringList{"Hamnen", "Skogen", "Stadion"};
        // Only "Stadion" contains "ta"; Skogen and Hamnen do not.
        QTest::newRow("place part") << "ta" << "" << "" << -1 << false << QStringList{"Stadion"};
        // From 6 to 10 takes Skogen (10) and Stadion (7.5) but not Hamnen (5), so the upper bound
        // is inclusive.
        QTest::newRow("distance range") << "" << "6" << "10" << -1 << false << QStringList{"Skogen", "Stadion"};
        QTest::newRow("a difficulty unticked") << "" << "" << "" << 1 << false << QStringList{"Hamnen", "Stadion"};
        // With every activity unticked, nothing is found, and the result page still comes to the
        // front.
        QTest::newRow("no activity ticked") << "" << "" << "" << -1 << true << QStringList();
    }
    void search()
    {
        QFETCH(QString, place);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(int, untickedDifficulty);
        QFETCH(bool, noActivity);
        QFETCH(QStringList, places);
        // A fresh fixture for each row, so each search starts from the same three courses and an
        // empty working list.
        TCourseWindow w;
        w.Child<QLineEdit>(QStringLiteral("edtSearchLocation"))->setText(place);
        w.Numeric(QStringLiteral("numedtSearchDistance1"))->SetValue(minimum);
        w.Numeric(QStringLiteral("numedtSearchDistance2"))->SetValue(maximum);
        if (untickedDifficulty >= 0)
            w.Child<QListWidget>(QStringLiteral("chklstbxSearchDifficulty"))->item(untickedDifficulty)->setCheckState(Qt::Unchecked);
        if (noActivity) {
            auto *activities = w.Child<QListWidget>(QStringLiteral("chklstbxSearchActivity"));
            for (int i = 0; i < activities->count(); ++i)
                activities->item(i)->setCheckState(Qt::Unchecked);
        }
        w.SearchAll();
        QStringList found;
        // Row 0 is the title row. Rows with an empty course number are skipped, because an empty
        // result still leaves one blank row, as the qMax check below shows.
        for (int row = 1; row < w.Grid()->RowCount(); ++row) {
            if (!w.Grid()->Cells(5, row).isEmpty())
                found.append(w.Grid()->Cells(1, row));
        }
        QCOMPARE(found, places);
        // The working list holds exactly what the grid lists.
        QCOMPARE(w.App().CourseCount(), int(places.size()));
        // The expected count text is built by TTulloUtilString::CountText from the same number, so
        // the plural form is not written out here.
        QCOMPARE(w.window.CountText(), TTulloUtilString::CountText(int(places.size()), QStringLiteral("banbeskrivning#\\ar#")));
        QCOMPARE(w.FrontPage(), QStringLiteral("tshResult"));
        // The last row is current; "Ändra" only with courses.
        QCOMPARE(w.Grid()->Row(), qMax(1, int(places.size())));
        // Tab index 1 is the one tied to "Ändra" in the comment above; it is enabled only when
        // something was found.
        QCOMPARE(w.Pages()->isTabEnabled(1), !places.isEmpty());
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    // A refused "Ny" says why, focuses the field, keeps what was typed and
    // leaves no course behind: not in the diary, not in the working list,
    // not in the grid or the count.
    void refusedNewCourse_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("lap missing") << "Parken" << "6" << QStringList{"2", "", "6"} << "Distans för mellantid saknas"
                                     << "numedtNewLaps0";
        // Checks on the laps come before the check against the whole distance, so the focus goes
        // to the first lap field.
        QTest::newRow("laps not rising") << "Parken" << "6" << QStringList{"4", "2", "6"}
                                         << "Distanser för mellantider måste vara i stigande ordning" << "numedtNewLaps0";
        // A first lap of 0 counts as not rising and gets the same message as a falling pair.
        QTest::newRow("first lap zero") << "Parken" << "6" << QStringList{"0", "2", "6"}
                                        << "Distanser för mellantider måste vara i stigande ordning" << "numedtNewLaps0";
        // The laps rise but the last, 6, passes the distance 5, so the focus goes to the distance
        // field instead.
        QTest::newRow("lap beyond the distance") << "Parken" << "5" << QStringList{"2", "4", "6"}
                                                 << "Distansen måste vara längre än distanserna för mellantider"
                                                 << "numedtNewDistance";
        QTest::newRow("place empty") << "" << "6" << QStringList{} << "Plats saknas" << "edtNewLocation";
        // Three spaces count as no place, so the place is trimmed before it is checked; the laps
        // in this row are valid and raise nothing.
        QTest::newRow("place blank") << "   " << "6" << QStringList{"2", "6"} << "Plats saknas" << "edtNewLocation";
        QTest::newRow("distance empty") << "Parken" << "" << QStringList{} << "Distans saknas" << "numedtNewDistance";
        // A distance of 0 counts as missing, not as too short.
        QTest::newRow("distance zero") << "Parken" << "0" << QStringList{"2"} << "Distans saknas" << "numedtNewDistance";
    }
    void refusedNewCourse()
    {
        QFETCH(QString, place);
        QFETCH(QString, distance);
        QFETCH(QStringList, laps);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TCourseWindow w;
        // Searching first puts the three courses in the grid and sets the count text, so the
        // checks below can show they stayed.
        w.SearchAll();
        // The stored course numbers, taken before the save, to prove that no row was added.
        const QStringList storedBefore = w.Column(QStringLiteral("select CourseNr from CourseDescription order by CourseNr"));
        w.ShowPage("tshNew");
        w.Child<QLineEdit>(QStringLiteral("edtNewLocation"))->setText(place);
        w.Numeric(QStringLiteral("numedtNewDistance"))->SetValue(distance);
        w.SetLaps("New", laps);
        w.Child<QPlainTextEdit>(QStringLiteral("moNewDescription"))->setPlainText(QStringLiteral("Backe"));
        // Read back through the edits, so the later comparison is against the formatted text, not
        // the raw input.
        const QStringList lapsTyped = w.PageLaps("New");

        // The action runs at once; the refusal message is recorded before trigger returns.
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{message});
        QVERIFY(w.window.focusWidget());
        QCOMPARE(w.window.focusWidget()->objectName(), focus);
        QCOMPARE(w.App().CourseCount(), 3);
        QCOMPARE(w.window.CountText(), QStringLiteral("3 banbeskrivningar"));
        QCOMPARE(w.DataRows(), 3);
        QCOMPARE(w.Column(QStringLiteral("select CourseNr from CourseDescription order by CourseNr")), storedBefore);
        // Every field as typed.
        QCOMPARE(w.Child<QLineEdit>(QStringLiteral("edtNewLocation"))->text(), place);
        QCOMPARE(w.PageLaps("New"), lapsTyped);
        QCOMPARE(w.Child<QPlainTextEdit>(QStringLiteral("moNewDescription"))->toPlainText(), QStringLiteral("Backe"));
        // An empty status text: nothing is reported as saved.
        QCOMPARE(w.window.StatusText(), QString());

        // Put right, the same page saves, as the one new course.
        w.Child<QLineEdit>(QStringLiteral("edtNewLocation"))->setText(QStringLiteral("Parken"));
        w.Numeric(QStringLiteral("numedtNewDistance"))->SetValue(QStringLiteral("6"));
        w.SetLaps("New", {"2", "4", "6"});
        w.Action("mnuiSave")->trigger();
        // Still one message: the successful save asked nothing.
        QCOMPARE(w.dialogs.messages.size(), 1);
        QCOMPARE(w.App().CourseCount(), 4);
        QCOMPARE(w.window.CountText(), QStringLiteral("4 banbeskrivningar"));
        QCOMPARE(w.DataRows(), 4);
        // The new course comes after the three data rows, at row 4, and becomes current.
        QCOMPARE(w.Grid()->Row(), 4);
        const int nr = w.CurrentCourse();
        QCOMPARE(w.Grid()->Cells(1, 4), QStringLiteral("Parken"));
        QCOMPARE(w.StoredPlace(nr), QStringLiteral("Parken"));
        // The laps are stored with two decimals, as the other courses' laps are.
        QCOMPARE(w.StoredLaps(nr), (QStringList{"2.00", "4.00", "6.00"}));
    }

    // Fewer laps on a course that sessions use asks first; confirmed, the
    // course and its sessions change together: the split times stay where
    // their distance stays. Answered no, nothing is stored.
    void shorteningBoundCourse_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void shorteningBoundCourse()
    {
        QFETCH(bool, confirm);
        TCourseWindow w;
        // Two sessions bound to the forest course, each with the marks 12, 24, 36 and 48.
        const int first = w.AddTimedRun(QStringLiteral("2024-05-01"));
        const int second = w.AddTimedRun(QStringLiteral("2024-05-08"));
        w.SearchAll();
        w.Edit(w.forest);
        QCOMPARE(w.FrontPage(), QStringLiteral("tshEdit"));
        QCOMPARE(w.window.ShownCourse(), w.forest);
        QCOMPARE(w.PageLaps("Edit"), (QStringList{"2.50", "5.00", "7.50", "10.00"}));
        // The label counts the sessions bound to the shown course: 2 here.
        QCOMPARE(w.Child<QLabel>(QStringLiteral("lblNrUsedByActivities"))->text(), QStringLiteral("Används av 2 aktiviteter"));

        // Four laps become three: 7.5 is dropped while 2.5, 5 and 10 stay.
        w.SetLaps("Edit", {"2.5", "5", "10"});
        // The object name of the button the question box presses; one answer for one question.
        w.dialogs.answers = {confirm ? QStringLiteral("btnYes") : QStringLiteral("btnNo")};
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{lossQuestion});
        if (confirm) {
            // The split at 7.5 (36.00) goes; 10.00 keeps its 48.00 although it is now the third
            // mark, not the fourth.
            QCOMPARE(w.StoredLaps(w.forest), (QStringList{"2.50", "5.00", "10.00"}));
            for (const int session : {first, second})
                QCOMPARE(w.SessionLaps(session), (QStringList{"2.50=12.00", "5.00=24.00", "10.00=48.00"}));
        } else {
            QCOMPARE(w.StoredLaps(w.forest), (QStringList{"2.50", "5.00", "7.50", "10.00"}));
            for (const int session : {first, second})
                QCOMPARE(w.SessionLaps(session), timedMarks());
        }
        // The page keeps what was typed either way.
        QCOMPARE(w.PageLaps("Edit"), (QStringList{"2.50", "5.00", "10.00"}));
        QCOMPARE(w.window.ShownCourse(), w.forest);
    }

    // More laps whose distances drop a stored one are refused outright.
    void moreLapsWithOtherDistances()
    {
        TCourseWindow w;
        const int session = w.AddTimedRun(QStringLiteral("2024-05-01"));
        w.SearchAll();
        w.Edit(w.forest);
        // Five laps where none of 2, 4, 6 or 8 is a stored distance: the count and the distances
        // change together. This is refused before any question, so dialogs.messages holds only the
        // refusal.
        w.SetLaps("Edit", {"2", "4", "6", "8", "10"});
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{QStringLiteral("Du kan inte både förändra antalet delsträckor och distansen "
                                                                "för dem. Utför detta i två steg")});
        QCOMPARE(w.StoredLaps(w.forest), (QStringList{"2.50", "5.00", "7.50", "10.00"}));
        // The bound session keeps all four marks.
        QCOMPARE(w.SessionLaps(session), timedMarks());
    }

    // A save that fails inside its transaction - here when the sessions'
    // marks are renumbered - changes nothing: not the course, not its
    // sessions; the list and the working list show what is stored, the page
    // what was typed, and the next attempt is asked about again.
    void failedChangeRollsBackCourseAndSessions()
    {
        TCourseWindow w;
        const int session = w.AddTimedRun(QStringLiteral("2024-05-01"));
        // Lap numbers 1 to 4 already pass this check, so it can be added; the failure comes from
        // the save's renumbering, as the comment above says.
        w.Sql(QStringLiteral("alter table TrainingSessionLaps add constraint CK_FewLaps check (LapNr < 50)"));
        w.SearchAll();
        w.Edit(w.forest);
        w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Skogen norra"));
        w.SetLaps("Edit", {"2.5", "5", "10"});
        w.dialogs.answers = {QStringLiteral("btnYes")};
        w.Action("mnuiSave")->trigger();
        // The loss question comes before the work in the transaction, so it is asked even though
        // the save then fails.
        QCOMPARE(w.dialogs.messages, QStringList{lossQuestion});
        // The engine's refusal reaches the general error display.
        QCOMPARE(w.errors.size(), 1);
        // The database's message names the constraint. The comparison ignores case, since the
        // engine may store the name in capitals. The error text is passed as the failure message.
        QVERIFY2(w.errors.first().contains(QStringLiteral("CK_FEWLAPS"), Qt::CaseInsensitive), qPrintable(w.errors.first()));
        // A failed save leaves no transaction open for the next statement.
        QVERIFY(!w.Db().InTransaction());
        QCOMPARE(w.StoredPlace(w.forest), QStringLiteral("Skogen"));
        QCOMPARE(w.StoredLaps(w.forest), (QStringList{"2.50", "5.00", "7.50", "10.00"}));
        QCOMPARE(w.SessionLaps(session), timedMarks());
        // The session's place stays as well, next to the course's place.
        QCOMPARE(w.Column(QStringLiteral("select SessionPlace from TrainingSession where SessionNr = %1").arg(session)),
                 QStringList{"Skogen"});
        // The application's copy of the course, not only the database, still holds the old place
        // and four laps.
        QCOMPARE(w.App().GetCourseValues(w.forest).Place, QStringLiteral("Skogen"));
        QStringList laps;
        w.App().GetCourseLaps(w.forest, &laps);
        QCOMPARE(laps.size(), 4);
        QCOMPARE(w.Grid()->Cells(1, w.RowOf(w.forest)), QStringLiteral("Skogen"));
        // The page still holds what was typed, so the user can retry without typing it again.
        QCOMPARE(w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(), QStringLiteral("Skogen norra"));

        // Without the obstacle the same page saves, after the same question.
        w.Sql(QStringLiteral("alter table TrainingSessionLaps drop constraint CK_FewLaps"));
        // A new answer, for the question that the second attempt asks.
        w.dialogs.answers = {QStringLiteral("btnYes")};
        w.Action("mnuiSave")->trigger();
        // No second error: the retry succeeds.
        QCOMPARE(w.errors.size(), 1);
        QCOMPARE(w.dialogs.messages.size(), 2);
        QCOMPARE(w.dialogs.messages.last(), lossQuestion);
        QCOMPARE(w.StoredPlace(w.forest), QStringLiteral("Skogen norra"));
        QCOMPARE(w.SessionLaps(session), (QStringList{"2.50=12.00", "5.00=24.00", "10.00=48.00"}));
        QCOMPARE(w.Grid()->Cells(1, w.RowOf(w.forest)), QStringLiteral("Skogen norra"));
    }

    // A refused change on "Ändra" keeps the fields and the stored course.
    void refusedChangeKeepsFields_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("laps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The place is checked before the laps, so this row's valid laps raise nothing.
        QTest::newRow("place empty") << "" << QStringList{"3", "6"} << "Plats saknas" << "edtEditLocation";
        // A blank second lap on "Ändra" gets the same message and focus rule as on "Ny".
        QTest::newRow("lap missing") << "Arenan" << QStringList{"3", ""} << "Distans för mellantid saknas" << "numedtEditLaps0";
    }
    void refusedChangeKeepsFields()
    {
        QFETCH(QString, place);
        QFETCH(QStringList, laps);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TCourseWindow w;
        w.SearchAll();
        // Stadion has the split distances 2.5 and 5; these rows replace them with the row's laps.
        w.Edit(w.stadium);
        w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(place);
        w.SetLaps("Edit", laps);
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.dialogs.messages, QStringList{message});
        QCOMPARE(w.window.focusWidget()->objectName(), focus);
        QCOMPARE(w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(), place);
        QCOMPARE(w.StoredPlace(w.stadium), QStringLiteral("Stadion"));
        // What the working list holds is what is stored, not what was set.
        QCOMPARE(w.App().GetCourseValues(w.stadium).Place, QStringLiteral("Stadion"));
        QCOMPARE(w.Grid()->Cells(1, w.RowOf(w.stadium)), QStringLiteral("Stadion"));
    }

    // "Sök text" on "Ändra" moves the grid's current row to the hit; saving
    // then writes the course the page shows, never the current row's.
    void findOnEditThenSaveWritesTheShownCourse()
    {
        TCourseWindow w;
        w.SearchAll();
        w.Edit(w.forest);
        w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Skogen norra"));
        // The find dialog is filled and its Find button clicked while it is shown, so the test
        // never blocks on it.
        w.dialogs.actions.insert(QStringLiteral("frmFind"), [](QWidget *find) {
            auto *text = find->findChild<QComboBox *>(QStringLiteral("cmbbxSearch"));
            text->setEditText(QStringLiteral("Hamnen"));
            find->findChild<QPushButton *>(QStringLiteral("btnFind"))->click();
        });
        // Finding must be available while "Ändra" is in front, not only on the result page.
        QVERIFY(w.Action("mnuiFindText")->isEnabled());
        QTest::keyClick(&w.window, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(w.FrontPage(), QStringLiteral("tshEdit"));
        // The current row has moved to Hamnen, but the page still shows Skogen with its typed
        // place.
        QCOMPARE(w.CurrentCourse(), w.harbour);
        QCOMPARE(w.window.StatusText(), QStringLiteral("Sökningen lyckades 'Hamnen'"));
        // The closed dialog gives the activation back.
        w.window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w.window);

        // Ctrl+S saves the course on the page, Skogen, whatever row is current.
        QTest::keyClick(&w.window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.errors, QStringList());
        QCOMPARE(w.StoredPlace(w.forest), QStringLiteral("Skogen norra"));
        QCOMPARE(w.StoredPlace(w.harbour), QStringLiteral("Hamnen"));
        // Hamnen's distance is unchanged, so no value from the page reached the current row's
        // course.
        QCOMPARE(w.Column(QStringLiteral("select CourseDistance from CourseDescription where CourseNr = %1").arg(w.harbour)),
                 QStringList{"5.00"});
        QCOMPARE(w.Grid()->Cells(1, w.RowOf(w.forest)), QStringLiteral("Skogen norra"));
        QCOMPARE(w.Grid()->Cells(1, w.RowOf(w.harbour)), QStringLiteral("Hamnen"));
        QCOMPARE(w.Grid()->Cells(2, w.RowOf(w.harbour)), QStringLiteral("5.00"));
    }

    // Another course brought to "Ändra" over unsaved changes asks first; no
    // keeps the page and puts the list back on its course.
    void anotherCourseOverChanges_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replaced");
        // An unchanged page is replaced without a question.
        QTest::newRow("unchanged: no question") << false << "" << true;
        QTest::newRow("changed, yes") << true << "btnYes" << true;
        QTest::newRow("changed, no") << true << "btnNo" << false;
    }
    void anotherCourseOverChanges()
    {
        QFETCH(bool, changed);
        QFETCH(QString, answer);
        QFETCH(bool, replaced);
        TCourseWindow w;
        w.SearchAll();
        w.Edit(w.forest);
        // Changing the distance from 10 to 11 marks the page as changed.
        if (changed)
            w.Numeric(QStringLiteral("numedtEditDistance"))->SetValue(QStringLiteral("11"));
        if (!answer.isEmpty())
            w.dialogs.answers = {answer};
        w.ShowPage("tshResult");
        w.Grid()->SetRow(w.RowOf(w.harbour));
        // Brings the current row's course, Hamnen, to "Ändra"; with changes pending, the discard
        // question comes first.
        w.Action("mnuiShowEdit")->trigger();
        QCOMPARE(w.dialogs.messages, changed ? QStringList{discardQuestion} : QStringList());
        QCOMPARE(w.window.ShownCourse(), replaced ? w.harbour : w.forest);
        QCOMPARE(w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->text(),
                 replaced ? QStringLiteral("Hamnen") : QStringLiteral("Skogen"));
        if (!replaced) {
            // The edit keeps the typed 11, shown as "11.00", and the list's current row goes back
            // to Skogen.
            QCOMPARE(w.Numeric(QStringLiteral("numedtEditDistance"))->text(), QStringLiteral("11.00"));
            QCOMPARE(w.CurrentCourse(), w.forest);
        }
    }

    // A sort by a title click or by the sort dialog keeps the course that
    // was current.
    void sortKeepsTheSelectedCourse_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("title click") << false;
        QTest::newRow("sort dialog") << true;
    }
    void sortKeepsTheSelectedCourse()
    {
        QFETCH(bool, dialog);
        TCourseWindow w;
        w.SearchAll();
        // Sorted by place, Stadion stands on row 3, after Hamnen and Skogen.
        w.Grid()->SetRow(w.RowOf(w.stadium));
        const int rowBefore = w.Grid()->Row();
        if (dialog) {
            w.dialogs.actions.insert(QStringLiteral("frmSort"), [](QWidget *sort) {
                auto *column = sort->findChild<QComboBox *>(QStringLiteral("cmbbxSortCol1"));
                // Chooses the first entry whose text starts with "Distans".
                column->setCurrentIndex(column->findText(QStringLiteral("Distans"), Qt::MatchStartsWith));
                auto *direction = sort->findChild<QComboBox *>(QStringLiteral("cmbbxSortDir1"));
                // The second direction entry. Either way Stadion moves: ascending by distance (5,
                // 7.5, 10) or descending (10, 7.5, 5), it ends on row 2.
                direction->setCurrentIndex(1);
                sort->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            });
            w.Action("mnuiSort")->trigger();
            // Column 2 is the distance column, the one holding "5.00" for Hamnen in
            // findOnEditThenSaveWritesTheShownCourse.
            QCOMPARE(w.Grid()->LastSort().Cols[0], 2);
        } else {
            QHeaderView *titles = w.Grid()->horizontalHeader();
            // The middle of the title of column 2, 5 pixels from the top of the header.
            const QPoint at(titles->sectionViewportPosition(2) + titles->sectionSize(2) / 2, 5);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QCOMPARE(w.Grid()->LastSort().Cols[0], 2);
        }
        // By distance the stadium's 7.5 km stands elsewhere than by place.
        QVERIFY(w.Grid()->Row() != rowBefore);
        QCOMPARE(w.CurrentCourse(), w.stadium);
        QCOMPARE(w.window.StatusText(), QString());
        // After the sort, "Course" is not among the non-modal ids of the cursor management.
        QVERIFY(!CorvaleForms().CursorManagement().NonModalIds().contains(QStringLiteral("Course")));
    }

    // A course sessions use is never removed; an unused one leaves the
    // diary, the list and the count.
    void remove_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("used by a session") << true;
        QTest::newRow("unused") << false;
    }
    void remove()
    {
        QFETCH(bool, used);
        TCourseWindow w;
        // The run binds the forest course, which the removal then refuses.
        if (used)
            w.AddTimedRun(QStringLiteral("2024-05-01"));
        w.SearchAll();
        w.Grid()->SetRow(w.RowOf(w.forest));
        // Yes to the question "ta bort"; with a bound course, the refusal follows as a second
        // message.
        w.dialogs.answers = {QStringLiteral("btnYes")};
        w.Action("mnuiRemove")->trigger();
        QStringList expected{QStringLiteral("Vill du verkligen ta bort banbeskrivningen?")};
        if (used)
            expected.append(QStringLiteral("Banbeskrivningen används av aktiviteter"));
        QCOMPARE(w.dialogs.messages, expected);
        // An empty place means the course row is gone from the database.
        QCOMPARE(w.StoredPlace(w.forest), used ? QStringLiteral("Skogen") : QString());
        QCOMPARE(w.RowOf(w.forest) >= 0, used);
        QCOMPARE(w.App().CourseCount(), used ? 3 : 2);
        QCOMPARE(w.DataRows(), used ? 3 : 2);
        QCOMPARE(w.window.CountText(), used ? QStringLiteral("3 banbeskrivningar") : QStringLiteral("2 banbeskrivningar"));
    }

    // Print and preview need courses and "Ändra" or "Sökresultat" in front.
    void printEnabling_data()
    {
        QTest::addColumn<bool>("search");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("enabled");
        // Without a search the working list is empty, so even the result page does not allow
        // printing.
        QTest::newRow("no courses, result") << false << "tshResult" << false;
        QTest::newRow("courses, Sök") << true << "tshSearch" << false;
        QTest::newRow("courses, Ny") << true << "tshNew" << false;
        QTest::newRow("courses, Ändra") << true << "tshEdit" << true;
        QTest::newRow("courses, result") << true << "tshResult" << true;
    }
    void printEnabling()
    {
        QFETCH(bool, search);
        QFETCH(QString, page);
        QFETCH(bool, enabled);
        TCourseWindow w;
        if (search)
            w.SearchAll();
        // qPrintable's pointer lives until the end of the full expression, and ShowPage converts
        // it at once.
        w.ShowPage(qPrintable(page));
        QCOMPARE(w.Action("mnuiPrint")->isEnabled(), enabled);
        QCOMPARE(w.Action("mnuiPreview")->isEnabled(), enabled);
    }

    // The list's preview goes through the print title with "Banbeskrivningar"
    // proposed; "Ändra" previews the page itself.
    void preview_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("result") << "tshResult" << QStringList{"frmPrintTitle", "frmPreview"};
        QTest::newRow("Ändra") << "tshEdit" << QStringList{"frmPreview"};
    }
    void preview()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, windows);
        TCourseWindow w;
        w.SearchAll();
        w.ShowPage(qPrintable(page));
        QStringList shown;
        QString proposal;
        // Records every window it is called for. On the title window it reads the first suggestion
        // and clicks OK, so that the preview follows.
        const auto record = [&](QWidget *window) {
            shown.append(window->objectName());
            if (window->objectName() == QLatin1String("frmPrintTitle")) {
                proposal = window->findChild<QListWidget *>(QStringLiteral("lstbxSuggestions"))->item(0)->text();
                window->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            }
        };
        // One lambda under both names, so the order of shown proves that the title comes before
        // the preview.
        w.dialogs.actions.insert(QStringLiteral("frmPrintTitle"), record);
        w.dialogs.actions.insert(QStringLiteral("frmPreview"), record);
        w.Action("mnuiPreview")->trigger();
        QCOMPARE(shown, windows);
        if (page == QLatin1String("tshResult"))
            QCOMPARE(proposal, QStringLiteral("Banbeskrivningar"));
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    // F1 and the help menu item must both open the topic of the page in front; the result page
    // shares the topic of the search page.
    void helpTopics_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("topic");
        QTest::newRow("Ny") << "tshNew" << "courses.htm#Add";
        QTest::newRow("Ändra") << "tshEdit" << "courses.htm#Edit";
        QTest::newRow("Sök") << "tshSearch" << "courses.htm#Search";
        QTest::newRow("Sökresultat") << "tshResult" << "courses.htm#Search";
    }
    void helpTopics()
    {
        QFETCH(QString, page);
        QFETCH(QString, topic);
        TCourseWindow w;
        TRecordingViewer viewer;
        // The help looks for its pages under the application data directory given at build time;
        // the viewer keeps only the file name.
        w.App().GetHelp().SetAppPath(QStringLiteral(TERNVALL_APP_DATA_DIR));
        w.App().GetHelp().SetViewer(&viewer);
        w.SearchAll();
        w.ShowPage(qPrintable(page));
        QTest::keyClick(&w.window, Qt::Key_F1);
        w.Action("mnuiIntHelp")->trigger();
        // The viewer is local to this slot, so it is taken off the help object before it goes out
        // of scope.
        w.App().GetHelp().SetViewer(nullptr);
        // Two entries: one from F1, one from the menu item.
        QCOMPARE(viewer.shown, (QStringList{topic, topic}));
    }

    // The window stands in the window menu while it exists.
    void windowMenu()
    {
        // A bare diary, with no window shown or activated: only registration is tested.
        TAppDiary diary;
        // QPointer turns null when the window is deleted, so the checks after the delete cannot
        // use a dangling pointer.
        QPointer<TfrmCourse> window = new TfrmCourse(diary.App());
        // The window is registered as soon as it is constructed.
        QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));
        QVERIFY(MenuOfMenuBar(window->menuBar(), QStringLiteral("mnuiWindow")));
        QVERIFY(MenuOfMenuBar(window->menuBar(), QStringLiteral("mnuiHelp")));
        // Looked up by the window's object name, frmCourse.
        QCOMPARE(CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse")), window.data());
        delete window;
        QVERIFY(!CorvaleForms().WindowsMenus().RegisteredWindow(QStringLiteral("frmCourse")));
        // A count of zero also shows that the windows from earlier slots, destroyed with their
        // fixtures, left no registration behind.
        QCOMPARE(CorvaleForms().WindowsMenus().Count(), 0);
    }

    // Another diary opened: the lists are filled again and "Ändra" gives
    // up the course of the diary that was closed.
    void anotherDiaryRefills()
    {
        TCourseWindow w;
        w.SearchAll();
        w.Edit(w.forest);
        // The first activity is unticked so that the refill can be seen to tick it again.
        w.Child<QListWidget>(QStringLiteral("chklstbxSearchActivity"))->item(0)->setCheckState(Qt::Unchecked);
        // Tells the application that a diary was opened; the window reacts to this at once.
        w.App().DatabaseChanged();
        QCOMPARE(w.FrontPage(), QStringLiteral("tshSearch"));
        // Row 1 has no course number: the result list is emptied.
        QCOMPARE(w.Grid()->Cells(5, 1), QString());
        // -1: no course is shown on "Ändra".
        QCOMPARE(w.window.ShownCourse(), -1);
        auto *activities = w.Child<QListWidget>(QStringLiteral("chklstbxSearchActivity"));
        QVERIFY(activities->count() > 0);
        for (int i = 0; i < activities->count(); ++i)
            QCOMPARE(activities->item(i)->checkState(), Qt::Checked);
    }

    // Renamed activities show in every list of the window at once: the
    // choice on "Ny", the ticks of the search, the course on "Ändra" and the
    // found courses keep their types under the new names, and the search
    // and a save go on working without a restart.
    void renamedActivitiesShowEverywhere()
    {
        TCourseWindow w;
        w.SearchAll();
        w.Edit(w.forest);
        auto *ticks = w.Child<QListWidget>(QStringLiteral("chklstbxSearchActivity"));
        auto *choice = w.Child<QComboBox>(QStringLiteral("cmbbxNewActivity"));
        // The name BIK has in the fixture's diary, before the renaming.
        const QString biking = w.Name("BIK");
        // BIK is chosen on "Ny" and unticked in the search, so that both can be followed across
        // the renaming.
        choice->setCurrentIndex(choice->findText(biking));
        for (int i = 0; i < ticks->count(); ++i) {
            if (ticks->item(i)->text() == biking)
                ticks->item(i)->setCheckState(Qt::Unchecked);
        }
        QStringList names;
        // Names and codes come as parallel lists, so a code's index locates its name.
        w.App().GetActivityNameList().GetNames(&names);
        QStringList codes;
        w.App().GetActivityNameList().GetCodes(&codes);
        names[codes.indexOf(QStringLiteral("RUN"))] = QStringLiteral("Jogging");
        names[codes.indexOf(QStringLiteral("BIK"))] = QStringLiteral("Cykel");
        // Only the names of RUN and BIK change; the codes stay, and so do the courses' types.
        w.App().ChangeActivityNames(&names);

        QCOMPARE(choice->currentText(), QStringLiteral("Cykel"));
        QVERIFY(choice->findText(QStringLiteral("Jogging")) >= 0);
        QCOMPARE(choice->findText(QStringLiteral("Löpning")), -1);
        for (int i = 0; i < ticks->count(); ++i) {
            QVERIFY(ticks->item(i)->text() != QStringLiteral("Löpning"));
            // The ticks follow the activities, not the names: only Cykel, formerly BIK's name,
            // stays unticked.
            QCOMPARE(ticks->item(i)->checkState(), ticks->item(i)->text() == QStringLiteral("Cykel") ? Qt::Unchecked : Qt::Checked);
        }
        // The forest course on "Ändra" is a RUN course, so it shows the new name.
        QCOMPARE(w.Child<QLineEdit>(QStringLiteral("edtEditActivity"))->text(), QStringLiteral("Jogging"));
        // Column 0 of the grid shows each course's activity.
        QCOMPARE(w.Grid()->Cells(0, w.RowOf(w.harbour)), QStringLiteral("Jogging"));

        // Saving the course shown and searching again work under the new name.
        w.ShowPage("tshEdit");
        w.Child<QLineEdit>(QStringLiteral("edtEditLocation"))->setText(QStringLiteral("Skogen runt"));
        w.Action("mnuiSave")->trigger();
        QCOMPARE(w.errors, QStringList());
        QCOMPARE(w.dialogs.messages, QStringList());
        QCOMPARE(w.StoredPlace(w.forest), QStringLiteral("Skogen runt"));
        w.SearchAll();
        QCOMPARE(w.dialogs.messages, QStringList());
        // The search under the new names still finds all three courses.
        QCOMPARE(w.DataRows(), 3);
        QCOMPARE(w.Grid()->Cells(0, w.RowOf(w.stadium)), QStringLiteral("Jogging"));
    }
};

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the test class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_CourseWindow)
#include "tst_CourseWindow.moc"
