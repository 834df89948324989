// The lists of a diary on a server, changed on two computers at once: each
// saves what it changed, row by row, and leaves the other's changes; rows
// added on both get numbers of their own.

#include "TestServer.h"

#include "analysis/Goals.h"
#include "columns/ColumnSettings.h"
#include "columns/ExerciseColumnSettings.h"
#include "foundation/DbClient.h"
#include "foundation/IntegerList.h"
#include "model/ActivityName.h"
#include "reference/Exercises.h"
#include "reference/Pulses.h"

#include <QtTest>

#include <memory>

namespace
{
// A program on one computer: its own connection to the server's diary.
class TComputer
{
public:
    // Each computer opens its own named connection to the same diary path, logged in as SYSDBA,
    // and is open from construction on; TwoComputers gives the two computers different names in
    // each slot, such as "laptop1" and "desktop1".
    TComputer(const QString &path, const QString &name) : m_connection(name)
    {
        m_connection.SetDatabaseName(path);
        m_connection.Params() = {QStringLiteral("USER_NAME=SYSDBA"),
                                 QStringLiteral("PASSWORD=") + TTestServer::SysdbaPassword()};
        m_connection.Open();
    }

    TDbConnection &Db() { return m_connection; }

    // A one-off statement through a fresh query on this computer's connection; the tests use it to
    // seed rows before the classes under test load them.
    void Execute(const QString &statement)
    {
        TDbQuery query(m_connection);
        query.Add(statement);
        query.ExecSQL();
    }

    // The rows of a select, each its fields joined by "|".
    QStringList Rows(const QString &statement)
    {
        QStringList rows;
        TDbQuery query(m_connection);
        query.Add(statement);
        // Each field is trimmed, so padded columns compare as plain text: the row Nytt, 1 becomes
        // "Nytt|1", and an empty field still leaves its separator, as in "Armar|".
        for (query.Open(); !query.Eof(); query.Next()) {
            QStringList fields;
            for (int i = 0; i < query.FieldCount(); ++i)
                fields.append(query.FieldAsText(i).trimmed());
            rows.append(fields.join(QLatin1Char('|')));
        }
        return rows;
    }

private:
    TDbConnection m_connection;
};
} // namespace

// Every slot but initTestCase makes a fresh diary through TwoComputers, so no test sees rows
// another test wrote.
class TestServerLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void activityNames();
    void columnSettings();
    void exerciseColumns();
    void exercisesAndPrograms();
    void pulses();
    void goals();

private:
    // A new diary on the server, seen from two computers.
    void TwoComputers();

    TTestServer m_server;
    // Counts the diaries made so far; it is raised before each use, so the first test's diary
    // takes slot 1.
    int m_slot = 0;
    std::unique_ptr<TComputer> m_laptop, m_desktop;
};

void TestServerLists::initTestCase()
{
    // One server for all the tests; each test makes its own diary on it.
    m_server.Start();
}

void TestServerLists::TwoComputers()
{
    // The old connections close before the next diary is made; reassigning the pointers alone
    // would open the new connections before the old ones are destroyed.
    m_desktop.reset();
    m_laptop.reset();
    const QString path = m_server.CreateDiary(++m_slot);
    m_laptop = std::make_unique<TComputer>(path, QStringLiteral("laptop%1").arg(m_slot));
    m_desktop = std::make_unique<TComputer>(path, QStringLiteral("desktop%1").arg(m_slot));
}

