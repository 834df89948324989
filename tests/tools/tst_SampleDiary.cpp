// The sample diary generator against real diaries: every entry it writes
// loads back through the activities collection, the rows follow the diary's
// storage conventions, the same seed gives the same diary, and a diary that
// already holds entries is left alone.

#include "DiaryDatabase.h"
#include "SampleDiary.h"
#include "TestDiary.h"

#include "foundation/SettingsFiles.h"
#include "model/ActFactory.h"
#include "model/Activities.h"
#include "model/ActivityClasses.h"
#include "model/ActivityName.h"
#include "model/ClasshieTypes.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace
{
// The last day of every diary that options() builds; the rule "dates within the three years"
// counts back three years from it, so the two must change together.
const QDate sampleEnd(2023, 12, 31);

// Only Entries, Years and Seed differ between the tests. Force keeps the value the type gives it,
// and leavesADiaryWithEntriesAlone sets it by hand.
TSampleDiaryOptions options(int entries, int years, quint64 seed)
{
    TSampleDiaryOptions result;
    result.Entries = entries;
    result.Years = years;
    result.Seed = seed;
    result.End = sampleEnd;
    return result;
}

// Returns the first column of the first row as an int, or -1 when the statement yields no row. A
// count(*) always yields one row, so for counts -1 never comes back.
int scalar(TDbConnection &database, const QString &statement)
{
    TDbQuery query(database);
    query.Add(statement);
    query.Open();
    TDbQueryCloser closer(query);
    return query.Eof() ? -1 : int(query.FieldAsInteger(0));
}

// Every row of every table of the diary as text, the rows of a table sorted,
// so that two diaries compare whatever order the engine returns rows in.
QStringList dump(TDbConnection &database)
{
    // The table names are gathered, and that query is closed, before any table is read, so the two
    // reads never overlap.
    QStringList tables;
    {
        TDbQuery query(database);
        // Every diary has an identity of its own: it is no content.
        query.Add(QStringLiteral("select rdb$relation_name from rdb$relations where rdb$system_flag = 0 "
                                 "and rdb$relation_name <> 'DIARYIDENTITY' order by 1"));
        query.Open();
        for (; !query.Eof(); query.Next())
            tables.append(query.FieldAsText(0).trimmed());
        query.Close();
    }
    QStringList lines;
    for (const QString &table : tables) {
        TDbQuery query(database);
        // The table name is pasted into the statement as text. It comes only from the catalogue
        // query above, never from test data.
        query.Add(QStringLiteral("select * from ") + table);
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next()) {
            QStringList fields;
            for (int i = 0; i < query.FieldCount(); ++i)
                fields.append(query.FieldIsNull(i) ? QStringLiteral("<null>") : query.FieldAsText(i));
            rows.append(fields.join(QLatin1Char('|')));
        }
        query.Close();
        // Rows are sorted within each table only. Tables keep the catalogue's name order, so a row
        // can never move from one table to another between two dumps.
        rows.sort();
        // A header such as "== Pulse (5)" starts each table, so two diaries whose rows differ only
        // in where a table ends still compare unequal.
        lines.append(QStringLiteral("== %1 (%2)").arg(table).arg(rows.size()));
        lines.append(rows);
    }
    return lines;
}

// The program's view of a diary: names and classes registered, the
// registers loaded, a collection wired to it as the application object does.
struct TProgramView
{
    // Display names and codes of the activity types; opened first, because every step below reads
    // it.
    TActivityNames names;
    // Filled in the constructor with one class per code, so that loading a session can build the
    // right kind of activity.
    TActivityFactory factory;
    TPulses pulses;
    TExercises exercises;
    TExercisePrograms programs;
    TActivities activities;
    // Every display name. The tests pass it to Search to look through every type at once.
    QStringList displayNames;

    // The order matters: names open before the factory is filled, the two exercise registers are
    // linked to each other before they get the database and load, and the collection is wired last
    // to everything loaded before it.
    explicit TProgramView(TDbConnection &database)
    {
        names.SetDatabase(&database);
        names.Open();
        QStringList codes;
        names.GetCodes(&codes);
        for (const QString &code : codes)
            factory.Register(names.NameOfCode(code), ActivityClassOfCode(code));
        names.GetNames(&displayNames);
        pulses.SetDatabase(&database);
        pulses.LoadPulses();
        exercises.SetExercisePrograms(&programs);
        programs.SetExercises(&exercises);
        exercises.SetDatabase(&database);
        programs.SetDatabase(&database);
        exercises.LoadExercises();
        programs.LoadPrograms();
        activities.SetActivityNames(&names);
        activities.SetFactory(&factory);
        activities.SetPulses(&pulses);
        activities.SetExercisePrograms(&programs);
        activities.SetDatabase(&database);
    }
};

