/*
 * Stores, reads and searches workout entries. Each entry is a fixed array of exercise slots: the
 * first WorkoutProgramSlots slots map to the numbered WoEx/WoRep load and reps columns, and the
 * following WorkoutFreeSlots slots have their own name, load and reps columns, plus an optional
 * exercise program kept in a separate WorkoutExercisePrograms row. The Add* methods write SQL and
 * bind values into the shared Query() buffer, and the Load* methods read rows back into
 * m_exercises, m_program and the comment. SetExercises normalizes every slot and clears the
 * program, so any SetProgram call must come after it. ProgramRecords and FreeRecords scan stored
 * slots for strength records and filter their reps through RepsAtLeast.
 */
#include "model/ClasshieWorkout.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"
#include "reference/Exercises.h"

using namespace DbMisc;

namespace
{
using Str = TTulloUtilString;
using Num = TTulloUtilNumeric;

// Separator passed to AddValue and AddSetClause between columns; the last column of each statement
// gets ")" or " " instead.
const QString comma = QStringLiteral(",");

// The Workout table has room for 22 program exercises; the program uses 15
// and always writes the others empty.
constexpr int storedPairs = 22;

// The names are made once: the list reads them for every row, and a name
// that is the same string object each time is found at once.
QString loadColumn(int k)
{
    // Built on the first call only; indexes 0..32 each hold "WoEx" plus the index, so index k is
    // the column for slot k.
    static const QStringList names = [] {
        QStringList list;
        for (int n = 0; n <= 32; ++n)
            list.append(QStringLiteral("WoEx%1").arg(n));
        return list;
    }();
    // An index outside the cached range still gets a correctly formed name, built fresh on each
    // call.
    return k >= 0 && k < names.size() ? names.at(k) : QStringLiteral("WoEx%1").arg(k);
}

QString repsColumn(int k)
{
    // Reps column names are not cached and are built on every call.
    return QStringLiteral("WoRep%1").arg(k);
}

// Closes a query when a reading loop ends, also by an exception.
bool noProgram(const QString &program)
{
    // True for an empty or blank text and for "-1", so both count as "no program" and
    // AddInsertProgram writes no row for them.
    const QString trimmed = program.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("-1");
}
} // namespace

// Passes the code "WOR" and the table name "Workout" to SetCode.
TWorkout::TWorkout()
{
    SetCode(QStringLiteral("WOR"), QStringLiteral("Workout"));
}

// ---------------------------------------------------------------------------
// Values

QString TWorkout::NormalizeReps(const QString &text)
{
    // Example: with the spaces gone, "x10" becomes "1x10", "3x" becomes "3x1", and a bare "x"
    // becomes empty.
    QString reps = Str::RemoveChars(text.trimmed(), QStringLiteral(" "), false);
    if (reps == QLatin1String("x"))
        return QString();
    if (reps.startsWith(QLatin1Char('x')))
        reps.prepend(QLatin1Char('1'));
    if (reps.endsWith(QLatin1Char('x')))
        reps.append(QLatin1Char('1'));
    return reps;
}

void TWorkout::SetExercises(const TWorkoutExercises &given)
{
    // Starts from a default array, and the loop copies every slot into it from the given array of
    // the same type.
    TWorkoutExercises exercises;
    for (std::size_t i = 0; i < exercises.size(); ++i) {
        exercises[i].Name = given[i].Name;
        exercises[i].Reps = NormalizeReps(given[i].Reps);
        const QString load = NormalizeDecimal(given[i].Load);
        // Normalizes the load, and a zero load of "0.0" is kept as empty so it is not stored as a
        // weight.
        exercises[i].Load = load == QLatin1String("0.0") ? QString() : load;
    }
    m_exercises = exercises;
    // Any program is dropped here, so callers that set exercises and a program must call
    // SetProgram afterwards.
    m_program.clear();
}

