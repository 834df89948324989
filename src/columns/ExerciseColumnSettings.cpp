/*
 * Holds the exercise id of each of the twenty exercise columns in a fixed array, checks lists
 * handed in against the exercise register, and reads and writes the assignments to the
 * ExerciseColumns table. SetDatabase must come before LoadFromDb and SaveToDb, and SetExercises
 * before SetList and LoadFromDb. m_stored keeps what the table held after the last read or write;
 * SaveToDb compares each column with it and writes only those that differ. SetDatabase empties it,
 * so the first save on a new connection writes every column.
 */
#include "columns/ExerciseColumnSettings.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/DbMisc.h"
#include "reference/Exercises.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace
{
[[noreturn]] void raiseError(const char *number)
{
    // The number is appended to the class prefix, so "07" becomes "ExerciseColumnSettings 07".
    throw EExerciseColumnSettings(QStringLiteral("ExerciseColumnSettings ") + QLatin1String(number));
}
} // namespace

TExerciseColumnSettings::TExerciseColumnSettings()
{
    Reset();
}

TExerciseColumnSettings::~TExerciseColumnSettings() = default;

void TExerciseColumnSettings::Reset()
{
    m_slots.fill(NoExercise);
}

void TExerciseColumnSettings::SetDatabase(TDbConnection *database)
{
    if (!database)
        raiseError("01");
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    // Set only after the test, so a connection whose Open fails is not taken and the previous one
    // stays.
    m_database = database;
    // Another connection may hold other rows, so nothing is assumed stored until a read or write
    // there.
    m_stored.reset();
    m_query = std::make_unique<TDbQuery>(*database);
}

void TExerciseColumnSettings::SetExercises(TExercises *exercises)
{
    if (!exercises)
        raiseError("05");
    m_exercises = exercises;
}

TDbQuery &TExerciseColumnSettings::Query()
{
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

void TExerciseColumnSettings::GetList(QList<qint32> *list) const
{
    if (!list)
        raiseError("02");
    *list = QList<qint32>(m_slots.cbegin(), m_slots.cend());
}

void TExerciseColumnSettings::SetList(const QList<qint32> *list)
{
    if (!list)
        raiseError("03");
    if (list->size() != ExerciseColumnCount)
        raiseError("04");
    if (!m_exercises)
        raiseError("06");
    for (int i = 0; i < ExerciseColumnCount; ++i) {
        const qint32 id = list->at(i);
        if (id == NoExercise)
            continue;
        if (!m_exercises->ExerciseExists(id) || m_exercises->IsExerciseDeleted(id))
            raiseError("07");
        // indexOf gives the first position of the id, so an earlier copy shows as a smaller index:
        // for {5, 7, 5, ...} at i = 2 indexOf(5) is 0 and the list is refused.
        if (list->indexOf(id) < i)
            raiseError("09");
    }
    // Reached only after every id passed, which is why a refused list leaves the columns
    // untouched.
    std::copy(list->cbegin(), list->cend(), m_slots.begin());
}

qint32 TExerciseColumnSettings::ExerciseOfColumn(int n) const
{
    if (n < 1 || n > ExerciseColumnCount)
        return NoExercise;
    // Column numbers are 1-based: column 1 is m_slots[0].
    return m_slots[std::size_t(n - 1)];
}

void TExerciseColumnSettings::LoadFromDb()
{
    if (!m_exercises)
        raiseError("08");
    TDbQuery &query = Query();
    query.Clear();
    // Closes the query when the method ends, also when a read throws.
    TDbQueryCloser closer(query);
    DbMisc::AddLine(&query, QStringLiteral("select ExerciseNr, ExerciseId from ExerciseColumns order by ExerciseNr"));
    query.Open();
    // Filled in locals and copied at the end, so a failing read leaves m_slots and m_stored as
    // they were.
    std::array<qint32, ExerciseColumnCount> read, stored;
    read.fill(NoExercise);
    // A row that is not taken counts as stored all the same, so that a save
    // removes it.
    stored.fill(NoExercise);
    for (; !query.Eof(); query.Next()) {
        // The table's key allows any number and the id may be null: only a
        // column the list has, showing an exercise that exists and is not
        // shown already, is taken.
        const qint64 nr = query.FieldAsInteger(0);
        if (nr < 1 || nr > ExerciseColumnCount || query.FieldIsNull(1))
            continue;
        const qint64 id = query.FieldAsInteger(1);
        // -2 stands for an id no column can show.
        stored[std::size_t(nr - 1)] = id < 0 || id > std::numeric_limits<qint32>::max() ? qint32(-2) : qint32(id);
        if (id < 0 || id > std::numeric_limits<qint32>::max() || !m_exercises->ExerciseExists(qint32(id)))
            continue;
        // Rows come ordered by ExerciseNr, so the lowest column keeps a repeated exercise; a later
        // row stays unassigned in read while stored holds its id, so the next save deletes it.
        if (std::find(read.cbegin(), read.cend(), qint32(id)) != read.cend())
            continue;
        read[std::size_t(nr - 1)] = qint32(id);
    }
    m_slots = read;
    m_stored = stored;
}

void TExerciseColumnSettings::SaveToDb()
{
    // Called first: without SetDatabase it throws before m_database, still null, is used.
    TDbQuery &query = Query();
    // Delete and inserts belong together: a failing insert must not leave
    // the table with only some of the columns.
    std::optional<TDbTransactionGuard> transaction;
    // Inside the caller's transaction the statements join it and the caller commits; only a
    // transaction begun here is committed here.
    if (!m_database->InTransaction())
        transaction.emplace(*m_database);

    for (int n = 1; n <= ExerciseColumnCount; ++n) {
        const qint32 id = m_slots[std::size_t(n - 1)];
        // Before the first read or write m_stored is empty, so every column is written.
        if (m_stored && (*m_stored)[std::size_t(n - 1)] == id)
            continue;
        query.Clear();
        if (id == NoExercise) {
            DbMisc::AddLine(&query, QStringLiteral("delete from ExerciseColumns where ExerciseNr = :exnr"));
        } else {
            // Updates the row with this column number, or adds it when there is none.
            DbMisc::AddLine(&query, QStringLiteral("update or insert into ExerciseColumns (ExerciseNr, ExerciseId) "
                                                   "values(:exnr, :exid) matching (ExerciseNr)"));
            query.SetInteger(QStringLiteral("exid"), id);
        }
        query.SetInteger(QStringLiteral("exnr"), n);
        query.ExecSQL();
    }
    query.Clear();
    if (transaction)
        transaction->Commit();
    // Recorded only after the commit, so a failed save leaves every column to be written again.
    m_stored = m_slots;
}
