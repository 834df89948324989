// The registers of strength exercises and programs against a real diary.

#include "TestDiary.h"

#include "foundation/CorvaleExceptions.h"
#include "reference/Exercises.h"

#include <QtTest>

#include <functional>

namespace
{
// The message of the EExercises the call raised, or "none".
QString exerciseError(const std::function<void()> &call)
{
    // Only EExercises is caught; any other exception, such as an EDbClientError or an
    // EExerciseProgram, leaves the helper and fails the running test instead of being taken for an
    // expected error.
    try {
        call();
    } catch (const EExercises &e) {
        return e.Message();
    }
    return QStringLiteral("none");
}

// The message of the EExerciseProgram the call raised, or "none".
QString programError(const std::function<void()> &call)
{
    // Only EExerciseProgram is caught, so an EExercises raised inside a program call is not
    // reported as a program error but escapes and fails the test.
    try {
        call();
    } catch (const EExerciseProgram &e) {
        return e.Message();
    }
    return QStringLiteral("none");
}

// Runs one statement on the diary, bypassing both registers, so a test can plant or remove rows
// that the registers in memory do not know about.
void execute(TDbConnection &db, const QString &statement)
{
    TDbQuery query(db);
    query.Add(statement);
    query.ExecSQL();
}

// The table Exercises as "id:name" in id order, names as stored.
QStringList exerciseRows(TDbConnection &db)
{
    // Reads the table, not a register, so a test sees what ApplyExercises actually wrote and not
    // what memory holds.
    TDbQuery query(db);
    query.Add(QStringLiteral("select ExerciseId, ExerciseName from Exercises order by ExerciseId"));
    query.Open();
    QStringList rows;
    // Eof is tested before each row is read, so an empty table gives an empty list.
    for (; !query.Eof(); query.Next())
        rows.append(QStringLiteral("%1:%2").arg(query.FieldAsInteger(0)).arg(query.FieldAsText(1)));
    return rows;
}

// One program row as "name|slot1,..,slot15|comment" with nulls shown as
// "-", texts as stored; empty when there is no row.
QString programRow(TDbConnection &db, int id)
{
    // Reads the table directly, so the result shows exactly what ApplyPrograms wrote, including
    // nulls and the blank that stands for an empty comment.
    TDbQuery query(db);
    query.Add(QStringLiteral("select * from ExercisePrograms where ExProgId = :id"));
    query.SetInteger(QStringLiteral("id"), id);
    query.Open();
    // A missing row gives an empty string, which tests compare with QString() to show that a
    // delete reached the table.
    if (query.Eof())
        return QString();
    QStringList slotTexts;
    // Slots are found by column name, Exercise1 up to ExerciseN for N = ProgramSlotCount, so the
    // column order of select * does not matter.
    for (int i = 1; i <= ProgramSlotCount; ++i) {
        const int index = query.FieldIndex(QStringLiteral("Exercise%1").arg(i));
        slotTexts.append(query.FieldIsNull(index) ? QStringLiteral("-") : query.FieldAsText(index));
    }
    // For example, a program named Bas with slots 3, 1, 3, 5 and an empty comment gives
    // "Bas|3,1,3,5,-,-,-,-,-,-,-,-,-,-,-| ", the trailing blank being what the table holds.
    return query.FieldAsText(QStringLiteral("ExProgName")) + QLatin1Char('|') + slotTexts.join(QLatin1Char(','))
           + QLatin1Char('|') + query.FieldAsText(QStringLiteral("ExComment"));
}

// Counts every row in the table, including rows planted with execute that no register knows about.
int programCount(TDbConnection &db)
{
    TDbQuery query(db);
    query.Add(QStringLiteral("select count(*) from ExercisePrograms"));
    query.Open();
    return int(query.FieldAsInteger(0));
}

// Fills slots from the front. Texts beyond ProgramSlotCount are dropped, and slots without a text
// keep their default value; {"3", "1"} fills only the first two slots.
TProgramExercises slotsOf(const QStringList &texts)
{
    TProgramExercises exercises;
    for (int i = 0; i < texts.size() && i < ProgramSlotCount; ++i)
        exercises[std::size_t(i)] = texts.at(i);
    return exercises;
}

// Undoes slotsOf for comparisons: trailing empty slots are trimmed, so a program whose first slot
// is "2" and whose other slots are empty compares equal to {"2"}. Empty slots in the middle stay,
// so a gap still shows.
QStringList textsOf(const TProgramExercises &exercises)
{
    QStringList texts;
    for (const QString &slot : exercises)
        texts.append(slot);
    while (!texts.isEmpty() && texts.last().isEmpty())
        texts.removeLast();
    return texts;
}

// Links a workout to a program in the table only; the registers are not told. WorkoutUseCount and
// ExercisesChangedWhileUsed read this link.
void followProgram(TDbConnection &db, int workoutNr, int programId)
{
    TDbQuery query(db);
    query.Add(QStringLiteral("insert into WorkoutExercisePrograms (WoNr, ExProgId) values (:nr, :id)"));
    query.SetInteger(QStringLiteral("nr"), workoutNr);
    query.SetInteger(QStringLiteral("id"), programId);
    query.ExecSQL();
}

// Both registers on one diary, linked as the application links them.
struct TRegisters
{
    // Both registers share one connection. Each gets the other: exercises can then count their use
    // by programs, and programs can check their slots against exercises.
    explicit TRegisters(TDbConnection &db)
    {
        exercises.SetDatabase(&db);
        programs.SetDatabase(&db);
        exercises.SetExercisePrograms(&programs);
        programs.SetExercises(&exercises);
    }
    // The members are constructed before the constructor body runs, so the pointers handed over in
    // it refer to live objects.
    TExercises exercises;
    TExercisePrograms programs;
};
} // namespace