// An empty or blank text only stores the text. Otherwise the text must parse as a number that the
// programs register knows, or an EActivityError is thrown and neither the slots nor m_program
// change.
void TWorkout::SetProgram(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        // Without a programs register the number cannot be checked.
        if (!m_programs)
            throw EActivityError(QStringLiteral("Classhie 07"));
        int count = 0;
        try {
            count = m_programs->ExerciseCountOfProgram(Num::StrToInt(trimmed));
        } catch (const EExerciseProgram &) {
            throw EActivityError(QStringLiteral("Classhie 06"));
        } catch (const EConvertError &) {
            throw EActivityError(QStringLiteral("Classhie 06"));
        }
        // Example: if WorkoutProgramSlots is 15 and the program has 10 exercises, slots 10..14 are
        // emptied, because a program leaves its unused slots blank.
        for (int i = count; i < WorkoutProgramSlots; ++i)
            m_exercises[std::size_t(i)] = TWorkoutExercise{QString(), QString(), QString()};
    }
    // Keeps the untrimmed text; noProgram and the database bind trim or convert it later.
    m_program = text;
}

// Reads "setsXreps": the text before the first 'x', or before 'X' when there is no 'x', is the
// sets, and the text after it is the reps. Example: "3x10" with minSets 3 and minReps 8 returns
// true; "10", "x" and "3x" return false.
bool TWorkout::RepsAtLeast(const QString &reps, int minSets, int minReps)
{
    // With no minimum at all, every text passes, even an empty one.
    if (minSets == 0 && minReps == 0)
        return true;
    const QString text = reps.trimmed();
    if (text.isEmpty() || text == QLatin1String("x"))
        return false;
    qsizetype at = text.indexOf(QLatin1Char('x'));
    if (at < 0)
        at = text.indexOf(QLatin1Char('X'));
    if (at < 0)
        return false;
    const QString sets = text.left(at).trimmed();
    const QString repetitions = text.mid(at + 1).trimmed();
    if (sets.isEmpty() || repetitions.isEmpty())
        return false;
    return Num::StrToInt(sets) >= minSets && Num::StrToInt(repetitions) >= minReps;
}

const QStringList &TWorkout::BasicExerciseNames()
{
    // One display name per program slot, in slot order. FreeRecords reads entry k-1 for slot k, so
    // the list needs at least WorkoutProgramSlots entries.
    static const QStringList names{
        QStringLiteral("Bröst1"),   QStringLiteral("Bröst2"),   QStringLiteral("Bröst3"),  QStringLiteral("Rygg"),
        QStringLiteral("Axlar1"),   QStringLiteral("Axlar2"),   QStringLiteral("Triceps1"), QStringLiteral("Triceps2"),
        QStringLiteral("Biceps1"),  QStringLiteral("Biceps2"),  QStringLiteral("Ben1"),    QStringLiteral("Ben2"),
        QStringLiteral("Ben3"),     QStringLiteral("Ben4"),     QStringLiteral("Situps"),
    };
    return names;
}

// ---------------------------------------------------------------------------
// Storage

void TWorkout::AddInsertTypeRow()
{
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("insert into Workout"));
    AddLine(query, QStringLiteral("(WoNr, "));
    // Lists all storedPairs column pairs, although only the first WorkoutProgramSlots pairs hold
    // data.
    for (int k = 1; k <= storedPairs; ++k)
        AddLine(query, loadColumn(k) + QStringLiteral(", ") + repsColumn(k) + QStringLiteral(", "));
    // Each free slot j contributes three columns (its name, load and reps), in the same order as
    // the values below.
    for (int j = 1; j <= WorkoutFreeSlots; ++j)
        AddLine(query, QStringLiteral("WoXText%1, WoXEx%1, WoXRep%1, ").arg(j));
    AddLine(query, QStringLiteral("WoComment)"));
    AddLine(query, QStringLiteral("values(:wonr,"));
    query->SetInteger(QStringLiteral("wonr"), GetSessionNr());
    for (int k = 1; k <= storedPairs; ++k) {
        const bool used = k <= WorkoutProgramSlots;
        const TWorkoutExercise empty{QString(), QString(), QString()};
        // Pairs past WorkoutProgramSlots are written from an empty slot, so those columns are
        // always stored empty.
        const TWorkoutExercise &slot = used ? m_exercises[std::size_t(k - 1)] : empty;
        AddValue(query, loadColumn(k), vkDecimal, comma, true, slot.Load);
        AddValue(query, repsColumn(k), vkText, comma, false, slot.Reps);
    }
    for (int j = 1; j <= WorkoutFreeSlots; ++j) {
        // Free slot j maps to array index WorkoutProgramSlots + j - 1, the same mapping
        // LoadTypeRow uses when reading.
        const TWorkoutExercise &slot = m_exercises[std::size_t(WorkoutProgramSlots + j - 1)];
        AddValue(query, QStringLiteral("WoXText%1").arg(j), vkText, comma, false, slot.Name);
        AddValue(query, QStringLiteral("WoXEx%1").arg(j), vkDecimal, comma, true, slot.Load);
        AddValue(query, QStringLiteral("WoXRep%1").arg(j), vkText, comma, false, slot.Reps);
    }
    // The comment closes the values list with ")" instead of a comma.
    AddValue(query, QStringLiteral("WoComment"), vkText, QStringLiteral(")"), false, GetComment());
}

