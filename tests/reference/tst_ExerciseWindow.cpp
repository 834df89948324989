// The window where strength exercises and programs are kept, driven as a
// user does against a real diary opened by the application object: the
// name dialog typed into, the message boxes answered.

#include "AppDiary.h"

#include "app/CorvaleHelp.h"
#include "foundation/GenericName.h"
#include "reference/Exercise.h"
#include "reference/Exercises.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <csignal>

namespace
{
const QString deleted = QStringLiteral("< Borttagen >");
const QString askCancel = QStringLiteral("Vill du verkligen avbryta dina ändringar?");
// The message texts below are compared whole with the texts recorded in dialogs.messages, so a
// change of a single character in the window's wording makes these tests fail.
const QString askUsed = QStringLiteral("Du har ändrat ett styrketräningsprogram som används av styrketräningsaktivteter. "
                                       "Vill du verkligen spara dina ändringar?");
const QString nameTaken = QStringLiteral("Övningsnamnet finns redan. Välj ett annat namn");
const QString askDeleteExercise = QStringLiteral("Vill du verkligen ta bort övningen?");
const QString askDeleteProgram = QStringLiteral("Vill du verkligen ta bort styrketräningsprogrammet?");
// Typed into the name dialog: answers it with "&Avbryt".
const QString cancelName = QStringLiteral("<Avbryt>");

// The caller picks the id, and the name is set inside single quotes in the SQL text. Seeded ids
// run from 1 without gaps, so the window's next new exercise in strengthDiary gets id 6.
void addExercise(TAppDiary &diary, int id, const QString &name)
{
    diary.Sql(QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (%1, '%2')").arg(id).arg(name));
}

// A program with the exercise ids in its first slots.
void addProgram(TAppDiary &diary, int id, const QString &name, const QList<int> &exercises,
                const QString &comment = QStringLiteral(" "))
{
    // The comment defaults to one space. storedProgram trims it, so a seeded program with no
    // comment reads back as "name|slots|" with an empty last part.
    QString columns = QStringLiteral("ExProgId, ExProgName, ExComment");
    // The two-argument arg fills %2 and %3 in one pass, so a '%' inside the name is not taken as a
    // further placeholder.
    QString values = QStringLiteral("%1, '%2', '%3'").arg(id).arg(name, comment);
    // Exercise ids fill the slots from Exercise1 on. For example, {3, 4, 5} sets Exercise1 to
    // Exercise3, and every slot after that stays null, which storedProgram skips.
    for (int i = 0; i < exercises.size(); ++i) {
        columns += QStringLiteral(", Exercise%1").arg(i + 1);
        values += QStringLiteral(", %1").arg(exercises.at(i));
    }
    diary.Sql(QStringLiteral("insert into ExercisePrograms (%1) values (%2)").arg(columns, values));
}

// Workouts that follow the program.
void followProgram(TAppDiary &diary, int programId, int workouts = 1)
{
    // The workout number is static, so it keeps rising across calls and tests in one process. Each
    // inserted WorkoutExercisePrograms row therefore gets a WoNr that no earlier call used.
    static int workoutNr = 0;
    // One row per workout. For example, followProgram(diary, 1, 3) makes three workouts follow
    // program 1, which the window reports as "used by 3".
    for (int i = 0; i < workouts; ++i)
        diary.Sql(QStringLiteral("insert into WorkoutExercisePrograms (WoNr, ExProgId) values (%1, %2)")
                      .arg(++workoutNr)
                      .arg(programId));
}

// Rows inserted with Sql reach the window only through the registers, so every seeding is followed
// by this call before the window is shown.
void loadRegisters(TAppDiary &diary)
{
    diary.App().GetExercises().LoadExercises();
    diary.App().GetExercisePrograms().LoadPrograms();
}

// Exercises 1 Bänkpress, 2 Knäböj, 3 Marklyft, 4 Rodd, 5 Chins; program 1
// "Bas" with Bänkpress and Knäböj, program 2 "Drag" with Marklyft, Rodd and
// Chins; loaded by the registers.
void strengthDiary(TAppDiary &diary)
{
    addExercise(diary, 1, QStringLiteral("Bänkpress"));
    addExercise(diary, 2, QStringLiteral("Knäböj"));
    addExercise(diary, 3, QStringLiteral("Marklyft"));
    addExercise(diary, 4, QStringLiteral("Rodd"));
    addExercise(diary, 5, QStringLiteral("Chins"));
    // Program 1 has a comment and program 2 has none, so the tests can tell whether a change or a
    // cancel touched the comment.
    addProgram(diary, 1, QStringLiteral("Bas"), {1, 2}, QStringLiteral("Måndagar"));
    addProgram(diary, 2, QStringLiteral("Drag"), {3, 4, 5});
    // The registers are loaded last, after all five exercises and both programs are in the tables.
    loadRegisters(diary);
}

// The table Exercises as "id:name" in id order.
QStringList storedExercises(TAppDiary &diary)
{
    // The || in SQL joins id and name into one text per row. For example, exercise 3 reads
    // "3:Marklyft", and the ordering by id puts new exercises last.
    return diary.Column(QStringLiteral("select ExerciseId || ':' || ExerciseName from Exercises order by ExerciseId"));
}

// One program row as "name|ids of the filled slots|comment"; empty when
// there is none.
QString storedProgram(TAppDiary &diary, int id)
{
    // The row is read with a bound parameter rather than text built by arg.
    TDbQuery query(diary.Db());
    query.Add(QStringLiteral("select * from ExercisePrograms where ExProgId = :id"));
    query.SetInteger(QStringLiteral("id"), id);
    query.Open();
    // A missing row gives an empty string. deletingAProgram relies on this to tell that OK removed
    // the deleted program.
    if (query.Eof())
        return QString();
    QStringList filled;
    // Every one of the ProgramSlotCount slots is visited, and null slots are skipped. Only the
    // filled ids appear, joined by commas in slot order, as in "3,4,5".
    for (int i = 1; i <= ProgramSlotCount; ++i) {
        const int index = query.FieldIndex(QStringLiteral("Exercise%1").arg(i));
        // A null slot is left out instead of written as an empty entry, so a program with no
        // exercises gives "Drag||".
        if (!query.FieldIsNull(index))
            filled.append(query.FieldAsText(index).trimmed());
    }
    // Name and comment are trimmed as well, so padding stored in the columns never appears in the
    // compared text. For example, the seeded " " comment reads as empty.
    return query.FieldAsText(QStringLiteral("ExProgName")).trimmed() + QLatin1Char('|')
           + filled.join(QLatin1Char(',')) + QLatin1Char('|') + query.FieldAsText(QStringLiteral("ExComment")).trimmed();
}

// The filled slots of a program in the register.
QStringList registerSlots(TAppDiary &diary, int id)
{
    QStringList filled;
    // GetProgramExercises gives one text per slot, with empty texts for unfilled slots. Only the
    // filled ones are kept, so this matches the middle part of storedProgram.
    for (const QString &slot : diary.App().GetExercisePrograms().GetProgramExercises(id)) {
        if (!slot.isEmpty())
            filled.append(slot);
    }
    return filled;
}

QStringList registerExerciseNames(TAppDiary &diary)
{
    // The ids are filled but not used. The tests compare only the names, in the order the register
    // hands them out.
    QList<qint32> ids;
    QStringList names;
    diary.App().GetExercises().GetExercises(ids, names);
    return names;
}

template <class T> T *child(QWidget *window, const char *name)
{
    // The lookup searches all descendants by object name, so widgets inside tabs and panels are
    // found as well.
    T *found = window->findChild<T *>(QLatin1String(name));
    // On a miss the warning names the widget before null is returned. The callers below use the
    // result directly.
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QListWidget *list(QWidget *window, const char *name)
{
    return child<QListWidget>(window, name);
}

// The texts come in the list's display order, which is the order the tests compare against.
QStringList lines(QWidget *window, const char *name)
{
    QListWidget *box = list(window, name);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->item(i)->text());
    return texts;
}

bool enabled(QWidget *window, const char *name)
{
    // This reads isEnabled, so a widget disabled through a parent panel also counts as disabled.
    return child<QWidget>(window, name)->isEnabled();
}

QString labelText(QWidget *window, const char *name)
{
    return child<QLabel>(window, name)->text();
}

// A click on the line, as the user picks it.
void clickLine(QListWidget *box, int row)
{
    // The click lands on the item's visual rectangle, so the window sees it as a user's pick
    // through its own click and selection handling.
    QListWidgetItem *item = box->item(row);
    // Scrolling first brings the item into the viewport. Without it, a line below the visible rows
    // would have a rectangle outside the viewport and the click would miss it.
    box->scrollToItem(item);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(item).center());
}

// A click on the line with exactly the text; false when there is none.
bool clickText(QWidget *window, const char *name, const QString &text)
{
    // Only the first line whose text matches exactly is clicked. With duplicate lines, as in a
    // program holding "Rodd" twice, the upper one is the one picked.
    QListWidget *box = list(window, name);
    for (int row = 0; row < box->count(); ++row) {
        if (box->item(row)->text() == text) {
            clickLine(box, row);
            // The click counts only when it both made the row current and selected it. A line the
            // window refuses to select therefore returns false instead of passing silently.
            return box->currentRow() == row && box->item(row)->isSelected();
        }
    }
    return false;
}

void showPrograms(QWidget *window)
{
    // The page is switched by setting the tab widget's current page rather than clicking the tab
    // bar. Tests that work with programs call this before touching the program lists.
    auto *pages = child<QTabWidget>(window, "pgctrlExercise");
    pages->setCurrentWidget(child<QWidget>(window, "tshExercisePrograms"));
}

void click(QWidget *window, const char *name)
{
    // A failed QVERIFY2 here returns from this helper only. The test is marked failed, but the
    // caller's next steps still run.
    auto *button = child<QAbstractButton>(window, name);
    QVERIFY2(button->isEnabled(), name);
    // The button is checked as enabled before the click, because clicking a disabled button does
    // nothing. A step the window has disabled fails here instead of passing silently.
    button->click();
}

// Types the text key by key; letters outside ASCII come as the text of a
// key the keyboard has no code for, as from a Swedish layout.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent separately, so the line edit's maxLength drops keys past the limit
    // the way it does for a user. For example, 70 typed x's leave 60.
    for (const QChar c : text) {
        // ASCII goes through keyClick with its character. Letters such as "ä" are sent as a key
        // event with Key_unknown and the letter as its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The name dialog as the user meets it: what it showed each time it opened
// and what was typed into it. Each opening takes the next text of `typed`
// (typed over the initial text, then "&OK"); cancelName, or nothing left,
// answers "&Avbryt".
struct TNameDialog
{
    // Consumed from the front, one entry per opening of the name dialog. Tests fill it before the
    // click that opens the dialog.
    QStringList typed;
    // Appended on every opening, including openings answered with cancelName. Its size therefore
    // counts how often the dialog opened.
    QStringList shown;    // the initial text of each opening
    // Each entry reads "window title/label text", for example "Kommentar/Kommentar".
    QStringList captions; // caption, then label
    // Starts true and stays true only while every opening passed focus to the line edit within the
    // wait. One miss makes it false for good.
    bool focusOnEdit = true;
    // Stays -1 until the first opening. After that it holds the line edit's limit from the latest
    // opening, for example 60 for names and 250 for the comment.
    int maxLength = -1;

    // Runs once for each time the name dialog is shown, from the hook that runWindow installs. It
    // records what the dialog showed, then answers it from typed.
    void Answer(QWidget *window)
    {
        auto *edit = child<QLineEdit>(window, "edtSetName");
        // The initial text is recorded before anything is typed. When a refused name opens the
        // dialog again, this is where the text the user left is seen.
        shown.append(edit->text());
        captions.append(window->windowTitle() + QLatin1Char('/') + child<QLabel>(window, "lblSetName")->text());
        // The platform hands the focus over once it has activated the dialog.
        focusOnEdit = focusOnEdit && QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000);
        maxLength = edit->maxLength();
        // When typed runs out, the dialog is answered as if cancelName had been typed, so an
        // unexpected extra opening is cancelled rather than left open.
        const QString text = typed.isEmpty() ? cancelName : typed.takeFirst();
        // The cancel answer clicks "&Avbryt" without typing, so the initial text stays in the
        // edit.
        if (text == cancelName) {
            child<QPushButton>(window, "btnCancel")->click();
            return;
        }
        // Selecting all and pressing Backspace clears the initial text. An empty entry in typed
        // therefore leaves the edit empty, which is how the "empty" rows get the default name.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        typeText(edit, text);
        // OK is clicked after the last key, so the window receives exactly the text typed,
        // including spaces and '&'.
        child<QPushButton>(window, "btnOK")->click();
    }
};

// The window shown modally with the action run inside it, the name dialog
// answered by `names`; returns the window's result.
int runWindow(TAppDiary &diary, TDialogs &dialogs, TNameDialog &names, const std::function<void(QWidget *)> &action)
{
    // The action is stored under the window's object name and runs once the window is shown
    // modally. It must end with a button that closes the window, or exec does not return.
    dialogs.actions.insert(QStringLiteral("frmExercise"), action);
    // names is captured by reference, so the caller's TNameDialog keeps every opening's record
    // after the window has closed.
    dialogs.actions.insert(QStringLiteral("frmGenericName"), [&names](QWidget *window) { names.Answer(window); });
    // A new window is built on the diary's application object for every call, so each run starts
    // from the registers as they were loaded.
    TfrmExercise window(diary.App());
    // exec returns the result that the action's last button gave: Accepted after OK, Rejected
    // after a cancel.
    return window.exec();
}

// Picks the program line and then each catalogue line in turn, adding it.
void addToProgram(QWidget *window, const QString &program, const QStringList &exercises)
{
    // The programs page is shown and the program picked again first, so this works even when
    // another program or page was in front.
    showPrograms(window);
    QVERIFY(clickText(window, "lstbxExercisePrograms", program));
    for (const QString &exercise : exercises) {
        // On a miss the exercise's name goes into the failure message. The add button below is
        // then still clicked with whatever catalogue line is selected.
        QVERIFY2(clickText(window, "lstbxAll", exercise), qPrintable(exercise));
        // Each addition goes after the selected selection line, or at the end when none is
        // selected, as addsAfterTheSelectedLine checks.
        click(window, "bbtnAddOne");
    }
}

// Records the help pages asked for.
class THelpRecorder : public THelpViewer
{
public:
    // The folder is dropped and the anchor kept. For example, a help file under any folder with
    // anchor "Program" records as "workoutprogram.htm#Program".
    void ShowPage(const QString &file, const QString &anchor) override
    {
        pages.append(QFileInfo(file).fileName() + QLatin1Char('#') + anchor);
    }
    // An Inform text lands in the same list as pages do, so a message given instead of a page
    // makes the compared list differ.
    void Inform(const QString &text) override { pages.append(text); }
    QStringList pages;
};
// The child process of the kill test is this program started with this
// argument.
const char *const okInChild = "--apply-ok-in-child";

// The line a process stopped by TERNVALL_STOP_AT writes before it waits.
const QByteArray stoppedAfterExercises = QByteArrayLiteral("TERNVALL_STOP_AT exercises-written");

// The child of the kill test, run in the folders of the test that started
// it: "Knäböj" is taken out of "Bas" and deleted in the window, as a user
// does, and OK is clicked. Returns 0 when OK wrote everything, 1 when a
// step of the window could not be taken.
int applyOkInChild()
{
    // A connection name of its own keeps this process's database connection separate from any
    // other connection it holds.
    TCorvaleApp app([] {
        TCorvaleApp::TOptions options;
        options.connectionName = QStringLiteral("okInChild");
        return options;
    }());
    // The database is opened and both registers loaded before the window is built, the same order
    // a test keeps with loadRegisters.
    app.OpenDatabase();
    app.GetExercises().LoadExercises();
    app.GetExercisePrograms().LoadPrograms();
    TDialogs dialogs;
    // Becomes false at the first step that could not be taken, and it decides the child's exit
    // code.
    bool taken = true;
    // A pick needs exactly one line with the exact text. Once a pick fails, the later picks skip
    // their clicks so nothing is done on the wrong line.
    const auto pick = [&taken](QWidget *window, const char *box, const QString &text) {
        QListWidget *lines = list(window, box);
        const QList<QListWidgetItem *> found = lines->findItems(text, Qt::MatchExactly);
        taken = taken && found.size() == 1;
        if (taken)
            clickLine(lines, lines->row(found.first()));
    };
    dialogs.actions.insert(QStringLiteral("frmExercise"), [&](QWidget *window) {
        // "Knäböj" is first removed from the selection list of "Bas", so the exercise is no longer
        // used by any program and may be deleted.
        showPrograms(window);
        pick(window, "lstbxExercisePrograms", QStringLiteral("Bas"));
        pick(window, "lstbxSel", QStringLiteral("Knäböj"));
        // This button is clicked directly, without the enabled check that the click helper makes.
        child<QAbstractButton>(window, "bbtnDelOne")->click();
        // The exercises page is brought to the front before its list is used.
        child<QTabWidget>(window, "pgctrlExercise")->setCurrentWidget(child<QWidget>(window, "tshExercises"));
        pick(window, "lstbxExercises", QStringLiteral("Knäböj"));
        // The answers are queued before the delete button, so the delete question is answered Yes.
        dialogs.answers = {QStringLiteral("btnYes"), QStringLiteral("btnYes")};
        child<QAbstractButton>(window, "btnEDelete")->click();
        // The delete counts as taken only if a line of the exercise list now reads as deleted.
        taken = taken && lines(window, "lstbxExercises").contains(deleted);
        // If any step failed, the window is cancelled so OK writes nothing, and the child returns
        // 1.
        if (!taken) {
            child<QAbstractButton>(window, "btnCancel")->click();
            return;
        }
        // OK writes the exercises and then the programs. With the stop variable set, the process
        // waits between the two writes.
        child<QAbstractButton>(window, "btnOK")->click();
    });
    TfrmExercise window(app);
    window.exec();
    // The exit code is 0 only when every pick and the delete went as planned. The test checks it
    // only when the child was not killed.
    return taken ? 0 : 1;
}

// The filled slots of the diary's programs that name no exercise of the
// diary.
int slotsNamingNoExercise(TAppDiary &diary)
{
    // Each slot column is checked with its own query, because the column name comes from the slot
    // number.
    int count = 0;
    for (int i = 1; i <= ProgramSlotCount; ++i) {
        // The query counts rows whose slot holds an id with no matching row in Exercises. Null
        // slots are excluded, so empty slots never count.
        count += diary.Column(QStringLiteral("select count(*) from ExercisePrograms p where p.Exercise%1 is not null "
                                             "and not exists (select 1 from Exercises e where e.ExerciseId = p.Exercise%1)")
                                  .arg(i))
                     .value(0)
                     .toInt();
    }
    // The sum over all slots. 0 means every filled slot of every program names a stored exercise.
    return count;
}
}