// Most slots make a fresh TTestDiary so that ids start over. programSlotChecks instead reuses the
// one in m_slotDiary and clears its tables for each row.
class tst_Exercises : public QObject
{
    Q_OBJECT

private slots:
    // Rules tried: '&' is removed, each line break or tab becomes one blank, a name that is empty
    // or only white space after cleaning becomes "X", surrounding blanks stay, and the result is
    // cut to 60 characters.
    void namesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("ampersand") << "Bänk&press" << "Bänkpress";
        QTest::newRow("line feed") << "Bänk\npress" << "Bänk press";
        // A carriage return followed by a line feed gives one blank, not two.
        QTest::newRow("carriage return and line feed") << "Bänk\r\npress" << "Bänk press";
        QTest::newRow("tab") << "Bänk\tpress" << "Bänk press";
        QTest::newRow("blanks only") << "   " << "X";
        QTest::newRow("empty") << "" << "X";
        QTest::newRow("only removed characters") << "&&\r" << "X";
        QTest::newRow("white space only after cleaning") << "\n\t" << "X";
        QTest::newRow("surrounding blanks kept") << "  Knäböj " << "  Knäböj ";
        // Cutting comes after removal. Ten ampersands and 65 b's give 60 b's, whereas cutting
        // first would leave 50 ampersands and b's and only 50 b's after removal.
        QTest::newRow("70 characters") << QString(70, QLatin1Char('a')) << QString(60, QLatin1Char('a'));
        QTest::newRow("cut after cleaning") << QString(10, QLatin1Char('&')) + QString(65, QLatin1Char('b'))
                                            << QString(60, QLatin1Char('b'));
    }

    void namesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, cleaned);
        // CleanExerciseName is checked on its own first; the register calls below must give the
        // same result.
        QCOMPARE(CleanExerciseName(name), cleaned);

        // Exercises and programs alike, on adding and on renaming.
        TExercises exercises;
        // No database is set, so the register works in memory only.
        const qint32 added = exercises.AddExercise(name);
        QCOMPARE(exercises.GetExerciseName(added), cleaned);
        // A second exercise is renamed to "2" plus the name, so the new name differs from the one
        // just added, which would be refused as taken.
        const qint32 renamed = exercises.AddExercise(QStringLiteral("Tillfälligt"));
        exercises.RenameExercise(renamed, QStringLiteral("2") + name);
        QCOMPARE(exercises.GetExerciseName(renamed), CleanExerciseName(QStringLiteral("2") + name));
        TExercisePrograms programs;
        const qint32 program = programs.AddProgram(name, QString());
        QCOMPARE(programs.GetProgramName(program), cleaned);
        // A leading '&' is removed by cleaning, so the renamed program ends with the same cleaned
        // name it already had.
        programs.RenameProgram(program, QStringLiteral("&") + name);
        QCOMPARE(programs.GetProgramName(program), cleaned);
    }

    // "Exercises 03" is the error for a name that is taken and "Exercises 06" for a reserved one.
    // Names are compared after cleaning and without surrounding blanks, but with case, and a
    // Deleted exercise's name does not count as taken.
    void exerciseNameChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // In the register: "Bänkpress" and "Marklyft", the latter Deleted.
        QTest::newRow("free name") << "Knäböj" << "none";
        QTest::newRow("taken") << "Bänkpress" << "Exercises 03";
        QTest::newRow("taken after cleaning") << "Bänk&press" << "Exercises 03";
        QTest::newRow("taken but for surrounding blanks") << " Bänkpress " << "Exercises 03";
        QTest::newRow("differs in case") << "bänkpress" << "none";
        QTest::newRow("name of a deleted exercise") << "Marklyft" << "none";
        QTest::newRow("reserved") << "Vikt" << "Exercises 06";
        QTest::newRow("reserved but for a blank") << "Vikt " << "Exercises 06";
        QTest::newRow("reserved after cleaning") << "Vi&kt" << "Exercises 06";
        QTest::newRow("reserved name in other case") << "vikt" << "none";
    }

    void exerciseNameChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        TExercises exercises;
        const qint32 bench = exercises.AddExercise(QStringLiteral("Bänkpress"));
        // Marklyft is added and deleted at once, so its name is held only by a Deleted item.
        exercises.DeleteExercise(exercises.AddExercise(QStringLiteral("Marklyft")));
        const qint32 curl = exercises.AddExercise(QStringLiteral("Curl"));
        QStringList before;
        // The snapshot includes Deleted names, because GetAllExerciseNames lists them too.
        exercises.GetAllExerciseNames(before);

        // The same name is tried first as a rename of Curl, then as a new exercise.
        QCOMPARE(exerciseError([&] { exercises.RenameExercise(curl, name); }), error);
        if (error != QLatin1String("none"))
            QCOMPARE(exercises.GetExerciseName(curl), QStringLiteral("Curl"));
        // Curl gets its name back so that a name accepted by the rename does not make the
        // following AddExercise clash with Curl.
        exercises.RenameExercise(curl, QStringLiteral("Curl"));
        QCOMPARE(exerciseError([&] { exercises.AddExercise(name); }), error);
        if (error != QLatin1String("none")) {
            QStringList after;
            exercises.GetAllExerciseNames(after);
            // A refused add leaves the register exactly as it was.
            QCOMPARE(after, before);
        }
        // An exercise may keep its own name.
        exercises.RenameExercise(bench, QStringLiteral("Bänkpress"));
    }

    void newIdsAndLoading()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        TRegisters r(db);
        // The diary is empty, so numbering starts at 1.
        r.exercises.LoadExercises();
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Bänkpress")), 1);
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Knäböj")), 2);
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Axelpress")), 3);
        r.exercises.ApplyExercises();
        QCOMPARE(exerciseRows(db), QStringList({"1:Bänkpress", "2:Knäböj", "3:Axelpress"}));

        // An id once given is never given again, also after its exercise
        // was deleted: another program using the diary may still hold it.
        r.exercises.DeleteExercise(3);
        // The new id is 4: id 3 is not reused, although its exercise is Deleted.
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Rodd")), 4);
        r.exercises.DeleteExercise(4);
        r.exercises.ApplyExercises();
        QCOMPARE(exerciseRows(db), QStringList({"1:Bänkpress", "2:Knäböj"}));
        QVERIFY(!r.exercises.ExerciseExists(3));
        // Both 3 and 4 are gone from the table and from memory, yet the next id is 5.
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Rodd")), 5);

        // Programs are numbered the same way among programs.
        r.programs.LoadPrograms();
        QCOMPARE(r.programs.AddProgram(QStringLiteral("Bas"), QString()), 1);
        QCOMPARE(r.programs.AddProgram(QStringLiteral("Ben"), QString()), 2);
        r.programs.DeleteProgram(2);
        QCOMPARE(r.programs.AddProgram(QStringLiteral("Armar"), QString()), 3);

        // Loading discards memory, reads by name and trims the names.
        execute(db, QStringLiteral("delete from Exercises"));
        // The trailing blanks are stored so that loading can be seen to trim them.
        execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (7, 'Ö-press  ')"));
        execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (2, 'Armhävning')"));
        r.exercises.LoadExercises();
        // The lists start filled with junk, to show that GetExercises replaces their contents
        // rather than appending.
        QList<qint32> ids{99};
        QStringList names{QStringLiteral("gammal")};
        r.exercises.GetExercises(ids, names);
        QCOMPARE(ids, QList<qint32>({2, 7}));
        QCOMPARE(names, QStringList({"Armhävning", "Ö-press"}));
        // The next id is 8, one past the highest loaded id 7, not one past the row count of 2.
        QCOMPARE(r.exercises.AddExercise(QStringLiteral("Dips")), 8);
    }

    void applyWritesEveryState()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // Rows are planted before loading, so both exercises are Stored in memory.
        execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (1, 'Bänkpress')"));
        execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (2, 'Knäböj')"));
        TExercises exercises;
        exercises.SetDatabase(&db);
        exercises.LoadExercises();
        exercises.RenameExercise(1, QStringLiteral("Hantelpress"));
        exercises.DeleteExercise(2);
        exercises.AddExercise(QStringLiteral("Knäböj")); // the name of a Deleted item is free
        QCOMPARE(exercises.IsExerciseDeleted(2), true);
        // Before the apply the table is untouched; renames, deletes and adds wait in memory.
        QCOMPARE(exerciseRows(db), QStringList({"1:Bänkpress", "2:Knäböj"}));

        exercises.ApplyExercises();
        // Apply updated row 1, removed row 2 and inserted the new item as 3.
        QCOMPARE(exerciseRows(db), QStringList({"1:Hantelpress", "3:Knäböj"}));
        // After the apply the Deleted item is gone from memory too, so id 2 is unknown ("Exercises
        // 01").
        QCOMPARE(exerciseError([&] { exercises.IsExerciseDeleted(2); }), QStringLiteral("Exercises 01"));
        // New items became Stored: applying again updates instead of
        // inserting a second time.
        exercises.RenameExercise(3, QStringLiteral("Frontböj"));
        exercises.ApplyExercises();
        QCOMPARE(exerciseRows(db), QStringList({"1:Hantelpress", "3:Frontböj"}));
    }

    void applyFailingHalfwayKeepsMemoryWithTheTable()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        TRegisters r(db);
        r.exercises.AddExercise(QStringLiteral("A")); // 1: its insert will collide
        r.exercises.AddExercise(QStringLiteral("B")); // 2
        r.exercises.AddExercise(QStringLiteral("C")); // 3
        // A stray row with id 1 makes the insert of A fail.
        execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values (1, 'stray')"));
        QVERIFY_THROWS_EXCEPTION(EDbClientError, r.exercises.ApplyExercises());
        // B and C reached the table even though the apply threw.
        QCOMPARE(exerciseRows(db), QStringList({"1:stray", "2:B", "3:C"}));
        execute(db, QStringLiteral("delete from Exercises where ExerciseId = 1"));
        r.exercises.RenameExercise(3, QStringLiteral("C2"));
        // A is inserted now, and C is updated rather than inserted a second time, since memory
        // already counts it as stored.
        r.exercises.ApplyExercises();
        QCOMPARE(exerciseRows(db), QStringList({"1:A", "2:B", "3:C2"}));

        // Programs: the items written before the failure count as stored,
        // also for the check of programs that workouts follow.
        r.programs.AddProgram(QStringLiteral("P1"), QString()); // 1: collides
        const qint32 p2 = r.programs.AddProgram(QStringLiteral("P2"), QString());
        // A program that uses exercise 1.
        r.programs.SetProgramExercises(p2, slotsOf({"1"}));
        execute(db, QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName) values (1, 'stray')"));
        // Workout 10 follows p2 before p2 reaches the table.
        followProgram(db, 10, p2);
        QVERIFY_THROWS_EXCEPTION(EDbClientError, r.programs.ApplyPrograms());
        // p2 was written despite the failure on program 1.
        QCOMPARE(programRow(db, p2), QStringLiteral("P2|1,-,-,-,-,-,-,-,-,-,-,-,-,-,-| "));
        // The row written for p2 is now its reference, so with the same slots it does not count as
        // changed.
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(p2));
        r.programs.SetProgramExercises(p2, slotsOf({"2"}));
        // Slots that differ from the written row count as changed, because workout 10 follows p2.
        QVERIFY(r.programs.ExercisesChangedWhileUsed(p2));
        execute(db, QStringLiteral("delete from ExercisePrograms where ExProgId = 1"));
        r.programs.ApplyPrograms();
        // Two rows: P1 was inserted now and p2 updated.
        QCOMPARE(programCount(db), 2);
        QCOMPARE(programRow(db, p2), QStringLiteral("P2|2,-,-,-,-,-,-,-,-,-,-,-,-,-,-| "));
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(p2));
    }

    void programsRoundTrip()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        TRegisters r(db);
        for (const char *name : {"Bänkpress", "Knäböj", "Marklyft", "Chins", "Dips"})
            r.exercises.AddExercise(QString::fromUtf8(name));
        r.exercises.ApplyExercises();

        // The 300-character comment is cut to 250.
        const qint32 base = r.programs.AddProgram(QStringLiteral("Bas"), QString(300, QLatin1Char('k')));
        QCOMPARE(r.programs.GetProgramComment(base).size(), 250);
        r.programs.SetProgramComment(base, QString());
        r.programs.SetProgramExercises(base, slotsOf({"3", "1", "3", "5"}));
        const qint32 full = r.programs.AddProgram(QStringLiteral("Allt"), QStringLiteral("Tungt"));
        QStringList fifteen;
        for (int i = 0; i < ProgramSlotCount; ++i)
            fifteen.append(QString::number(i % 5 + 1));
        r.programs.SetProgramExercises(full, slotsOf(fifteen));
        const qint32 gone = r.programs.AddProgram(QStringLiteral("Aldrig"), QString());
        // A program deleted before any apply is never inserted, so only two rows result.
        r.programs.DeleteProgram(gone);
        r.programs.ApplyPrograms();

        QCOMPARE(programCount(db), 2);
        // Empty slots are null, an empty comment one blank.
        QCOMPARE(programRow(db, base), QStringLiteral("Bas|3,1,3,5,-,-,-,-,-,-,-,-,-,-,-| "));
        QCOMPARE(programRow(db, full), QStringLiteral("Allt|") + fifteen.join(QLatin1Char(',')) + QStringLiteral("|Tungt"));

        // Stored programs are updated, with empty slots written null again.
        r.programs.SetProgramExercises(base, slotsOf({"2"}));
        r.programs.RenameProgram(base, QStringLiteral("Bas 2"));
        r.programs.SetProgramComment(base, QStringLiteral("Lätt"));
        r.programs.ApplyPrograms();
        QCOMPARE(programRow(db, base), QStringLiteral("Bas 2|2,-,-,-,-,-,-,-,-,-,-,-,-,-,-|Lätt"));

        // Loading reads them back by name.
        r.programs.SetProgramComment(full, QString());
        r.programs.ApplyPrograms();
        TExercisePrograms loaded;
        loaded.SetDatabase(&db);
        loaded.LoadPrograms();
        QList<qint32> ids;
        QStringList names;
        loaded.GetPrograms(ids, names);
        // Ordered by name, not by id: Allt comes before Bas 2 although full has the higher id.
        QCOMPARE(ids, QList<qint32>({full, base}));
        QCOMPARE(names, QStringList({"Allt", "Bas 2"}));
        QCOMPARE(loaded.GetProgramComment(full), QString());
        QCOMPARE(textsOf(loaded.GetProgramExercises(full)), fifteen);
        QCOMPARE(textsOf(loaded.GetProgramExercises(base)), QStringList{"2"});
        // Counts filled slots, repeats included.
        QCOMPARE(loaded.ExerciseCountOfProgram(base), 1);
        QCOMPARE(loaded.ExerciseCountOfProgram(full), 15);

        loaded.DeleteProgram(base);
        loaded.ApplyPrograms();
        // Deleting through a freshly loaded register removes the row.
        QCOMPARE(programRow(db, base), QString());
        QCOMPARE(programCount(db), 1);
    }

    // "ExerciseProgram 02" is an empty or blank slot before a filled one; "ExerciseProgram 03" is
    // an exercise that does not exist or is Deleted. Repeats and an empty list are allowed, and a
    // gap is reported before a missing exercise.
    void programSlotChecks_data()
    {
        QTest::addColumn<QStringList>("slotTexts");
        QTest::addColumn<QString>("error");
        // Exercises 1..4 exist, 4 is Deleted.
        QTest::newRow("gap") << QStringList{"3", "", "2"} << "ExerciseProgram 02";
        QTest::newRow("gap of blanks") << QStringList{"3", "  ", "2"} << "ExerciseProgram 02";
        QTest::newRow("gap in front") << QStringList{"", "1"} << "ExerciseProgram 02";
        QTest::newRow("same exercise twice") << QStringList{"3", "3"} << "none";
        QTest::newRow("none") << QStringList{} << "none";
        QTest::newRow("all fifteen") << QStringList{"1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3"} << "none";
        QTest::newRow("missing exercise") << QStringList{"1", "9"} << "ExerciseProgram 03";
        QTest::newRow("deleted exercise") << QStringList{"4"} << "ExerciseProgram 03";
        QTest::newRow("gap before a missing exercise") << QStringList{"1", "", "9"} << "ExerciseProgram 02";
    }

    void programSlotChecks()
    {
        QFETCH(QStringList, slotTexts);
        QFETCH(QString, error);
        // One diary serves every row: a diary takes seconds to make.
        if (!m_slotDiary)
            m_slotDiary = std::make_unique<TTestDiary>();
        auto &db = m_slotDiary->Connection();
        // Both tables are emptied so that every row starts from the same content.
        execute(db, QStringLiteral("delete from Exercises"));
        execute(db, QStringLiteral("delete from ExercisePrograms"));
        // Numbered by hand: the diary's numbers go on from row to row.
        for (const char *row : {"(1, 'A')", "(2, 'B')", "(3, 'C')", "(4, 'D')"})
            execute(db, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values ") + QLatin1String(row));
        // The registers are new for each row, though the diary is shared.
        TRegisters r(db);
        r.exercises.LoadExercises();
        r.exercises.DeleteExercise(4);
        // After this apply, exercise 4 is gone from the table and from the register, so slot "4"
        // is refused like "9".
        r.exercises.ApplyExercises();
        // The program is stored with slots 2, 1: the value that a refused change must leave in
        // place.
        const qint32 id = r.programs.AddProgram(QStringLiteral("P"), QString());
        r.programs.SetProgramExercises(id, slotsOf({"2", "1"}));
        r.programs.ApplyPrograms();

        QCOMPARE(programError([&] { r.programs.SetProgramExercises(id, slotsOf(slotTexts)); }), error);
        // An accepted list is kept as given; a refused one leaves 2, 1.
        const QStringList expected = error == QLatin1String("none") ? slotTexts : QStringList{"2", "1"};
        QCOMPARE(textsOf(r.programs.GetProgramExercises(id)), expected);
        // A refused change never reaches the table.
        r.programs.ApplyPrograms();
        // A second register reads the table back to show what the apply wrote.
        TExercisePrograms loaded;
        loaded.SetDatabase(&db);
        loaded.LoadPrograms();
        QCOMPARE(textsOf(loaded.GetProgramExercises(id)), expected);

        // Without the exercises register only the order is checked.
        TExercisePrograms alone;
        // No database and no exercises register: the register works in memory and knows no
        // exercises.
        const qint32 free = alone.AddProgram(QStringLiteral("P"), QString());
        // Only the gap error remains; rows refused with "ExerciseProgram 03" pass here.
        const QString orderError = error == QLatin1String("ExerciseProgram 02") ? error : QStringLiteral("none");
        QCOMPARE(programError([&] { alone.SetProgramExercises(free, slotsOf(slotTexts)); }), orderError);
    }

    void exerciseUseByPrograms()
    {
        TTestDiary diary;
        // The exercises register has no database; only its link to programs matters here.
        TExercises exercises;
        TExercisePrograms programs;
        programs.SetDatabase(&diary.Connection());
        for (const char *name : {"A", "B", "C", "D"})
            exercises.AddExercise(QLatin1String(name));
        // Programs can check slots now, while exercises does not yet know programs.
        programs.SetExercises(&exercises);
        const qint32 p1 = programs.AddProgram(QStringLiteral("P1"), QString());
        const qint32 p2 = programs.AddProgram(QStringLiteral("P2"), QString());
        const qint32 p3 = programs.AddProgram(QStringLiteral("P3"), QString());
        programs.SetProgramExercises(p1, slotsOf({"1", "2", "1"}));
        programs.SetProgramExercises(p2, slotsOf({"2"}));
        programs.SetProgramExercises(p3, slotsOf({"3", "2"}));

        // ExerciseSlot gives the zero-based index of the first slot that holds the exercise: in p1
        // (1, 2, 1) exercise 1 is at 0 and exercise 2 at 1, and a missing exercise gives -1.
        QCOMPARE(programs.ExerciseSlot(p1, 1), 0);
        QCOMPARE(programs.ExerciseSlot(p1, 2), 1);
        QCOMPARE(programs.ExerciseSlot(p3, 2), 1);
        QCOMPARE(programs.ExerciseSlot(p2, 1), -1);
        QVERIFY(programs.ProgramContains(p3, 3));
        QVERIFY(!programs.ProgramContains(p2, 3));
        // Three slots, though only two different exercises.
        QCOMPARE(programs.ExerciseCountOfProgram(p1), 3);

        // Without the programs register nothing holds an exercise back.
        QCOMPARE(exerciseError([&] { exercises.ProgramCountOfExercise(2); }), QStringLiteral("Exercises 05"));
        exercises.SetExercisePrograms(&programs);
        // Exercise 2 is in p1, p2 and p3, giving 3. Exercise 1 is counted once, though p1 holds it
        // twice.
        QCOMPARE(exercises.ProgramCountOfExercise(2), 3);
        QCOMPARE(exercises.ProgramCountOfExercise(1), 1);
        QCOMPARE(exercises.ProgramCountOfExercise(4), 0);

        // C is in p3, so deleting it is refused with "Exercises 02" and it stays live.
        QCOMPARE(exerciseError([&] { exercises.DeleteExercise(3); }), QStringLiteral("Exercises 02"));
        QVERIFY(!exercises.IsExerciseDeleted(3));
        // A Deleted program no longer uses its exercises.
        programs.DeleteProgram(p3);
        QVERIFY(!programs.ExerciseInPrograms(3));
        // p3 no longer counts, so exercise 2 is used by two programs.
        QCOMPARE(exercises.ProgramCountOfExercise(2), 2);
        exercises.DeleteExercise(3);
        QVERIFY(exercises.IsExerciseDeleted(3));
        // ... and a Deleted exercise cannot be chosen again.
        QCOMPARE(programError([&] { programs.SetProgramExercises(p2, slotsOf({"3"})); }), QStringLiteral("ExerciseProgram 03"));
        // D is used by no program, so it can be deleted.
        exercises.DeleteExercise(4);
        QStringList all;
        exercises.GetAllExerciseNames(all);
        // GetAllExerciseNames includes the Deleted C and D.
        QCOMPARE(all, QStringList({"A", "B", "C", "D"}));
        QList<qint32> ids;
        QStringList names;
        exercises.GetExercises(ids, names);
        // GetExercises leaves out Deleted items.
        QCOMPARE(ids, QList<qint32>({1, 2}));
        QList<qint32> programIds;
        programs.GetAllProgramIds(programIds);
        // GetAllProgramIds includes the Deleted p3; GetPrograms below leaves it out.
        QCOMPARE(programIds, QList<qint32>({p1, p2, p3}));
        programs.GetPrograms(programIds, names);
        QCOMPARE(programIds, QList<qint32>({p1, p2}));
    }

    void exerciseIdOfName()
    {
        TExercises exercises;
        exercises.AddExercise(QStringLiteral("Bänkpress"));
        const qint32 deleted = exercises.AddExercise(QStringLiteral("Dips"));
        exercises.DeleteExercise(deleted);
        const qint32 again = exercises.AddExercise(QStringLiteral("Dips"));
        // An empty name gives -1 instead of raising.
        QCOMPARE(exercises.ExerciseIdOfName(QString()), -1);
        QCOMPARE(exercises.ExerciseIdOfName(QStringLiteral("Bänkpress")), 1);
        // The first item of that name, a Deleted one included.
        QCOMPARE(exercises.ExerciseIdOfName(QStringLiteral("Dips")), deleted);
        // The re-added Dips has a new id of its own.
        QVERIFY(again != deleted);
        // Lookup is exact: a difference in case or a trailing blank makes the name unknown
        // ("Exercises 04").
        QCOMPARE(exerciseError([&] { exercises.ExerciseIdOfName(QStringLiteral("bänkpress")); }), QStringLiteral("Exercises 04"));
        QCOMPARE(exerciseError([&] { exercises.ExerciseIdOfName(QStringLiteral("Bänkpress ")); }), QStringLiteral("Exercises 04"));
    }

    void unknownIds()
    {
        TTestDiary diary;
        TRegisters r(diary.Connection());
        // Only exercise 1 and program 1 exist; ids 0, -1 and 2 are unknown.
        r.exercises.AddExercise(QStringLiteral("A"));
        r.programs.AddProgram(QStringLiteral("P"), QString());
        const QList<std::pair<const char *, std::function<void()>>> exerciseCalls = {
            {"RenameExercise", [&] { r.exercises.RenameExercise(2, QStringLiteral("B")); }},
            {"DeleteExercise", [&] { r.exercises.DeleteExercise(2); }},
            {"GetExerciseName", [&] { r.exercises.GetExerciseName(0); }},
            {"IsExerciseDeleted", [&] { r.exercises.IsExerciseDeleted(-1); }},
            {"ProgramCountOfExercise", [&] { r.exercises.ProgramCountOfExercise(2); }},
        };
        // The call's name is the failure message, so a failing row shows which call it was.
        for (const auto &[name, call] : exerciseCalls)
            QVERIFY2(exerciseError(call) == QStringLiteral("Exercises 01"), name);
        // ExerciseExists answers false instead of raising.
        QVERIFY(!r.exercises.ExerciseExists(2));

        const QList<std::pair<const char *, std::function<void()>>> programCalls = {
            {"RenameProgram", [&] { r.programs.RenameProgram(2, QStringLiteral("Q")); }},
            {"GetProgramName", [&] { r.programs.GetProgramName(2); }},
            {"GetProgramComment", [&] { r.programs.GetProgramComment(2); }},
            {"SetProgramComment", [&] { r.programs.SetProgramComment(2, QString()); }},
            {"GetProgramExercises", [&] { r.programs.GetProgramExercises(2); }},
            {"SetProgramExercises", [&] { r.programs.SetProgramExercises(2, TProgramExercises()); }},
            {"DeleteProgram", [&] { r.programs.DeleteProgram(2); }},
            {"IsProgramDeleted", [&] { r.programs.IsProgramDeleted(2); }},
            {"ExerciseSlot", [&] { r.programs.ExerciseSlot(2, 1); }},
            {"ExerciseCountOfProgram", [&] { r.programs.ExerciseCountOfProgram(0); }},
            {"WorkoutUseCount", [&] { r.programs.WorkoutUseCount(2); }},
            {"ExercisesChangedWhileUsed", [&] { r.programs.ExercisesChangedWhileUsed(2); }},
        };
        // Each call on an unknown program id must raise "ExerciseProgram 01".
        for (const auto &[name, call] : programCalls)
            QVERIFY2(programError(call) == QStringLiteral("ExerciseProgram 01"), name);
    }

    void programsUsedByWorkouts()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        TRegisters r(db);
        for (const char *name : {"A", "B", "C"})
            r.exercises.AddExercise(QLatin1String(name));
        r.exercises.ApplyExercises();
        const qint32 used = r.programs.AddProgram(QStringLiteral("Används"), QString());
        r.programs.SetProgramExercises(used, slotsOf({"1", "2"}));
        const qint32 unused = r.programs.AddProgram(QStringLiteral("Oanvänt"), QString());
        r.programs.SetProgramExercises(unused, slotsOf({"1"}));
        r.programs.ApplyPrograms();
        // Two workouts follow the used program; none follows the unused one.
        followProgram(db, 1, used);
        followProgram(db, 2, used);

        QCOMPARE(r.programs.WorkoutUseCount(used), 2);
        QCOMPARE(r.programs.WorkoutUseCount(unused), 0);
        // A program that workouts follow cannot be deleted ("ExerciseProgram 04").
        QCOMPARE(programError([&] { r.programs.DeleteProgram(used); }), QStringLiteral("ExerciseProgram 04"));
        QVERIFY(!r.programs.IsProgramDeleted(used));

        // Only a change of the exercises of a used program counts.
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(used));
        r.programs.RenameProgram(used, QStringLiteral("Nytt namn"));
        r.programs.SetProgramComment(used, QStringLiteral("Ny kommentar"));
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(used));
        r.programs.SetProgramExercises(used, slotsOf({"1", "2", "3"}));
        QVERIFY(r.programs.ExercisesChangedWhileUsed(used));
        // Changing the unused program does not count, because no workout follows it.
        r.programs.SetProgramExercises(unused, slotsOf({"3"}));
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(unused));
        // Setting the old slots back is no change.
        r.programs.SetProgramExercises(used, slotsOf({"1", "2"}));
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(used));

        // Programs appended since the last load are compared with nothing:
        // one whose id workouts already name counts as changed.
        const qint32 fresh = r.programs.AddProgram(QStringLiteral("Ny"), QString());
        // No workout names fresh yet, so it is not changed.
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(fresh));
        followProgram(db, 3, fresh);
        QVERIFY(r.programs.ExercisesChangedWhileUsed(fresh));

        // After an apply or a load the table is the reference again.
        r.programs.SetProgramExercises(used, slotsOf({"3"}));
        // The apply makes the written slots the new reference for used and fresh.
        r.programs.ApplyPrograms();
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(used));
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(fresh));
        r.programs.SetProgramExercises(used, slotsOf({"2"}));
        // Loading drops the unapplied change to slot 2 and brings back the stored 3.
        r.programs.LoadPrograms();
        QVERIFY(!r.programs.ExercisesChangedWhileUsed(used));
        QCOMPARE(textsOf(r.programs.GetProgramExercises(used)), QStringList{"3"});

        // No workout follows unused, so it can be deleted and the delete reaches the table.
        r.programs.DeleteProgram(unused);
        r.programs.ApplyPrograms();
        QCOMPARE(programRow(db, unused), QString());
    }

    // QtTest calls this after every test function, including setDatabaseTestsTheConnection below,
    // so the shared diary lives until all programSlotChecks rows are done.
    void cleanupTestCase() { m_slotDiary.reset(); }

    void setDatabaseTestsTheConnection()
    {
        TTestDiary diary;
        auto &db = diary.Connection();
        // The connection is closed before it is handed to a register.
        db.Close();
        TExercisePrograms programs;
        programs.AddProgram(QStringLiteral("P"), QString());
        // SetDatabase drops the program added before and leaves the connection closed, so id 1 is
        // unknown afterwards.
        programs.SetDatabase(&db);
        QVERIFY(!db.Connected());
        QCOMPARE(programError([&] { programs.GetProgramName(1); }), QStringLiteral("ExerciseProgram 01"));

        TDbConnection missing(QStringLiteral("tst_Exercises-missing"));
        missing.SetDatabaseName(diary.Folder() + QStringLiteral("Corvale4.gdb"));
        // The diary's parameters are copied, so the new connection differs only in its name and
        // file.
        missing.Params() = db.Params();
        // SetDatabase raises EDbClientError for this connection.
        QVERIFY_THROWS_EXCEPTION(EDbClientError, programs.SetDatabase(&missing));

        TExercises exercises;
        exercises.AddExercise(QStringLiteral("A"));
        // A null database is accepted and also drops the exercise added before.
        exercises.SetDatabase(nullptr);
        QVERIFY(!exercises.ExerciseExists(1));
        // Loading without a database raises EDbMiscError.
        QVERIFY_THROWS_EXCEPTION(EDbMiscError, exercises.LoadExercises());
    }

private:
    // Made by the first programSlotChecks row and released in cleanupTestCase.
    std::unique_ptr<TTestDiary> m_slotDiary;
};

// Runs the slots without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_Exercises)
#include "tst_Exercises.moc"