void TWorkout::AddInsertProgram()
{
    // Nothing is queued when there is no program, which is how AddUpdateProgram ends up with only
    // the deletion.
    if (noProgram(m_program))
        return;
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("insert into WorkoutExercisePrograms"));
    AddLine(query, QStringLiteral("(WoNr, ExProgId)"));
    AddLine(query, QStringLiteral("values(:wonr, "));
    query->SetInteger(QStringLiteral("wonr"), GetSessionNr());
    AddValue(query, QStringLiteral("exid"), vkInteger, QStringLiteral(")"), false, m_program);
}

// Reads one entry by its session number. It throws EActivityError when no Workout row exists,
// closing the query first.
void TWorkout::LoadTypeRow()
{
    TDbQuery &query = Query();
    AddLine(&query, QStringLiteral("select * from Workout"));
    AddLine(&query, QStringLiteral("where WoNr = :wonr"));
    query.SetInteger(QStringLiteral("wonr"), GetSessionNr());
    query.Open();
    if (query.Eof()) {
        query.Close();
        throw EActivityError(QStringLiteral("Classhie 01. RowsAffected: 0"));
    }
    TWorkoutExercises read;
    for (int k = 1; k <= WorkoutProgramSlots; ++k)
        read[std::size_t(k - 1)] = TWorkoutExercise{QString(), Column(repsColumn(k), vkText), Column(loadColumn(k), vkDecimal)};
    for (int j = 1; j <= WorkoutFreeSlots; ++j) {
        read[std::size_t(WorkoutProgramSlots + j - 1)] =
            TWorkoutExercise{Column(QStringLiteral("WoXText%1").arg(j), vkText), Column(QStringLiteral("WoXRep%1").arg(j), vkText),
                             Column(QStringLiteral("WoXEx%1").arg(j), vkDecimal)};
    }
    // Read before Close, while the row is still current.
    const QString comment = Column(QStringLiteral("WoComment"), vkText);
    query.Close();
    // SetExercises clears m_program, so the program must be read after this call and not before
    // it.
    SetExercises(read);
    SetComment(comment);

    // The program is read as well, not only taken from a list row: an entry
    // loaded by its number alone would otherwise have none, and its next
    // update would delete the stored program row.
    query.Clear();
    AddLine(&query, QStringLiteral("select ExProgId from WorkoutExercisePrograms"));
    AddLine(&query, QStringLiteral("where WoNr = :wonr"));
    query.SetInteger(QStringLiteral("wonr"), GetSessionNr());
    query.Open();
    // No WorkoutExercisePrograms row means no program; m_program is set directly so SetProgram
    // does not empty any slots.
    m_program = query.Eof() ? QString() : Column(QStringLiteral("ExProgId"), vkInteger);
    query.Clear();
}

void TWorkout::AddUpdateTypeRow()
{
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("update Workout set"));
    for (int k = 1; k <= storedPairs; ++k) {
        const bool used = k <= WorkoutProgramSlots;
        const TWorkoutExercise empty{QString(), QString(), QString()};
        const TWorkoutExercise &slot = used ? m_exercises[std::size_t(k - 1)] : empty;
        // Columns past WorkoutProgramSlots are again set from an empty slot, which keeps them
        // empty on every update.
        AddSetClause(query, loadColumn(k), loadColumn(k), comma, true, slot.Load, vkDecimal);
        AddSetClause(query, repsColumn(k), repsColumn(k), comma, false, slot.Reps, vkText);
    }
    for (int j = 1; j <= WorkoutFreeSlots; ++j) {
        const TWorkoutExercise &slot = m_exercises[std::size_t(WorkoutProgramSlots + j - 1)];
        const QString text = QStringLiteral("WoXText%1").arg(j);
        const QString load = QStringLiteral("WoXEx%1").arg(j);
        const QString reps = QStringLiteral("WoXRep%1").arg(j);
        AddSetClause(query, text, text, comma, false, slot.Name, vkText);
        AddSetClause(query, load, load, comma, true, slot.Load, vkDecimal);
        AddSetClause(query, reps, reps, comma, false, slot.Reps, vkText);
    }
    // Ends the set list with " " so the where clause can follow directly.
    AddSetClause(query, QStringLiteral("WoComment"), QStringLiteral("Comment"), QStringLiteral(" "), false, GetComment(), vkText);
    AddLine(query, QStringLiteral("where WoNr = :wonr"));
    query->SetInteger(QStringLiteral("wonr"), GetSessionNr());
}