void TestServerLists::activityNames()
{
    TwoComputers();
    TActivityNames laptop, desktop;
    laptop.SetDatabase(&m_laptop->Db());
    laptop.Open();
    desktop.SetDatabase(&m_desktop->Db());
    desktop.Open();

    // Both objects opened before either writes, so each holds the same starting list; `names` is
    // then refilled from the desktop's own copy, which still has the old name at index 0 and must
    // not undo the laptop's change.
    QStringList names;
    laptop.GetNames(&names);
    names[0] = QStringLiteral("Jogging");
    laptop.SetNames(&names);
    desktop.GetNames(&names);
    names[1] = QStringLiteral("Skidor");
    desktop.SetNames(&names);
    QStringList codes;
    desktop.GetSummaryCodes(&codes);
    codes.removeAll(QStringLiteral("SWI"));
    desktop.SetSummaryCodes(&codes);

    // A third object, opened after both saves, reads what the diary holds now.
    TActivityNames read;
    read.SetDatabase(&m_laptop->Db());
    read.Open();
    QCOMPARE(read.NameOfCode(QStringLiteral("RUN")), QStringLiteral("Jogging"));
    QCOMPARE(read.NameOfCode(QStringLiteral("SKI")), QStringLiteral("Skidor"));
    QVERIFY(!read.IsSummaryCode(QStringLiteral("SWI")));
    QVERIFY(read.IsSummaryCode(QStringLiteral("RUN")));
    // A type of a later program's stays as that program wrote it.
    m_desktop->Execute(QStringLiteral("insert into ActivityNames (ActivityShortName, ActivityName, SummarySelected) "
                                      "values ('NEW', 'Nytt', 1)"));
    // The row 'NEW' was written after the laptop opened; saving the laptop's list must leave that
    // row as it was.
    names[2] = QStringLiteral("Styrka");
    laptop.SetNames(&names);
    QCOMPARE(m_desktop->Rows(QStringLiteral("select ActivityName, SummarySelected from ActivityNames "
                                            "where ActivityShortName = 'NEW'")),
             QStringList{QStringLiteral("Nytt|1")});
}