// exitCode stays -1 when the tool timed out or crashed, so it never mixes with the tool's own
// codes, such as 3 for a refusal.
struct TToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The default diary credentials, read as Latin-1; password() does the same for the password.
QString user()
{
    return QString::fromLatin1(DiaryDatabase::DefaultUser);
}

QString password()
{
    return QString::fromLatin1(DiaryDatabase::DefaultPassword);
}

// A file that cannot be opened reads as empty. The byte snapshots check that they are not empty,
// so a missing diary can never pass as unchanged.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A number read through a connection of its own, closed again.
int scalarIn(const QString &path, const QString &statement)
{
    // Each call opens its connection under a fresh name, "sample-check-1", then "-2" and so on, so
    // two calls never share a connection name.
    static int serial = 0;
    TDbConnection database(QStringLiteral("sample-check-%1").arg(++serial));
    database.SetDatabaseName(path);
    database.Params() = {QStringLiteral("USER_NAME=") + user(), QStringLiteral("PASSWORD=") + password()};
    database.Open();
    return scalar(database, statement);
}

// Waits up to 300000 ms, five minutes, for the tool. Its output is read only once it has finished.
TToolRun runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TERNVALL_SAMPLE_TOOL), arguments);
    TToolRun run;
    // A timeout or crash returns the run as it was made: exit code -1, both texts empty.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}
}

// Every test except initTestCase builds its own diaries. Only m_diary is shared, and the tests
// only read it.
class tst_SampleDiary : public QObject
{
    Q_OBJECT

private:
    // 300 entries over three years, made once and only read by the tests.
    std::unique_ptr<TTestDiary> m_diary;

private slots:
    void initTestCase()
    {
        m_diary = std::make_unique<TTestDiary>();
        int reported = 0;
        // The callback gets the stored count and the total; total must be 300 on every report.
        // reported keeps the last stored value, so it reaches 300 only if the last report came
        // after the last entry.
        SampleDiary::Fill(m_diary->Connection(), options(300, 3, 5), [&reported](int stored, int total) {
            QCOMPARE(total, 300);
            reported = stored;
        });
        QCOMPARE(reported, 300);
    }

    void everyTypeIsThere()
    {
        QCOMPARE(scalar(m_diary->Connection(), QStringLiteral("select count(*) from TrainingSession")), 300);
        QStringList codes;
        TDbQuery query(m_diary->Connection());
        query.Add(QStringLiteral("select distinct SessionActivity from TrainingSession order by 1"));
        query.Open();
        for (; !query.Eof(); query.Next())
            codes.append(query.FieldAsText(0).trimmed());
        query.Close();
        // Both lists are sorted, so equality means every default code has at least one session and
        // no other code appears.
        QStringList expected = TActivityNames::DefaultCodes();
        expected.sort();
        QCOMPARE(codes, expected);
    }