// Runs the deletion at once and clears the buffer, leaving the insert queued. When there is no
// program, only the deletion takes effect.
void TWorkout::AddUpdateProgram()
{
    AddDeleteProgram();
    // Executed here because the buffer holds a single statement at a time.
    ExecuteBuffer(false);
    Query().Clear();
    AddInsertProgram();
}

void TWorkout::AddDeleteTypeRow()
{
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("delete from Workout"));
    AddLine(query, QStringLiteral("where WoNr = :wonr"));
    query->SetInteger(QStringLiteral("wonr"), GetSessionNr());
}

void TWorkout::AddDeleteProgram()
{
    TDbQuery *query = &Query();
    AddLine(query, QStringLiteral("delete from WorkoutExercisePrograms"));
    AddLine(query, QStringLiteral("where WoNr = :wonr"));
    query->SetInteger(QStringLiteral("wonr"), GetSessionNr());
}

// ---------------------------------------------------------------------------
// Search

void TWorkout::Search(const TSearchParams &filter, QList<int> &numbers)
{
    TDbQuery *query = &Query();
    query->Clear();
    // The list columns come first, followed by the loads of the program slots and the program id,
    // which LoadListRow reads.
    AddListColumns();
    AddLine(query, QStringLiteral(", "));
    for (int k = 1; k <= WorkoutProgramSlots; ++k)
        AddLine(query, loadColumn(k) + QStringLiteral(", "));
    AddLine(query, QStringLiteral("ExProgId"));
    // The left join keeps workouts that have no program; their ExProgId column comes back as null.
    AddLine(query, QStringLiteral("from TrainingSession, Workout w left join Workoutexerciseprograms wp"));
    AddLine(query, QStringLiteral("on w.wonr = wp.wonr"));
    AddLine(query, QStringLiteral("where SessionNr = w.WoNr"));
    AddSessionFilters(filter.DateFrom, filter.DateTo, filter.WeightTo, filter.WeightFrom, filter.Comment, filter.Place);
    // A blank program id adds no condition, so every program is matched.
    if (!filter.ProgramId.trimmed().isEmpty()) {
        AddLine(query, QStringLiteral("and exprogid = :pid"));
        BindParam(query, QStringLiteral("pid"), vkInteger, false, filter.ProgramId.trimmed());
    }
    RunListQuery(numbers);
}

// Fills the row object for one list row. Only the loads of the program slots come back from the
// search, so the reps, the names and all free slots are empty.
void TWorkout::LoadListRow()
{
    TActivity::LoadListRow();
    TWorkout *row = RowAs<TWorkout>();
    TWorkoutExercises read;
    for (int k = 1; k <= WorkoutProgramSlots; ++k)
        read[std::size_t(k - 1)] = TWorkoutExercise{QString(), QString(), Column(loadColumn(k), vkDecimal)};
    for (int j = WorkoutProgramSlots; j < WorkoutProgramSlots + WorkoutFreeSlots; ++j)
        read[std::size_t(j)] = TWorkoutExercise{QString(), QString(), QString()};
    row->SetExercises(read);
    // The row object gets the same register, so it can check its program later.
    row->SetExercisePrograms(m_programs);
    const QString program = Column(QStringLiteral("ExProgId"), vkInteger);
    // A searching object without the programs register (the activities
    // collection gives it only the connection) still lists the program.
    if (m_programs)
        row->SetProgram(program);
    else
        row->m_program = program;
}

// ---------------------------------------------------------------------------
// Strength records