void TestServerLists::columnSettings()
{
    TwoComputers();
    // One setting with id 1 exists before both computers load, so both know it and the laptop can
    // update it.
    m_laptop->Execute(QStringLiteral("insert into ColumnSettingNames (ColumnId, ColumnSettingName) values (1, 'Styrka')"));
    m_laptop->Execute(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values (1, 'cDate')"));
    TColumnSettings laptop, desktop;
    laptop.SetDatabase(&m_laptop->Db());
    laptop.LoadFromDb();
    desktop.SetDatabase(&m_desktop->Db());
    desktop.LoadFromDb();

    // Each side takes a new id from its own load; the three names expected below show that the
    // desktop's save kept the laptop's new setting.
    laptop.Add(laptop.NewId(), QStringLiteral("Löpning"), {TColumnKind::cDate, TColumnKind::cAct});
    laptop.Update(1, QStringLiteral("Gym"), {TColumnKind::cDate, TColumnKind::cWeight});
    laptop.SaveToDb();
    desktop.Add(desktop.NewId(), QStringLiteral("Golf"), {TColumnKind::cDate, TColumnKind::cHCP});
    desktop.SaveToDb();

    QCOMPARE(m_desktop->Rows(QStringLiteral("select n.ColumnSettingName, count(*) from ColumnSettingNames n "
                                            "join ColumnSettings s on s.ColumnId = n.ColumnId "
                                            "group by n.ColumnSettingName order by 1")),
             QStringList({"Golf|3", "Gym|3", "Löpning|3"}));

    // A setting deleted on one computer goes; the other's stay.
    TColumnSettings read;
    read.SetDatabase(&m_desktop->Db());
    read.LoadFromDb();
    // Stays -1 if no setting is named "Golf"; the id is looked up by name through a fresh load
    // because the desktop's new id was not kept.
    qint32 golf = -1;
    for (qint32 id : read.GetIds()) {
        if (read.Get(id).Name == QLatin1String("Golf"))
            golf = id;
    }
    // The laptop saves after the desktop's delete: its save must neither bring Golf back nor drop
    // the desktop's change, and leaves only Gym2 and Löpning.
    laptop.Update(1, QStringLiteral("Gym2"), {TColumnKind::cDate});
    read.Delete(golf);
    read.SaveToDb();
    laptop.SaveToDb();
    QCOMPARE(m_desktop->Rows(QStringLiteral("select ColumnSettingName from ColumnSettingNames order by 1")),
             QStringList({"Gym2", "Löpning"}));
    QCOMPARE(m_desktop->Rows(QStringLiteral("select count(*) from ColumnSettings where ColumnId = %1").arg(golf)),
             QStringList{QStringLiteral("0")});
}

void TestServerLists::exerciseColumns()
{
    TwoComputers();
    for (const char *row : {"(1, 'Bänkpress')", "(2, 'Knäböj')", "(3, 'Marklyft')"})
        m_laptop->Execute(QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values ") + QLatin1String(row));
    m_laptop->Execute(QStringLiteral("insert into ExerciseColumns (ExerciseNr, ExerciseId) values (1, 1)"));
    TExercises laptopExercises, desktopExercises;
    laptopExercises.SetDatabase(&m_laptop->Db());
    laptopExercises.LoadExercises();
    desktopExercises.SetDatabase(&m_desktop->Db());
    desktopExercises.LoadExercises();
    TExerciseColumnSettings laptop, desktop;
    laptop.SetDatabase(&m_laptop->Db());
    laptop.SetExercises(&laptopExercises);
    laptop.LoadFromDb();
    desktop.SetDatabase(&m_desktop->Db());
    desktop.SetExercises(&desktopExercises);
    desktop.LoadFromDb();

    // Every column starts empty; index 0 is ExerciseNr 1, as the expected rows show.
    QList<qint32> columns(ExerciseColumnCount, TExerciseColumnSettings::NoExercise);
    columns[0] = 1;
    columns[1] = 2;
    laptop.SetList(&columns);
    laptop.SaveToDb();
    // The desktop's own load also had ExerciseNr 2 empty, so this empty value is no change and the
    // laptop's 2|2 survives next to the desktop's 3|3.
    columns[1] = TExerciseColumnSettings::NoExercise;
    columns[2] = 3;
    desktop.SetList(&columns);
    desktop.SaveToDb();
    QCOMPARE(m_laptop->Rows(QStringLiteral("select ExerciseNr, ExerciseId from ExerciseColumns order by 1")),
             QStringList({"1|1", "2|2", "3|3"}));
}

void TestServerLists::exercisesAndPrograms()
{
    TwoComputers();
    for (const char *row : {"(1, 'Bänkpress')", "(2, 'Knäböj')"})
        m_laptop->Execute(QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values ") + QLatin1String(row));
    for (const char *row : {"(1, 'Bas', 1)", "(2, 'Ben', 2)"})
        m_laptop->Execute(QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName, Exercise1) values ")
                          + QLatin1String(row));
    TExercises laptop, desktop;
    TExercisePrograms laptopPrograms, desktopPrograms;
    // Each computer's exercises and programs point at each other before loading, and exercises
    // load before programs.
    for (auto [exercises, programs, computer] : {std::tuple{&laptop, &laptopPrograms, m_laptop.get()},
                                                 std::tuple{&desktop, &desktopPrograms, m_desktop.get()}}) {
        exercises->SetDatabase(&computer->Db());
        programs->SetDatabase(&computer->Db());
        exercises->SetExercisePrograms(programs);
        programs->SetExercises(exercises);
        exercises->LoadExercises();
        programs->LoadPrograms();
    }

    // Each side renames or comments a different seeded row and adds one new row, so the checks
    // below see both computers' edits together.
    laptop.RenameExercise(1, QStringLiteral("Bänk"));
    const qint32 rowing = laptop.AddExercise(QStringLiteral("Rodd"));
    laptop.ApplyExercises();
    laptopPrograms.RenameProgram(1, QStringLiteral("Bas 2"));
    const qint32 arms = laptopPrograms.AddProgram(QStringLiteral("Armar"), QString());
    laptopPrograms.ApplyPrograms();
    desktop.RenameExercise(2, QStringLiteral("Böj"));
    const qint32 pulls = desktop.AddExercise(QStringLiteral("Chins"));
    desktop.ApplyExercises();
    desktopPrograms.SetProgramComment(2, QStringLiteral("Tung dag"));
    const qint32 core = desktopPrograms.AddProgram(QStringLiteral("Bål"), QString());
    desktopPrograms.ApplyPrograms();

    // New rows from the two computers must not share an id even though both loaded the same table.
    QVERIFY(rowing != pulls);
    QVERIFY(arms != core);
    QCOMPARE(m_laptop->Rows(QStringLiteral("select ExerciseName from Exercises order by 1")),
             QStringList({"Bänk", "Böj", "Chins", "Rodd"}));
    // An empty comment shows as nothing after "|"; "Ben" keeps the desktop's comment while "Bas"
    // takes the laptop's new name.
    QCOMPARE(m_laptop->Rows(QStringLiteral("select ExProgName, ExComment from ExercisePrograms order by 1")),
             QStringList({"Armar|", "Bas 2|", "Ben|Tung dag", "Bål|"}));
}

void TestServerLists::pulses()
{
    TwoComputers();
    for (const char *row : {"(1, 100, 120)", "(2, 120, 140)"})
        m_laptop->Execute(QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values ") + QLatin1String(row));
    TPulses laptop, desktop;
    laptop.SetDatabase(&m_laptop->Db());
    laptop.LoadPulses();
    desktop.SetDatabase(&m_desktop->Db());
    desktop.LoadPulses();

    // The laptop changes row 1 and the desktop row 2; ordered by PulseLow, the four rows come out
    // as 60, 90, 120 and 160.
    laptop.SetPulse(1, 90, 120);
    const qint32 high = laptop.AddPulse(160, 180);
    laptop.ApplyPulses();
    desktop.SetPulse(2, 120, 150);
    const qint32 low = desktop.AddPulse(60, 90);
    desktop.ApplyPulses();

    QVERIFY(high != low);
    QCOMPARE(m_laptop->Rows(QStringLiteral("select PulseLow, PulseHigh from Pulse order by 1")),
             QStringList({"60|90", "90|120", "120|150", "160|180"}));
}

void TestServerLists::goals()
{
    TwoComputers();
    // Each seed string loses its closing parenthesis and gets the last four values appended, so
    // "(1, 'Mila', 'RUN', 0, 10" becomes a full row of nine values for the nine columns named.
    for (const char *row : {"(1, 'Mila', 'RUN', 0, 10)", "(2, 'Vikt', 'BLO', 2, 70)"})
        m_laptop->Execute(QStringLiteral("insert into Goal (GoalNr, GoalName, ActivityShortName, GoalType, GoalAmount, "
                                         "GoalAmountType, GoalFromDate, GoalToDate, GoalComment) values ")
                          + QString::fromUtf8(row).chopped(1) + QStringLiteral(", 0, '2026-01-01', '2026-12-31', 'x')"));
    TGoals laptop, desktop;
    laptop.SetDatabase(&m_laptop->Db());
    laptop.LoadGoals();
    desktop.SetDatabase(&m_desktop->Db());
    desktop.LoadGoals();

    // Both loaded before either renamed; each rename touches only its own goal, so both survive
    // the other's apply.
    laptop.RenameGoal(1, QStringLiteral("Två mil"));
    laptop.ApplyGoals();
    desktop.RenameGoal(2, QStringLiteral("Vikten"));
    desktop.ApplyGoals();
    QCOMPARE(m_laptop->Rows(QStringLiteral("select GoalName from Goal order by GoalNr")),
             QStringList({"Två mil", "Vikten"}));
    // New goals get numbers of their own, each above the table's.
    const qint32 first = laptop.AddGoal(QStringLiteral("Ny"), 0);
    const qint32 second = desktop.AddGoal(QStringLiteral("Ny"), 1);
    QVERIFY(first > 2);
    QVERIFY(second > 2);
    QVERIFY(first != second);
}

// Qt Test runs the private slots in the order they are declared, without a GUI; initTestCase runs
// first and starts the server.
QTEST_GUILESS_MAIN(TestServerLists)
#include "tst_ServerLists.moc"