    // What the program does with a diary: search every type, then complete
    // each entry found from the diary. The lap marks read back must pass the
    // checks of a new entry again.
    void everyEntryLoadsBack()
    {
        TProgramView view(m_diary->Connection());
        QList<int> numbers;
        // Empty search parameters and an empty third argument leave the search unrestricted across
        // every type in displayNames, so every stored session must come back: 300.
        view.activities.Search(view.displayNames, TSearchParams(), {}, numbers);
        QCOMPARE(numbers.size(), 300);
        QStringList failures;
        int withLaps = 0, bound = 0;
        for (int number : std::as_const(numbers)) {
            try {
                // Load completes the entry from the diary, and Find then returns that completed
                // object; its state must be Stored.
                view.activities.Load(number);
                TActivity *activity = view.activities.Find(number);
                QCOMPARE(activity->GetState(), TActivity::TState::Stored);
                // Only time-and-distance activities carry lap marks and a course, so other types
                // count as loaded and nothing more.
                if (auto *timed = dynamic_cast<TTimeDistanceActivity *>(activity)) {
                    QStringList times, distances;
                    // GetLaps returns the number of marks. Passing them back through SetLaps
                    // applies the checks of a new entry, so a stored mark that breaks them throws
                    // and is recorded below.
                    if (timed->GetLaps(&times, &distances) > 0) {
                        timed->SetLaps(&times, &distances);
                        ++withLaps;
                    }
                    if (!timed->GetCourseNr().isEmpty())
                        ++bound;
                }
            } catch (const std::exception &e) {
                failures.append(QStringLiteral("%1: %2").arg(number).arg(QString::fromUtf8(e.what())));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // Both counts must be above zero. This proves the lap round trip and the course binding
        // above actually ran on some sessions.
        QVERIFY(withLaps > 0);
        QVERIFY(bound > 0);
    }

    // Statements that count rows breaking a rule of the diary; each must find
    // none.
    void followsTheDiarysRules_data()
    {
        // Each statement counts the rows that break one rule; followsTheDiarysRules requires zero.
        QTest::addColumn<QString>("statement");
        QTest::newRow("texts are a blank, never null")
            << "select count(*) from TrainingSession where SessionPlace is null or SessionComment is null";
        // -1 marks an unset value. The set values must fall in 0..13 for weather, 0..8 for wind
        // direction and 0..2 for sleep quality.
        QTest::newRow("unset enumerations are -1")
            << "select count(*) from TrainingSession where SessionWeather is null or SessionWindDir is null"
               " or SessionSleepQuality is null or SessionWeather not between -1 and 13"
               " or SessionWindDir not between -1 and 8 or SessionSleepQuality not between -1 and 2";
        // rdb$database has exactly one row, so the three subquery counts come back added up in a
        // single row.
        QTest::newRow("game performance -1..4")
            << "select (select count(*) from Floorball where Performance is null or Performance not between -1 and 4)"
               " + (select count(*) from Soccer where Performance is null or Performance not between -1 and 4)"
               " + (select count(*) from IceHockey where Performance is null or Performance not between -1 and 4)"
               " from rdb$database";
        // Each type's own table and the key column that holds the session number. Other, Golf and
        // Workout use keys of their own; every other table uses Nr.
        const struct
        {
            const char *code, *table, *key;
        } types[] = {{"RUN", "Running", "Nr"},       {"BIK", "Biking", "Nr"},        {"SKI", "Skiing", "Nr"},
                     {"SWI", "Swimming", "Nr"},      {"INL", "Inlines", "Nr"},       {"TEN", "Tennis", "Nr"},
                     {"SKA", "Skating", "Nr"},       {"SPI", "Spinning", "Nr"},      {"AER", "Aerobics", "Nr"},
                     {"DAN", "Dance", "Nr"},         {"CAR", "Cardio", "Nr"},        {"FLO", "Floorball", "Nr"},
                     {"SOC", "Soccer", "Nr"},        {"HOC", "IceHockey", "Nr"},     {"TRE", "Trekking", "Nr"},
                     {"CAN", "Canoeing", "Nr"},      {"OTH", "Other", "OtherNr"},    {"CAM", "CardioMeasure", "Nr"},
                     {"GOL", "Golf", "GolfNr"},      {"WOR", "Workout", "WoNr"}};
        for (const auto &type : types) {
            // Row names are built from the table below, such as "RUN has its row in Running". A
            // session of that type with no matching row counts against the rule.
            QTest::addRow("%s has its row in %s", type.code, type.table)
                << QStringLiteral("select count(*) from TrainingSession s where SessionActivity = '%1' and not exists"
                                  " (select 1 from %2 t where t.%3 = s.SessionNr)")
                       .arg(QLatin1String(type.code), QLatin1String(type.table), QLatin1String(type.key));
        }
        // Only these five tables have Distance and Duration, so only their marks can be checked
        // against the session.
        for (const char *table : {"Running", "Biking", "Skiing", "Swimming", "Inlines"}) {
            QTest::addRow("marks within the %s session", table)
                << QStringLiteral("select count(*) from TrainingSessionLaps l join %1 t on t.Nr = l.SessionNr"
                                  " where l.LapDistance > t.Distance or l.LapTime > t.Duration")
                       .arg(QLatin1String(table));
        }
        // Joins each mark to the next one in the same session. Marks 1, 2 and 3 give the pairs
        // (1,2) and (2,3); each later mark must be strictly greater in both distance and time.
        QTest::newRow("marks rise")
            << "select count(*) from TrainingSessionLaps a join TrainingSessionLaps b"
               " on b.SessionNr = a.SessionNr and b.LapNr = a.LapNr + 1"
               " where b.LapDistance <= a.LapDistance or b.LapTime <= a.LapTime";
        // Only sessions that have marks form a group, so a session without marks never counts
        // here.
        QTest::newRow("2 to 20 marks a session")
            << "select count(*) from (select count(*) as marks from TrainingSessionLaps group by SessionNr) x"
               " where x.marks < 2 or x.marks > 20";
        QTest::newRow("bound sessions are at their course")
            << "select count(*) from TrainingSessionCourse b join TrainingSession s on s.SessionNr = b.SessionNr"
               " join CourseDescription c on c.CourseNr = b.CourseNr"
               " where s.SessionPlace <> c.CoursePlace or s.SessionActivity <> c.CourseActivity";
        // A session bound to a course must carry exactly as many marks as the course describes.
        QTest::newRow("bound sessions have the course's marks")
            << "select count(*) from TrainingSessionCourse b where"
               " (select count(*) from TrainingSessionLaps l where l.SessionNr = b.SessionNr)"
               " <> (select count(*) from CourseDescriptionLaps c where c.CourseNr = b.CourseNr)";
        QTest::newRow("golf cards have 18 holes")
            << "select count(*) from Golf g where (select count(*) from GolfHole h where h.GolfNr = g.GolfNr) <> 18";
        QTest::newRow("pulse rows name an interval")
            << "select count(*) from TrainingSessionPulse p where not exists (select 1 from Pulse q where q.PulseId = p.PulseId)";
        QTest::newRow("pulse intervals only on time-and-distance sessions")
            << "select count(*) from TrainingSessionPulse p join TrainingSession s on s.SessionNr = p.SessionNr"
               " where s.SessionActivity not in ('RUN', 'BIK', 'SKI', 'SWI', 'INL')";
        // Shares are summed per session; a session without pulse rows forms no group and is not
        // checked.
        QTest::newRow("pulse shares add up to 100")
            << "select count(*) from (select sum(PulseValue) as total from TrainingSessionPulse group by SessionNr) x"
               " where x.total <> 100";
        QTest::newRow("workouts follow stored programs")
            << "select count(*) from WorkoutExercisePrograms w where not exists"
               " (select 1 from ExercisePrograms p where p.ExProgId = w.ExProgId)";
        // Months 4 to 10 inclusive.
        QTest::newRow("golf only in the golf season")
            << "select count(*) from TrainingSession where SessionActivity = 'GOL'"
               " and extract(month from SessionDate) not between 4 and 10";
        QTest::newRow("snow sports only in winter")
            << "select count(*) from TrainingSession where SessionActivity in ('SKI', 'DOW', 'SKA')"
               " and extract(month from SessionDate) between 5 and 10";
        // Three years back from sampleEnd, matching the Years value of 3 given in initTestCase.
        QTest::newRow("dates within the three years")
            << "select count(*) from TrainingSession where SessionDate < '2021-01-01' or SessionDate > '2023-12-31'";
        QTest::newRow("weighings carry the weight")
            << "select count(*) from TrainingSession where SessionActivity = 'BLO' and SessionWeight is null";
    }

    void followsTheDiarysRules()
    {
        QFETCH(QString, statement);
        // The data row's name says which rule failed.
        QCOMPARE(scalar(m_diary->Connection(), statement), 0);
    }

    // What a real diary has somewhere: each statement must find some rows.
    void looksLikeARealDiary_data()
    {
        QTest::addColumn<QString>("statement");
        // A single blank is how an empty text is stored, as the rule "texts are a blank, never
        // null" requires.
        QTest::newRow("empty places") << "select count(*) from TrainingSession where SessionPlace = ' '";
        // Counts the running places used more than five times; at least one must exist.
        QTest::newRow("places reused") << "select count(*) from (select SessionPlace from TrainingSession"
                                          " where SessionActivity = 'RUN' group by SessionPlace having count(*) > 5) x";
        QTest::newRow("no weight") << "select count(*) from TrainingSession where SessionWeight is null";
        QTest::newRow("no weather") << "select count(*) from TrainingSession where SessionWeather = -1";
        QTest::newRow("weather") << "select count(*) from TrainingSession where SessionWeather >= 0 and SessionTemperature is not null";
        QTest::newRow("comments") << "select count(*) from TrainingSession where SessionComment <> ' '";
        QTest::newRow("pulse intervals") << "select count(*) from TrainingSessionPulse";
        QTest::newRow("sessions on courses") << "select count(*) from TrainingSessionCourse";
        QTest::newRow("courses described") << "select count(*) from CourseDescriptionText";
        QTest::newRow("long lap series") << "select count(*) from TrainingSessionLaps where LapNr >= 10";
        QTest::newRow("golf cards") << "select count(*) from GolfHole where GolfHoleStroke is not null";
        QTest::newRow("workouts on a program") << "select count(*) from WorkoutExercisePrograms";
        QTest::newRow("workouts without one")
            << "select count(*) from Workout w where not exists (select 1 from WorkoutExercisePrograms p where p.WoNr = w.WoNr)";
        QTest::newRow("loads") << "select count(*) from Workout where WoEx1 is not null";
        QTest::newRow("body measures") << "select count(*) from CardioMeasure where Waist is not null";
    }

    void looksLikeARealDiary()
    {
        QFETCH(QString, statement);
        // Each row only needs some match; the count itself is not checked.
        QVERIFY(scalar(m_diary->Connection(), statement) > 0);
    }

    void sameSeedSameDiary()
    {
        TTestDiary first, second, other;
        // Seed 11 twice and seed 12 once, with the same size and span, so only the seed differs.
        SampleDiary::Fill(first.Connection(), options(120, 2, 11));
        SampleDiary::Fill(second.Connection(), options(120, 2, 11));
        SampleDiary::Fill(other.Connection(), options(120, 2, 12));
        const QStringList content = dump(first.Connection());
        QCOMPARE(dump(second.Connection()), content);
        // Keeps the comparison meaningful: if the seed were ignored, every diary would match and
        // the check above would prove nothing.
        QVERIFY(dump(other.Connection()) != content);
    }

    // Asked again, the generator refuses and writes nothing; with Force it
    // adds entries numbered on and reuses the registers and the sample
    // courses it finds.
    void leavesADiaryWithEntriesAlone()
    {
        TTestDiary diary;
        TDbConnection &database = diary.Connection();
        SampleDiary::Fill(database, options(40, 1, 3));
        const QStringList before = dump(database);
        // A second fill without Force, even with another seed, must throw; the dump after it must
        // match row for row, the registers included.
        QVERIFY_THROWS_EXCEPTION(ESampleDiaryNotEmpty, SampleDiary::Fill(database, options(40, 1, 4)));
        QCOMPARE(dump(database), before);

        TSampleDiaryOptions more = options(25, 1, 4);
        more.Force = true;
        SampleDiary::Fill(database, more);
        // 40 plus 25 entries gives 65, and the highest number is also 65, so the new entries are
        // numbered 41 to 65 with no gaps.
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from TrainingSession")), 65);
        QCOMPARE(scalar(database, QStringLiteral("select max(SessionNr) from TrainingSession")), 65);
        // The registers keep their counts after the first fill (5 pulses, 18 exercises, 5
        // programs, 12 courses), so Force reused them instead of adding new ones.
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from Pulse")), 5);
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from Exercises")), 18);
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from ExercisePrograms")), 5);
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from CourseDescription")), 12);
        // Bound sessions point only at the courses that already exist, and some of the new ones
        // (numbers above 40) are bound too.
        QVERIFY(scalar(database, QStringLiteral("select max(CourseNr) from TrainingSessionCourse")) <= 12);
        QVERIFY(scalar(database, QStringLiteral("select count(*) from TrainingSessionCourse where SessionNr > 40")) > 0);
        // The program finds all 65 sessions, the old ones and the added ones together.
        TProgramView view(database);
        QList<int> numbers;
        view.activities.Search(view.displayNames, TSearchParams(), {}, numbers);
        QCOMPARE(numbers.size(), 65);
    }

    // A diary file is filled through a copy beside it: while the fill runs,
    // the diary itself is untouched and locked against the program, the copy
    // has its forced writes off; a fill that fails leaves the diary byte for
    // byte as it was, and a complete one puts the copy in its place with
    // forced writes on.
    void fillsThroughACopy()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Corvale2.gdb");
        // The copy's path is taken from the diary's path alone, so it is known before any fill
        // runs.
        const QString copy = SampleDiary::FillCopyPath(path);
        DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
        // The untouched diary's bytes; every later check compares against them.
        const QByteArray before = contents(path);
        QVERIFY(!before.isEmpty());

        bool checked = false;
        const auto stopAtFive = [&](int stored, int) {
            // The first report means the fill is writing to the copy. At that moment the diary is
            // still unchanged and the copy has forced writes off.
            if (stored == 1) {
                QVERIFY(contents(path) == before);
                QVERIFY(!DiaryDatabase::ForcedWrites(copy, user(), password()));
                // The program's own connection must fail with InUse. checked becomes true only
                // then; if Open succeeds or fails for another reason, it stays false.
                TDbConnection program(QStringLiteral("sample-fill-program"));
                program.SetDatabaseName(path);
                program.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
                try {
                    program.Open();
                } catch (const EDbClientError &e) {
                    checked = e.OpenFailure() == TDbOpenFailure::InUse;
                }
            }
            // Throwing from the callback breaks off the fill after five entries. The exception
            // leaves FillFile unchanged, as the check below expects.
            if (stored == 5)
                throw EException(QStringLiteral("stopped"));
        };
        QVERIFY_THROWS_EXCEPTION(EException, SampleDiary::FillFile(path, user(), password(), options(20, 1, 9), stopAtFive));
        QVERIFY(checked);
        // A broken fill leaves the diary exactly as it was and leaves no copy behind.
        QVERIFY(contents(path) == before);
        QVERIFY(!QFileInfo::exists(copy));

        // The same options complete this time. The copy is gone, and the diary now has forced
        // writes on and holds 20 sessions.
        SampleDiary::FillFile(path, user(), password(), options(20, 1, 9));
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(DiaryDatabase::ForcedWrites(path, user(), password()));
        QCOMPARE(scalarIn(path, QStringLiteral("select count(*) from TrainingSession")), 20);

        // Asked again, it refuses and the diary stays as it is.
        const QByteArray filled = contents(path);
        // Refused because the diary now holds entries, even with the same options.
        QVERIFY_THROWS_EXCEPTION(ESampleDiaryNotEmpty, SampleDiary::FillFile(path, user(), password(), options(20, 1, 9)));
        QVERIFY(contents(path) == filled);
        QVERIFY(!QFileInfo::exists(copy));
    }

    // The command killed in the middle of a fill leaves the diary byte for
    // byte as it was, forced writes on; the next fill clears what the killed
    // one left beside it and fills the diary.
    void aKilledFillLeavesTheDiaryAsItWas_data()
    {
        QTest::addColumn<int>("signal");
        // SIGKILL cannot be caught; the other three can, and the tool may stop at its next entry.
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGTERM (kill)") << int(SIGTERM);
    }

    void aKilledFillLeavesTheDiaryAsItWas()
    {
        QFETCH(int, signal);
        TTestFolders folders;
        const QString path = folders.DataFolder() + QStringLiteral("/Corvale2.gdb");
        DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
        const QByteArray before = contents(path);

        QProcess process;
        // 5000 entries, so the fill is still running when the signal comes; no --years is given,
        // so the tool uses its own default.
        process.start(QStringLiteral(TERNVALL_SAMPLE_TOOL),
                      {QStringLiteral("--database"), path, QStringLiteral("--entries"), QStringLiteral("5000"),
                       QStringLiteral("--end"), QStringLiteral("2022-06-30")});
        QVERIFY(process.waitForStarted());
        QByteArray said;
        // Reads output until the tool reports its 1000th entry, the process ends, or 120 seconds
        // pass with nothing new.
        while (!said.contains("1000 av 5000") && process.state() == QProcess::Running && process.waitForReadyRead(120000))
            said += process.readAllStandardOutput();
        QVERIFY2(said.contains("1000 av 5000"), said.constData());
        // kill() returns 0 when the signal was sent.
        QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
        QVERIFY(process.waitForFinished(30000));
        // Killed, or stopped at the next entry after Ctrl+C, a hang-up or a
        // plain kill: the fill did not complete.
        QVERIFY(process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0);

        QVERIFY(contents(path) == before);
        // Only SIGKILL is required to leave the copy behind; after the other signals the copy is
        // not checked here.
        if (signal == SIGKILL)
            QVERIFY(QFileInfo::exists(SampleDiary::FillCopyPath(path)));
        QVERIFY(DiaryDatabase::ForcedWrites(path, user(), password()));
        // The diary still holds no sessions, read through a connection of its own.
        QCOMPARE(scalarIn(path, QStringLiteral("select count(*) from TrainingSession")), 0);

        // The next run clears the copy a killed run left, fills the diary, and removes its own
        // copy.
        const TToolRun again = runTool({QStringLiteral("--database"), path, QStringLiteral("--entries"), QStringLiteral("30")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY(!QFileInfo::exists(SampleDiary::FillCopyPath(path)));
        QVERIFY(DiaryDatabase::ForcedWrites(path, user(), password()));
        QCOMPARE(scalarIn(path, QStringLiteral("select count(*) from TrainingSession")), 30);
    }

    void refusesOptionsOutOfRange_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("years");
        // Zero entries or zero years must be refused.
        QTest::newRow("no entries") << 0 << 3;
        QTest::newRow("no years") << 10 << 0;
    }

    void refusesOptionsOutOfRange()
    {
        QFETCH(int, entries);
        QFETCH(int, years);
        TTestDiary diary;
        QVERIFY_THROWS_EXCEPTION(EException, SampleDiary::Fill(diary.Connection(), options(entries, years, 1)));
        // Pulse and CourseDescription stay empty, so the options are refused before any register
        // is written.
        QCOMPARE(scalar(diary.Connection(), QStringLiteral("select count(*) from Pulse")), 0);
        QCOMPARE(scalar(diary.Connection(), QStringLiteral("select count(*) from CourseDescription")), 0);
    }

    // The command fills the slot's diary in the recorded folder, but never
    // makes a diary and never fills one twice.
    void toolFillsOnlyAnExistingEmptyDiary()
    {
        TTestFolders folders;
        const QString missing = folders.DataFolder() + QStringLiteral("/Corvale3.gdb");
        // A diary file that does not exist gives exit code 3 and a message on standard error; the
        // tool does not create the file.
        const TToolRun none = runTool({QStringLiteral("--database"), missing, QStringLiteral("--entries"), QStringLiteral("10")});
        QCOMPARE(none.exitCode, 3);
        QVERIFY2(none.err.contains(QStringLiteral("finns inte")), qPrintable(none.err));
        QVERIFY(!QFileInfo::exists(missing));

        const QString path = folders.DataFolder() + QStringLiteral("/Corvale2.gdb");
        DiaryDatabase::Create(path, QStringLiteral(TERNVALL_SCHEMA_FILE));
        // --slot 2 selects the diary Corvale2.gdb in the test's data folder, the one made just
        // above.
        const QStringList arguments{QStringLiteral("--slot"), QStringLiteral("2"), QStringLiteral("--entries"),
                                    QStringLiteral("30"), QStringLiteral("--years"), QStringLiteral("2"),
                                    QStringLiteral("--end"), QStringLiteral("2022-06-30")};
        const TToolRun filled = runTool(arguments);
        QVERIFY2(filled.exitCode == 0, qPrintable(filled.err));
        // A second run with the same arguments gives exit code 3 with its refusal message, because
        // the diary already holds entries.
        const TToolRun again = runTool(arguments);
        QCOMPARE(again.exitCode, 3);
        QVERIFY2(again.err.contains(QStringLiteral("lämnas orörd")), qPrintable(again.err));

        TDbConnection database(QStringLiteral("sample-tool-check"));
        database.SetDatabaseName(path);
        database.Params() = {QStringLiteral("USER_NAME=SYSDBA"), QStringLiteral("PASSWORD=hollyfern")};
        database.Open();
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from TrainingSession")), 30);
        // 30 sessions, none dated after the --end given to the tool.
        QCOMPARE(scalar(database, QStringLiteral("select count(*) from TrainingSession where SessionDate > '2022-06-30'")), 0);
    }
};

// A test main that builds no GUI application; these tests need only the database and the tool.
QTEST_GUILESS_MAIN(tst_SampleDiary)
#include "tst_SampleDiary.moc"