void TWorkout::ProgramRecords(QList<TWRecordItem> &list, const QString &exerciseName, int minReps, int minSets, qint32 programId,
                              const QString &slot)
{
    // The slot becomes part of column names: only 1..15 may.
    const int n = Num::StrToInt(slot);
    if (n < 1 || n > WorkoutProgramSlots)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(slot));
    const QString load = loadColumn(n);
    const QString reps = repsColumn(n);
    TDbQuery &query = Query();
    query.Clear();
    AddLine(&query, QStringLiteral("select SessionDate, SessionPlace, ExProgName, ") + load + QStringLiteral(", ") + reps);
    AddLine(&query, QStringLiteral("from workout w, workoutexerciseprograms wp, trainingsession t, exerciseprograms ep"));
    AddLine(&query, QStringLiteral("where w.wonr = wp.wonr and"));
    AddLine(&query, QStringLiteral("      SessionNr = w.wonr and"));
    AddLine(&query, QStringLiteral("      ep.exprogid = wp.exprogid and"));
    AddLine(&query, QStringLiteral("      wp.exprogid = :exprogid and"));
    // Skips rows where the slot was never filled: no load and empty reps.
    AddLine(&query, QStringLiteral("     (") + load + QStringLiteral(" is not null or"));
    AddLine(&query, QStringLiteral("      ") + reps + QStringLiteral(" <> '')"));
    AddLine(&query, QStringLiteral("order by SessionDate"));
    query.SetInteger(QStringLiteral("exprogid"), programId);
    query.Open();
    // Closes the query when the loop ends, also when an exception leaves it.
    TDbQueryCloser closer(query);
    for (; !query.Eof(); query.Next()) {
        const QString repsText = Column(reps, vkText);
        // Rows whose reps fall short of the minimums are left out, and the rest are appended in
        // date order.
        if (!RepsAtLeast(repsText, minSets, minReps))
            continue;
        TWRecordItem item;
        item.Date = Column(QStringLiteral("SessionDate"), vkDate);
        item.Place = Column(QStringLiteral("SessionPlace"), vkText);
        item.Program = Column(QStringLiteral("ExProgName"), vkText);
        item.Exercise = exerciseName;
        item.Weight = NormalizeDecimal(Column(load, vkDecimal));
        item.Reps = repsText;
        list.append(item);
    }
}

// One query per program slot, each over workouts that have no program. Each slot adds at most one
// item: its heaviest qualifying set, with Count holding how many sets qualified.
void TWorkout::FreeRecords(QList<TWRecordItem> &list, int minSets, int minCount, int minReps)
{
    TDbQuery &query = Query();
    for (int k = 1; k <= WorkoutProgramSlots; ++k) {
        const QString load = loadColumn(k);
        const QString reps = repsColumn(k);
        query.Clear();
        AddLine(&query, QStringLiteral("select SessionDate, SessionPlace, ") + load + QStringLiteral(", ") + reps);
        AddLine(&query, QStringLiteral("from Workout a, TrainingSession c"));
        AddLine(&query, QStringLiteral("where c.SessionNr = a.WoNr and"));
        AddLine(&query, QStringLiteral("(") + load + QStringLiteral(" is not null or"));
        AddLine(&query, reps + QStringLiteral(" <> '')"));
        AddLine(&query, QStringLiteral("and not exists (select WoNr from WorkoutExercisePrograms where wonr = a.WoNr)"));
        // Heaviest load first, and the latest date among equal loads, so the first row that
        // qualifies is the record.
        AddLine(&query, QStringLiteral("order by ") + load + QStringLiteral(" desc, SessionDate desc"));
        query.Open();
        TDbQueryCloser closer(query);
        int count = 0;
        TWRecordItem best;
        for (; !query.Eof(); query.Next()) {
            const QString repsText = Column(reps, vkText);
            if (!RepsAtLeast(repsText, minSets, minReps))
                continue;
            // Every qualifying row is counted, but only the first one fills best.
            if (count++ > 0)
                continue;
            best.Date = Column(QStringLiteral("SessionDate"), vkDate);
            best.Place = Column(QStringLiteral("SessionPlace"), vkText);
            best.Exercise = BasicExerciseNames().at(k - 1);
            best.Weight = NormalizeDecimal(Column(load, vkDecimal));
            best.Reps = repsText;
        }
        // Example: with minCount 3 and five qualifying rows, the first row is appended with Count
        // "5"; with two qualifying rows nothing is added.
        if (count > 0 && count >= minCount) {
            best.Count = QString::number(count);
            list.append(best);
        }
    }
    query.Clear();
}