// Each slot seeds its own TAppDiary and checks the diary only after the window's exec has
// returned. Everything to compare from inside the window is copied into locals first, because the
// window no longer exists afterwards.
class tst_ExerciseWindow : public QObject
{
    Q_OBJECT

private slots:
    // A catalogue line goes after the selected line of the selection list:
    // with no line or the last one selected it is appended and selected;
    // otherwise the selection stays, so several additions stand after it
    // in the reverse order of adding. OK stores the order.
    void addsAfterTheSelectedLine_data()
    {
        QTest::addColumn<int>("selected"); // line of "Drag" (Marklyft, Rodd, Chins) clicked first; -1 none
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<QString>("stored");
        // Nothing selected, so each addition is appended and becomes the selection. After two
        // additions the current line is 4, the last of five.
        QTest::newRow("none selected") << -1 << QStringList{"Bänkpress", "Knäböj"}
                                       << QStringList{"Marklyft", "Rodd", "Chins", "Bänkpress", "Knäböj"} << 4
                                       << "Drag|3,4,5,1,2|";
        QTest::newRow("last selected") << 2 << QStringList{"Bänkpress", "Knäböj"}
                                       << QStringList{"Marklyft", "Rodd", "Chins", "Bänkpress", "Knäböj"} << 4
                                       << "Drag|3,4,5,1,2|";
        QTest::newRow("first selected") << 0 << QStringList{"Bänkpress", "Knäböj"}
                                        << QStringList{"Marklyft", "Knäböj", "Bänkpress", "Rodd", "Chins"} << 0
                                        << "Drag|3,2,1,4,5|";
        QTest::newRow("middle selected, same one twice")
            << 1 << QStringList{"Rodd", "Bänkpress", "Rodd"}
            << QStringList{"Marklyft", "Rodd", "Rodd", "Bänkpress", "Rodd", "Chins"} << 1 << "Drag|3,4,4,1,4,5|";
    }
    void addsAfterTheSelectedLine()
    {
        QFETCH(int, selected);
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        QFETCH(int, selectedAfter);
        QFETCH(QString, stored);
        TAppDiary diary;
        strengthDiary(diary);
        TDialogs dialogs;
        TNameDialog names;
        QStringList shown;
        // -2 tells "never recorded" apart from -1, the current row when no line is current.
        int current = -2;
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            showPrograms(window);
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Drag")));
            // The selection list of "Drag" starts in slot order, before any addition.
            QCOMPARE(lines(window, "lstbxSel"), (QStringList{"Marklyft", "Rodd", "Chins"}));
            // A negative row means no line is clicked, so the window's own initial selection
            // stays.
            if (selected >= 0)
                clickLine(list(window, "lstbxSel"), selected);
            for (const QString &exercise : std::as_const(added)) {
                QVERIFY(clickText(window, "lstbxAll", exercise));
                click(window, "bbtnAddOne");
            }
            // The lines and current row are copied before OK, because the window is gone once exec
            // returns.
            shown = lines(window, "lstbxSel");
            current = list(window, "lstbxSel")->currentRow();
            click(window, "btnOK");
        });
        QCOMPARE(shown, expected);
        QCOMPARE(current, selectedAfter);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(storedProgram(diary, 2), stored);
        // Program 1 is checked as well, to show that OK wrote only the changed program's slots.
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Removing a line moves the selection to the line that took its place,
    // or to the new last line; removing the only line stores a program
    // without exercises.
    void removeMovesTheSelection()
    {
        TAppDiary diary;
        strengthDiary(diary);
        TDialogs dialogs;
        TNameDialog names;
        QList<QPair<QStringList, int>> steps;
        bool removeEnabledWhenEmpty = true;
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            showPrograms(window);
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Drag")));
            QListWidget *selection = list(window, "lstbxSel");
            clickLine(selection, 1);
            for (int i = 0; i < 3; ++i) {
                click(window, "bbtnDelOne");
                steps.append({lines(window, "lstbxSel"), selection->currentRow()});
            }
            // This uses enabled instead of click, since the click helper would fail the test on
            // the disabled button.
            removeEnabledWhenEmpty = enabled(window, "bbtnDelOne");
            click(window, "btnOK");
        });
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0), (QPair<QStringList, int>{{"Marklyft", "Chins"}, 1}));
        QCOMPARE(steps.at(1), (QPair<QStringList, int>{{"Marklyft"}, 0}));
        QCOMPARE(steps.at(2), (QPair<QStringList, int>{{}, -1}));
        QVERIFY(!removeEnabledWhenEmpty);
        QCOMPARE(result, int(QDialog::Accepted));
        // With every slot emptied, the row remains with no filled slots and an empty comment.
        QCOMPARE(storedProgram(diary, 2), QStringLiteral("Drag||"));
    }

    // A program holds fifteen exercises at most: at fifteen the add button
    // is disabled and Alt+Right, which adds below that, adds nothing.
    void fifteenExercisesAtMost()
    {
        TAppDiary diary;
        addExercise(diary, 1, QStringLiteral("Bänkpress"));
        addExercise(diary, 2, QStringLiteral("Knäböj"));
        // Fourteen slots all hold exercise 1, one short of the limit.
        addProgram(diary, 1, QStringLiteral("Långt"), QList<int>(14, 1));
        loadRegisters(diary);
        TDialogs dialogs;
        TNameDialog names;
        int byKey = 0, afterLimit = 0, afterRemove = 0;
        bool addEnabledAtLimit = true, addEnabledAfterRemove = false;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            showPrograms(window);
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Långt")));
            QCOMPARE(list(window, "lstbxSel")->count(), 14);
            QVERIFY(clickText(window, "lstbxAll", QStringLiteral("Knäböj")));
            // Alt+Right on the catalogue adds the selected line, taking the program from 14 to 15.
            QTest::keyClick(list(window, "lstbxAll"), Qt::Key_Right, Qt::AltModifier);
            byKey = list(window, "lstbxSel")->count();
            addEnabledAtLimit = enabled(window, "bbtnAddOne");
            // Both the key and a direct click on the disabled button are tried at the limit.
            // QAbstractButton::click does nothing while the button is disabled, so the count must
            // stay 15.
            QTest::keyClick(list(window, "lstbxAll"), Qt::Key_Right, Qt::AltModifier);
            child<QToolButton>(window, "bbtnAddOne")->click();
            afterLimit = list(window, "lstbxSel")->count();
            clickLine(list(window, "lstbxSel"), 0);
            QTest::keyClick(list(window, "lstbxSel"), Qt::Key_Left, Qt::AltModifier);
            afterRemove = list(window, "lstbxSel")->count();
            addEnabledAfterRemove = enabled(window, "bbtnAddOne");
            click(window, "btnOK");
        });
        QCOMPARE(byKey, 15);
        QVERIFY(!addEnabledAtLimit);
        QCOMPARE(afterLimit, 15);
        QCOMPARE(afterRemove, 14);
        QVERIFY(addEnabledAfterRemove);
        // The expected slots after the removal: thirteen times 1, then the Knäböj added at the
        // limit.
        QStringList expected(13, QStringLiteral("1"));
        expected.append(QStringLiteral("2"));
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Långt|") + expected.join(QLatin1Char(',')) + QLatin1Char('|'));
    }

    // Two exercises whose names differ only in letter case are two
    // exercises: each selection line stands for the one with its text.
    void namesDifferingInCaseAreToldApart()
    {
        TAppDiary diary;
        addExercise(diary, 1, QStringLiteral("bänkpress"));
        // Program "Bas" starts with no exercises, so its slots come only from the three additions.
        addProgram(diary, 1, QStringLiteral("Bas"), {});
        loadRegisters(diary);
        TDialogs dialogs;
        TNameDialog names;
        // The new exercise is typed with capital B, so it differs from the stored name only by
        // letter case.
        names.typed = {QStringLiteral("Bänkpress")};
        QStringList catalogue, selection;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            // The new exercise gets id 2 and is listed after "bänkpress" in the catalogue.
            click(window, "btnENew");
            catalogue = lines(window, "lstbxAll");
            addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Bänkpress"), QStringLiteral("bänkpress"),
                                                         QStringLiteral("Bänkpress")});
            selection = lines(window, "lstbxSel");
            click(window, "btnOK");
        });
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(catalogue, (QStringList{"bänkpress", "Bänkpress"}));
        QCOMPARE(selection, (QStringList{"Bänkpress", "bänkpress", "Bänkpress"}));
        QCOMPARE(storedExercises(diary), (QStringList{"1:bänkpress", "2:Bänkpress"}));
        // Each line was stored with the id of the exercise whose name has exactly its text: 2, 1,
        // 2.
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|2,1,2|"));
    }

    // OK asks once before it writes a program that workouts follow and
    // whose exercises changed; a new name or comment of such a program, or
    // any change of a program no workout follows, is written without the
    // question.
    void okAsksOnlyForChangedExercisesOfUsedPrograms_data()
    {
        QTest::addColumn<bool>("basUsed");
        QTest::addColumn<bool>("dragUsed");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("storedBas");
        QTest::addColumn<QString>("storedDrag");
        QTest::newRow("used, exercise added") << true << false << "add" << true << "Bas|1,2,3|Måndagar" << "Drag|3,4,5|";
        QTest::newRow("used, exercise removed") << true << false << "remove" << true << "Bas|1|Måndagar"
                                                << "Drag|3,4,5|";
        QTest::newRow("both used and changed, asked once")
            << true << true << "add both" << true << "Bas|1,2,3|Måndagar" << "Drag|3,4,5,3|";
        QTest::newRow("used, renamed") << true << false << "rename" << false << "Styrka|1,2|Måndagar" << "Drag|3,4,5|";
        QTest::newRow("used, new comment") << true << false << "comment" << false << "Bas|1,2|Tisdagar"
                                           << "Drag|3,4,5|";
        QTest::newRow("unused, exercise added") << false << true << "add" << false << "Bas|1,2,3|Måndagar"
                                                << "Drag|3,4,5|";
        QTest::newRow("used, removed and added back") << true << false << "remove and add back" << false
                                                      << "Bas|1,2|Måndagar" << "Drag|3,4,5|";
    }
    void okAsksOnlyForChangedExercisesOfUsedPrograms()
    {
        QFETCH(bool, basUsed);
        QFETCH(bool, dragUsed);
        QFETCH(QString, change);
        QFETCH(bool, asked);
        QFETCH(QString, storedBas);
        QFETCH(QString, storedDrag);
        TAppDiary diary;
        strengthDiary(diary);
        // Program 1 is followed by two workouts, so Bas counts as used.
        if (basUsed)
            followProgram(diary, 1, 2);
        if (dragUsed)
            followProgram(diary, 2);
        TDialogs dialogs;
        // A single Yes is queued, so a second question on OK would find no queued answer. The
        // "asked once" row checks that there is only one question.
        dialogs.answers = {QStringLiteral("btnYes")};
        TNameDialog names;
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            showPrograms(window);
            // "Bas" is selected first for every row, so the rename and comment buttons act on it.
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Bas")));
            if (change == QLatin1String("add") || change == QLatin1String("add both")) {
                addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Marklyft")});
                if (change == QLatin1String("add both"))
                    addToProgram(window, QStringLiteral("Drag"), {QStringLiteral("Marklyft")});
            } else if (change.startsWith(QLatin1String("remove"))) {
                clickLine(list(window, "lstbxSel"), 1);
                click(window, "bbtnDelOne");
                // Adding Knäböj back restores the stored list 1,2. The window then does not ask,
                // because the exercises ended as they were stored.
                if (change == QLatin1String("remove and add back"))
                    addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Knäböj")});
            } else if (change == QLatin1String("rename")) {
                // The new name is queued before the click, since the name dialog opens inside the
                // click.
                names.typed = {QStringLiteral("Styrka")};
                click(window, "btnEPRename");
            } else {
                names.typed = {QStringLiteral("Tisdagar")};
                click(window, "btnEPComment");
            }
            click(window, "btnOK");
        });
        // asked decides whether exactly one question was shown or none.
        QCOMPARE(dialogs.messages, asked ? QStringList{askUsed} : QStringList{});
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(storedProgram(diary, 1), storedBas);
        QCOMPARE(storedProgram(diary, 2), storedDrag);
    }

    // The question's No drops every change of this opening and leaves the
    // diary as it was; its Cancel, or closing the box, keeps the window open
    // with every change, and a second OK answered Yes writes them.
    void answersToTheQuestionOnOK_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("no") << "btnNo";
        QTest::newRow("cancel") << "btnCancel";
    }
    void answersToTheQuestionOnOK()
    {
        QFETCH(QString, answer);
        TAppDiary diary;
        strengthDiary(diary);
        // One workout follows Bas, so changing its exercises asks on OK.
        followProgram(diary, 1);
        const QStringList exercisesBefore = storedExercises(diary);
        const QString basBefore = storedProgram(diary, 1);
        TDialogs dialogs;
        // The first answer goes to the question on the first OK. The queued Yes answers the second
        // OK, which is reached only when the first answer keeps the window open.
        dialogs.answers = {answer, QStringLiteral("btnYes")};
        TNameDialog names;
        // "Utfall" names the new exercise and "Styrka" renames Bas, in the order the two name
        // dialogs open.
        names.typed = {QStringLiteral("Utfall"), QStringLiteral("Styrka")};
        bool openAfterAnswer = false;
        QStringList selectionAfterAnswer;
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            // The new exercise will get id 6, after the five seeded ones.
            click(window, "btnENew");
            addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Utfall")});
            click(window, "btnEPRename");
            click(window, "btnOK");
            // No closes the window with Rejected. Cancel leaves it visible with the changes still
            // in place.
            openAfterAnswer = window->isVisible();
            if (!openAfterAnswer)
                return;
            selectionAfterAnswer = lines(window, "lstbxSel");
            click(window, "btnOK");
        });
        // No ends after one question. Cancel leads to a second OK and a second question.
        QCOMPARE(dialogs.messages.size(), answer == QLatin1String("btnNo") ? 1 : 2);
        QCOMPARE(dialogs.messages.first(), askUsed);
        if (answer == QLatin1String("btnNo")) {
            QVERIFY(!openAfterAnswer);
            QCOMPARE(result, int(QDialog::Rejected));
            QCOMPARE(storedExercises(diary), exercisesBefore);
            QCOMPARE(storedProgram(diary, 1), basBefore);
            // The registers hold what is stored, not the dropped changes.
            QCOMPARE(registerExerciseNames(diary), (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd"}));
            QCOMPARE(registerSlots(diary, 1), (QStringList{"1", "2"}));
            QCOMPARE(diary.App().GetExercisePrograms().GetProgramName(1), QStringLiteral("Bas"));
        } else {
            QVERIFY(openAfterAnswer);
            QCOMPARE(selectionAfterAnswer, (QStringList{"Bänkpress", "Knäböj", "Utfall"}));
            QCOMPARE(result, int(QDialog::Accepted));
            // The new exercise is stored with id 6 and the Bas slots end with 6, as in
            // "Styrka|1,2,6|Måndagar".
            QCOMPARE(storedExercises(diary).last(), QStringLiteral("6:Utfall"));
            QCOMPARE(storedProgram(diary, 1), QStringLiteral("Styrka|1,2,6|Måndagar"));
        }
    }

    // "&Avbryt" (or Escape) after a change asks first; No keeps the window
    // open with the change, Yes drops every change. Without a change it
    // asks nothing. Either way the registers are read again.
    void cancelDropsTheChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("escape");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("nothing, Escape") << "" << true;
        QTest::newRow("new exercise") << "new exercise" << false;
        QTest::newRow("renamed exercise, Escape") << "rename exercise" << true;
        QTest::newRow("deleted exercise") << "delete exercise" << false;
        QTest::newRow("new program") << "new program" << false;
        QTest::newRow("comment") << "comment" << false;
        QTest::newRow("deleted program") << "delete program" << false;
        QTest::newRow("exercise added to a program") << "add" << false;
    }
    void cancelDropsTheChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, escape);
        TAppDiary diary;
        strengthDiary(diary);
        // Utfall, id 6, is in no program, so it is the exercise that can be deleted here.
        addExercise(diary, 6, QStringLiteral("Utfall"));
        loadRegisters(diary);
        const QStringList exercisesBefore = storedExercises(diary);
        TDialogs dialogs;
        TNameDialog names;
        bool openAfterNo = false;
        // Without a change the window asks nothing on cancel. The flow below and the expected
        // messages both branch on this.
        const bool changes = !change.isEmpty();
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            if (change == QLatin1String("new exercise")) {
                names.typed = {QStringLiteral("Armhävning")};
                click(window, "btnENew");
            } else if (change == QLatin1String("rename exercise")) {
                QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Rodd")));
                names.typed = {QStringLiteral("Sittande rodd")};
                click(window, "btnERename");
            } else if (change == QLatin1String("delete exercise")) {
                QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Utfall")));
                // The delete question is answered Yes, so the exercise is deleted inside the
                // window before the cancel.
                dialogs.answers = {QStringLiteral("btnYes")};
                click(window, "btnEDelete");
            } else if (change == QLatin1String("new program")) {
                showPrograms(window);
                names.typed = {QStringLiteral("Ben")};
                click(window, "btnEPNew");
            } else if (change == QLatin1String("comment")) {
                showPrograms(window);
                names.typed = {QStringLiteral("Ny kommentar")};
                click(window, "btnEPComment");
            } else if (change == QLatin1String("delete program")) {
                showPrograms(window);
                QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Drag")));
                dialogs.answers = {QStringLiteral("btnYes")};
                click(window, "btnEPDelete");
            } else if (change == QLatin1String("add")) {
                addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Utfall")});
            }
            // The first question is answered No, the second Yes.
            dialogs.answers = {QStringLiteral("btnNo"), QStringLiteral("btnYes")};
            // The cancel is given either by Escape on the window or by the "&Avbryt" button,
            // depending on the row.
            const auto cancel = [&] {
                if (escape)
                    QTest::keyClick(window, Qt::Key_Escape);
                else
                    click(window, "btnCancel");
            };
            // With changes, the first cancel is answered No and the window must still be visible.
            // The second cancel, answered Yes, closes it. Without changes, the single cancel
            // closes it with no question.
            if (changes) {
                cancel();
                openAfterNo = window->isVisible();
            }
            cancel();
        });
        QStringList expected;
        // A delete row shows its own question before the two cancel questions.
        if (change.startsWith(QLatin1String("delete")))
            expected.append(change == QLatin1String("delete exercise") ? askDeleteExercise : askDeleteProgram);
        if (changes)
            expected << askCancel << askCancel;
        QCOMPARE(dialogs.messages, expected);
        QCOMPARE(openAfterNo, changes);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(storedExercises(diary), exercisesBefore);
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
        QCOMPARE(storedProgram(diary, 2), QStringLiteral("Drag|3,4,5|"));
        // After the cancel, the registers hold the stored state: no Armhävning, no renamed Rodd,
        // and Utfall and Drag still present.
        QCOMPARE(registerExerciseNames(diary),
                 (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd", "Utfall"}));
        QList<qint32> ids;
        QStringList programs;
        diary.App().GetExercisePrograms().GetPrograms(ids, programs);
        QCOMPARE(programs, (QStringList{"Bas", "Drag"}));
        QCOMPARE(diary.App().GetExercisePrograms().GetProgramComment(1), QStringLiteral("Måndagar"));
        QCOMPARE(registerSlots(diary, 1), (QStringList{"1", "2"}));
    }

    // A name that another exercise has (after cleaning), or the reserved
    // "Vikt", is refused with the error box, and the name dialog opens again
    // with the text as the user left it; another name is then taken.
    void takenNameOpensTheDialogAgain_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("typed");
        QTest::newRow("new, taken") << false << "Knäböj";
        QTest::newRow("new, taken once cleaned") << false << "Knä&böj";
        QTest::newRow("new, reserved") << false << "Vikt";
        QTest::newRow("new, blank gives a taken default") << false << "   ";
        QTest::newRow("rename, taken") << true << "Knäböj";
        QTest::newRow("rename, reserved") << true << "Vikt";
    }
    void takenNameOpensTheDialogAgain()
    {
        QFETCH(bool, rename);
        QFETCH(QString, typed);
        TAppDiary diary;
        // Exercise 2 holds the new-exercise default "Ny övning", so a blank name, which falls back
        // to that default, is taken.
        addExercise(diary, 1, QStringLiteral("Knäböj"));
        addExercise(diary, 2, QStringLiteral("Ny övning"));
        addExercise(diary, 3, QStringLiteral("Rodd"));
        loadRegisters(diary);
        TDialogs dialogs;
        TNameDialog names;
        // The first name is refused. The second opening is then answered with the free name
        // "Utfall".
        names.typed = {typed, QStringLiteral("Utfall")};
        QStringList shownLines;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            if (rename) {
                QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Rodd")));
                click(window, "btnERename");
            } else {
                click(window, "btnENew");
            }
            shownLines = lines(window, "lstbxExercises");
            click(window, "btnOK");
        });
        QCOMPARE(dialogs.messages, QStringList{nameTaken});
        // The first opening shows the initial text, either the old name or the default. The second
        // opening shows the refused text as typed.
        QCOMPARE(names.shown, (QStringList{rename ? QStringLiteral("Rodd") : QStringLiteral("Ny övning"), typed}));
        QVERIFY(names.focusOnEdit);
        if (rename) {
            // Renaming keeps Rodd's id 3 under the new name "Utfall".
            QCOMPARE(shownLines, (QStringList{"Knäböj", "Ny övning", "Utfall"}));
            QCOMPARE(storedExercises(diary), (QStringList{"1:Knäböj", "2:Ny övning", "3:Utfall"}));
        } else {
            QCOMPARE(shownLines, (QStringList{"Knäböj", "Ny övning", "Rodd", "Utfall"}));
            // The new exercise gets the next id, 4.
            QCOMPARE(storedExercises(diary), (QStringList{"1:Knäböj", "2:Ny övning", "3:Rodd", "4:Utfall"}));
        }
    }

    // The name dialog of each button with its caption, label, initial text
    // and length; what it gives becomes the line and the register's name,
    // an empty or blank text the default or, renaming, the old name.
    void nameDialogsGiveTheNames_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("line");   // the line of the exercise or program list afterwards
        QTest::addColumn<QString>("stored"); // the table's row afterwards
        // Names have a 60-character limit, so typing 70 x's stores 60.
        const QString sixty = QString(60, QLatin1Char('x'));
        QTest::newRow("new exercise") << "btnENew" << "Utfall" << "Styrketräningsövning/&Övning" << "Ny övning" << 60
                                      << "Utfall" << "3:Utfall";
        QTest::newRow("new exercise, blank") << "btnENew" << "   " << "Styrketräningsövning/&Övning" << "Ny övning"
                                             << 60 << "Ny övning" << "3:Ny övning";
        QTest::newRow("new exercise, empty") << "btnENew" << "" << "Styrketräningsövning/&Övning" << "Ny övning" << 60
                                             << "Ny övning" << "3:Ny övning";
        QTest::newRow("new exercise, 70 characters") << "btnENew" << QString(70, QLatin1Char('x'))
                                                     << "Styrketräningsövning/&Övning" << "Ny övning" << 60 << sixty
                                                     << "3:" + sixty;
        // The line keeps the '&' as typed, while the stored name is "Armhävning" with the '&'
        // cleaned out.
        QTest::newRow("new exercise, ampersand") << "btnENew" << "Arm&hävning" << "Styrketräningsövning/&Övning"
                                                 << "Ny övning" << 60 << "Arm&hävning" << "3:Armhävning";
        QTest::newRow("renamed exercise") << "btnERename" << "Frontböj" << "Styrketräningsövning/&Övning" << "Knäböj"
                                          << 60 << "Frontböj" << "2:Frontböj";
        // A blank rename keeps the old name "Knäböj".
        QTest::newRow("renamed exercise, blank") << "btnERename" << "  " << "Styrketräningsövning/&Övning" << "Knäböj"
                                                 << 60 << "Knäböj" << "2:Knäböj";
        QTest::newRow("new program") << "btnEPNew" << "Ben" << "Styrketräningsprogram/Styrketräningsprogram"
                                     << "Nytt styrketräningsprogram" << 60 << "Ben" << "Ben||";
        QTest::newRow("new program, blank") << "btnEPNew" << " " << "Styrketräningsprogram/Styrketräningsprogram"
                                            << "Nytt styrketräningsprogram" << 60 << "Nytt styrketräningsprogram"
                                            << "Nytt styrketräningsprogram||";
        QTest::newRow("renamed program") << "btnEPRename" << "Överkropp" << "Styrketräningsprogram/Styrketräningsprogram"
                                         << "Bas" << 60 << "Överkropp" << "Överkropp|1,2|Måndagar";
        QTest::newRow("renamed program, blank") << "btnEPRename" << "" << "Styrketräningsprogram/Styrketräningsprogram"
                                                << "Bas" << 60 << "Bas" << "Bas|1,2|Måndagar";
        // The comment dialog allows 250 characters. The edit shows the typed text with its leading
        // spaces, while storedProgram trims it before comparing.
        QTest::newRow("comment") << "btnEPComment" << "  Lätt vecka" << "Kommentar/Kommentar" << "Måndagar" << 250
                                 << "Bas" << "Bas|1,2|Lätt vecka";
    }
    void nameDialogsGiveTheNames()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        QFETCH(QString, initial);
        QFETCH(int, maxLength);
        QFETCH(QString, line);
        QFETCH(QString, stored);
        TAppDiary diary;
        addExercise(diary, 1, QStringLiteral("Bänkpress"));
        addExercise(diary, 2, QStringLiteral("Knäböj"));
        addProgram(diary, 1, QStringLiteral("Bas"), {1, 2}, QStringLiteral("Måndagar"));
        loadRegisters(diary);
        TDialogs dialogs;
        TNameDialog names;
        names.typed = {typed};
        // Every program button's name starts with "btnEP", which selects the programs page and
        // list.
        const bool programs = button.startsWith(QLatin1String("btnEP"));
        QString selectedLine, comment;
        bool changed = false;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            if (programs)
                showPrograms(window);
            else if (button == QLatin1String("btnERename"))
                QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Knäböj")));
            click(window, qPrintable(button));
            // The hook receives a plain QWidget, which here is the TfrmExercise shown by
            // runWindow.
            changed = static_cast<TfrmExercise *>(window)->Changed();
            QListWidget *box = list(window, programs ? "lstbxExercisePrograms" : "lstbxExercises");
            // With no current line, the result is an empty string rather than a dereference of
            // null.
            selectedLine = box->currentItem() ? box->currentItem()->text() : QString();
            comment = child<QLineEdit>(window, "edtEPComment")->text();
            click(window, "btnOK");
        });
        QCOMPARE(names.captions, QStringList{caption});
        QCOMPARE(names.shown, QStringList{initial});
        QCOMPARE(names.maxLength, maxLength);
        QVERIFY(names.focusOnEdit);
        QVERIFY(changed);
        QCOMPARE(selectedLine, line);
        if (button == QLatin1String("btnEPComment"))
            QCOMPARE(comment, typed);
        if (programs) {
            // A new program gets id 2, after the seeded program 1. The other program buttons
            // change program 1.
            const int id = button == QLatin1String("btnEPNew") ? 2 : 1;
            QCOMPARE(storedProgram(diary, id), stored);
        } else {
            // The id is the part before ':' in the expected row, for example 3 in "3:Utfall".
            // Since seeded ids have no gaps, row id−1 of storedExercises holds it.
            const int id = stored.section(QLatin1Char(':'), 0, 0).toInt();
            QCOMPARE(storedExercises(diary).value(id - 1), stored);
        }
    }

    // The name dialog answered "&Avbryt" changes nothing.
    void cancelledNameDialogChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new exercise") << "btnENew";
        QTest::newRow("renamed exercise") << "btnERename";
        QTest::newRow("new program") << "btnEPNew";
        QTest::newRow("renamed program") << "btnEPRename";
        QTest::newRow("comment") << "btnEPComment";
    }
    void cancelledNameDialogChangesNothing()
    {
        QFETCH(QString, button);
        TAppDiary diary;
        strengthDiary(diary);
        TDialogs dialogs;
        TNameDialog names;
        // The only opening is answered "&Avbryt".
        names.typed = {cancelName};
        bool changed = true;
        QStringList exercises, programs;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            if (button.startsWith(QLatin1String("btnEP")))
                showPrograms(window);
            click(window, qPrintable(button));
            // Changed is read while the window is still open, right after the cancelled dialog.
            changed = static_cast<TfrmExercise *>(window)->Changed();
            exercises = lines(window, "lstbxExercises");
            programs = lines(window, "lstbxExercisePrograms");
            click(window, "btnCancel");
        });
        // A single opening shows that cancelling the dialog did not open it again.
        QCOMPARE(names.shown.size(), 1);
        QVERIFY(!changed);
        QCOMPARE(exercises, (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd"}));
        QCOMPARE(programs, (QStringList{"Bas", "Drag"}));
        QVERIFY(dialogs.messages.isEmpty());
    }

    // Deleting an exercise turns its line into "< Borttagen >", takes it
    // out of the catalogue and disables renaming and deleting it; an
    // exercise that a program uses cannot be deleted, and the page says how
    // many programs use the selected exercise.
    void deletingAnExercise()
    {
        TAppDiary diary;
        strengthDiary(diary);
        // Program 3 also uses Bänkpress, so together with Bas it is used by two programs.
        addProgram(diary, 3, QStringLiteral("Press"), {1});
        addExercise(diary, 6, QStringLiteral("Utfall"));
        loadRegisters(diary);
        TDialogs dialogs;
        // The first delete is answered No and the second Yes.
        dialogs.answers = {QStringLiteral("btnNo"), QStringLiteral("btnYes")};
        TNameDialog names;
        QStringList usedState, unusedState, afterNo, afterDelete, catalogue;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            const auto state = [&] {
                return QStringList{enabled(window, "btnERename") ? "rename" : "-", enabled(window, "btnEDelete") ? "delete" : "-",
                                   labelText(window, "lblUsedByNrProg")};
            };
            QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Bänkpress")));
            usedState = state();
            QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Utfall")));
            unusedState = state();
            // Answered No, so the list must remain as it was.
            click(window, "btnEDelete");
            afterNo = lines(window, "lstbxExercises");
            click(window, "btnEDelete");
            afterDelete = lines(window, "lstbxExercises") + state();
            catalogue = lines(window, "lstbxAll");
            click(window, "btnOK");
        });
        QCOMPARE(usedState, (QStringList{"rename", "-", "Övningen används i 2 program"}));
        QCOMPARE(unusedState, (QStringList{"rename", "delete", "Övningen används ej i något program"}));
        QCOMPARE(afterNo, (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd", "Utfall"}));
        // The deleted line keeps its place in the list as the deleted marker, and renaming and
        // deleting are disabled for it.
        QCOMPARE(afterDelete, (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd", deleted, "-", "-",
                                           "Övningen används ej i något program"}));
        // The catalogue no longer offers Utfall for programs.
        QCOMPARE(catalogue, (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd"}));
        QCOMPARE(dialogs.messages, (QStringList{askDeleteExercise, askDeleteExercise}));
        // After OK, exercise 6 is gone from the table and the other five rows remain.
        QCOMPARE(storedExercises(diary), (QStringList{"1:Bänkpress", "2:Knäböj", "3:Marklyft", "4:Rodd", "5:Chins"}));
    }

    // A program that workouts follow cannot be deleted, and the page says
    // by how many; a deleted program's line reads "< Borttagen >" and its
    // name, comment and exercises can no longer be changed.
    void deletingAProgram()
    {
        TAppDiary diary;
        strengthDiary(diary);
        // Bas is followed by three workouts, so it cannot be deleted.
        followProgram(diary, 1, 3);
        TDialogs dialogs;
        dialogs.answers = {QStringLiteral("btnYes")};
        TNameDialog names;
        QStringList usedState, unusedState, afterDelete;
        bool exerciseDeletable = false;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            const auto state = [&] {
                QStringList result;
                // pnlExercises stands for the exercise editing of the selected program. Its
                // enabled state is collected together with the three buttons.
                for (const char *name : {"btnEPRename", "btnEPDelete", "btnEPComment", "pnlExercises"})
                    result.append(enabled(window, name) ? QString::fromLatin1(name) : QStringLiteral("-"));
                result.append(labelText(window, "lblExercisesInUse"));
                return result;
            };
            showPrograms(window);
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Bas")));
            usedState = state();
            QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Drag")));
            unusedState = state();
            // The single queued Yes answers the delete question for Drag.
            click(window, "btnEPDelete");
            afterDelete = lines(window, "lstbxExercisePrograms") + state();
            // Its exercises are free to go now.
            auto *pages = child<QTabWidget>(window, "pgctrlExercise");
            pages->setCurrentWidget(child<QWidget>(window, "tshExercises"));
            QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Chins")));
            // Chins was only in Drag, so after Drag is deleted it is in no program and can be
            // deleted.
            exerciseDeletable = enabled(window, "btnEDelete");
            click(window, "btnOK");
        });
        QCOMPARE(usedState, (QStringList{"btnEPRename", "-", "btnEPComment", "pnlExercises",
                                         "Programmet används av 3 styrketräningsaktiviteter"}));
        QCOMPARE(unusedState, (QStringList{"btnEPRename", "btnEPDelete", "btnEPComment", "pnlExercises",
                                           "Programmet används ej av några styrketräningsaktiviteter"}));
        QCOMPARE(afterDelete, (QStringList{"Bas", deleted, "-", "-", "-", "-",
                                           "Programmet används ej av några styrketräningsaktiviteter"}));
        QVERIFY(exerciseDeletable);
        QCOMPARE(dialogs.messages, QStringList{askDeleteProgram});
        // OK removed Drag's row, which storedProgram reports as an empty string.
        QCOMPARE(storedProgram(diary, 2), QString());
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
    }

    // Every showing starts from the registers as they are: what the last
    // OK wrote, with the names as the register keeps them.
    void aSecondShowingStartsFromTheRegisters()
    {
        TAppDiary diary;
        strengthDiary(diary);
        TDialogs dialogs;
        TNameDialog names;
        names.typed = {QStringLiteral("Bänk&press 2")};
        // One window object is shown twice, so the second showing must reset itself from the
        // registers.
        TfrmExercise window(diary.App());
        QStringList firstLines;
        // The name hook stays for both showings. The window hook is replaced by the second insert
        // under the same key.
        dialogs.actions.insert(QStringLiteral("frmGenericName"), [&names](QWidget *dialog) { names.Answer(dialog); });
        dialogs.actions.insert(QStringLiteral("frmExercise"), [&](QWidget *shown) {
            click(shown, "btnENew");
            firstLines = lines(shown, "lstbxExercises");
            click(shown, "btnOK");
        });
        QCOMPARE(window.exec(), int(QDialog::Accepted));
        QStringList secondLines, secondPrograms;
        bool changedAtShow = true;
        dialogs.actions.insert(QStringLiteral("frmExercise"), [&](QWidget *shown) {
            // Changed is read as the second showing starts, so a state left over from the first
            // showing would show up here.
            changedAtShow = window.Changed();
            secondLines = lines(shown, "lstbxExercises");
            secondPrograms = lines(shown, "lstbxExercisePrograms");
            click(shown, "btnCancel");
        });
        QCOMPARE(window.exec(), int(QDialog::Rejected));
        // The first showing lists the new name as typed, with the '&'. The second lists it as the
        // register keeps it after cleaning.
        QCOMPARE(firstLines.last(), QStringLiteral("Bänk&press 2"));
        QCOMPARE(secondLines, (QStringList{"Bänkpress", "Chins", "Knäböj", "Marklyft", "Rodd", "Bänkpress 2"}));
        QCOMPARE(secondPrograms, (QStringList{"Bas", "Drag"}));
        QVERIFY(!changedAtShow);
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A database error while writing reaches the program's error box; the
    // window has its OK result all the same, and what was not written yet
    // stays unwritten.
    void aFailedWriteIsShown()
    {
        TAppDiary diary;
        strengthDiary(diary);
        TDialogs dialogs;
        QStringList errors;
        // This action records the title of each message box it runs for, and accepts the box.
        dialogs.actions.insert(QString(), [&](QWidget *window) {
            if (auto *box = qobject_cast<QMessageBox *>(window)) {
                errors.append(box->windowTitle());
                box->accept();
            }
        });
        TNameDialog names;
        names.typed = {QStringLiteral("Utfall")};
        const int result = runWindow(diary, dialogs, names, [&](QWidget *window) {
            click(window, "btnENew");
            // Rodd is added to Bas as well, so OK has an exercise write and a program write to do.
            addToProgram(window, QStringLiteral("Bas"), {QStringLiteral("Rodd")});
            // Another program took the new exercise's id meanwhile.
            diary.Sql(QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (6, 'Annan')"));
            click(window, "btnOK");
        });
        // Exactly one error box appeared.
        QCOMPARE(errors, QStringList{QStringLiteral("Ternvall")});
        QCOMPARE(result, int(QDialog::Accepted));
        // The row inserted from outside stays, and the new exercise was not written over it.
        QCOMPARE(storedExercises(diary).last(), QStringLiteral("6:Annan"));
        // Bas still lacks Rodd, because the program write did not happen after the failed one.
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
    }

    // "&Hjälp" and F1 open the help of the page in front.
    void helpFollowsThePage_data()
    {
        QTest::addColumn<bool>("programs");
        QTest::addColumn<bool>("key");
        QTest::addColumn<QString>("page");
        QTest::newRow("exercises, button") << false << false << "workoutprogram.htm#Exercise";
        QTest::newRow("exercises, F1") << false << true << "workoutprogram.htm#Exercise";
        QTest::newRow("programs, button") << true << false << "workoutprogram.htm#Program";
        QTest::newRow("programs, F1") << true << true << "workoutprogram.htm#Program";
    }
    void helpFollowsThePage()
    {
        QFETCH(bool, programs);
        QFETCH(bool, key);
        QFETCH(QString, page);
        TAppDiary diary;
        strengthDiary(diary);
        // A temporary application folder holds an empty help/workoutprogram.htm, so the help finds
        // a file to show.
        QTemporaryDir appFolder;
        QVERIFY(QDir(appFolder.path()).mkpath(QStringLiteral("help")));
        QFile file(appFolder.path() + QStringLiteral("/help/workoutprogram.htm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        THelpRecorder recorder;
        diary.App().GetHelp().SetAppPath(appFolder.path());
        // The recorder is handed the help requests instead of a real viewer. It is removed again
        // before the recorder goes out of scope.
        diary.App().GetHelp().SetViewer(&recorder);
        TDialogs dialogs;
        TNameDialog names;
        runWindow(diary, dialogs, names, [&](QWidget *window) {
            if (programs) {
                showPrograms(window);
                QVERIFY(clickText(window, "lstbxExercisePrograms", QStringLiteral("Drag")));
            } else {
                QVERIFY(clickText(window, "lstbxExercises", QStringLiteral("Rodd")));
            }
            // F1 goes to whichever widget has the focus after the click, which is the list just
            // clicked.
            if (key)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
            else
                click(window, "btnHelp");
            click(window, "btnCancel");
        });
        diary.App().GetHelp().SetViewer(nullptr);
        // Exactly one page was opened, and it carries the anchor of the page in front.
        QCOMPARE(recorder.pages, QStringList{page});
    }

    // OK after "Knäböj" was taken out of "Bas" and deleted, in a second
    // program that is killed (SIGKILL) once the exercises are written and
    // before the programs are: the diary holds the exercises and programs
    // as before OK, and no program names an exercise that is gone. Not
    // stopped, the same OK writes both.
    void aKillBetweenTheTwoWritesLeavesTheStateBeforeOk_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("killed after the exercises") << true;
        QTest::newRow("not stopped") << false;
    }
    void aKillBetweenTheTwoWritesLeavesTheStateBeforeOk()
    {
        QFETCH(bool, killed);
        TAppDiary diary;
        strengthDiary(diary);
        // The state before OK, which a killed child must leave unchanged.
        const QStringList exercisesBefore = storedExercises(diary);
        QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
        // The child opens the diary as the next program would.
        diary.App().CloseDatabase();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the killed row sets the variable. The child then writes stoppedAfterExercises to
        // stderr and waits between the two writes.
        if (killed)
            environment.insert(QStringLiteral("TERNVALL_STOP_AT"), QStringLiteral("exercises-written"));
        child.setProcessEnvironment(environment);
        // The child is this same test program started with okInChild, so main runs applyOkInChild
        // in it.
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(okInChild)});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Stderr is polled until the stop line appears or the child exits, for up to 60 seconds.
        // The text read so far is kept to report on failure.
        const bool stopped = QTest::qWaitFor(
            [&] {
                said += child.readAllStandardError();
                return said.contains(stoppedAfterExercises) || child.state() == QProcess::NotRunning;
            },
            60000);
        if (killed) {
            QVERIFY2(stopped && said.contains(stoppedAfterExercises), said.constData());
            // SIGKILL ends the child at once, between its two writes. ::kill returns 0 when the
            // signal was sent.
            QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        }
        // The child may already have ended, or it is waited for up to 60 seconds more.
        QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(60000));
        if (!killed) {
            // Without the stop, the child must end on its own with exit code 0, meaning every step
            // of the window was taken.
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        // The diary is opened again to read what the child left behind.
        diary.App().OpenDatabase();
        // In both rows, no program slot may name an exercise that is no longer stored.
        QCOMPARE(slotsNamingNoExercise(diary), 0);
        if (killed) {
            QCOMPARE(storedExercises(diary), exercisesBefore);
            QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1,2|Måndagar"));
        } else {
            // Unstopped, Knäböj (id 2) is gone and Bas keeps only Bänkpress.
            QCOMPARE(storedExercises(diary), (QStringList{"1:Bänkpress", "3:Marklyft", "4:Rodd", "5:Chins"}));
            QCOMPARE(storedProgram(diary, 1), QStringLiteral("Bas|1|Måndagar"));
        }
        // Drag is untouched in both rows.
        QCOMPARE(storedProgram(diary, 2), QStringLiteral("Drag|3,4,5|"));
    }
};

int main(int argc, char *argv[])
{
    // The application object is created before the argument check, because the child also builds
    // and shows widgets.
    QApplication application(argc, argv);
    // Only the exact single argument okInChild makes this process the kill test's child. Any other
    // command line runs the tests.
    if (argc == 2 && qstrcmp(argv[1], okInChild) == 0)
        return applyOkInChild();
    tst_ExerciseWindow test;
    // This macro records the source location for QtTest, before qExec runs every slot of the test
    // object.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ExerciseWindow.moc"
