/*
 * Holds the exercises and exercise programs read from the Exercises and ExercisePrograms tables as
 * in-memory lists that callers edit by id, and writes the pending edits back in one apply pass per
 * list. Each item carries a state: New, Stored or Deleted. Edits change memory only, and
 * ApplyExercises or ApplyPrograms then issues the insert, update or delete and moves the state on.
 * The two classes check each other through m_programs and m_exercises: an exercise still named in
 * a program cannot be deleted, and a program slot must name an existing, undeleted exercise.
 * Programs also keep a snapshot of their exercises as last loaded or applied. SetDatabase must
 * come first, otherwise Query throws.
 */
#include "reference/Exercises.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"

#include <algorithm>
#include <optional>

namespace
{
using Str = TTulloUtilString;

// CleanExerciseName cuts exercise and program names to this many characters.
constexpr int nameLength = 60;
// AddProgram and SetProgramComment cut program comments to this many characters.
constexpr int commentLength = 250;

// CheckName refuses an exercise whose trimmed name equals this text.
const QString reservedName = QStringLiteral("Vikt");

// The id a slot names, or -1 for an empty slot. A slot that is no whole
// number raises EConvertError.
qint32 slotExercise(const QString &slot)
{
    const QString trimmed = slot.trimmed();
    // For example, " 7 " gives 7 and a blank slot gives -1.
    return trimmed.isEmpty() ? -1 : TTulloUtilNumeric::StrToInt(trimmed);
}

int columnInteger(TDbQuery &query, const QString &column)
{
    const QString text = DbMisc::GetColumn(&query, column, DbMisc::vkInteger);
    // Empty column text reads as 0 instead of raising a conversion error.
    return text.isEmpty() ? 0 : TTulloUtilNumeric::StrToInt(text);
}

void bindInteger(TDbQuery &query, const QString &param, qint32 value)
{
    // The value is passed to DbMisc::BindParam as decimal text.
    DbMisc::BindParam(&query, param, DbMisc::vkInteger, false, QString::number(value));
}

void bindText(TDbQuery &query, const QString &param, const QString &value)
{
    DbMisc::BindParam(&query, param, DbMisc::vkText, false, value);
}

// Binds the slotValues as ex1..ex15 and returns, per slot, what stands in the
// statement: the parameter, or the word null for an empty slot.
QStringList bindSlots(TDbQuery &query, const TProgramExercises &exercises)
{
    QStringList values;
    for (int i = 0; i < ProgramSlotCount; ++i) {
        const QString param = QStringLiteral("ex%1").arg(i + 1);
        // Because of the trim, a slot of only blanks counts as empty and binds nothing. For
        // example, slots "3", "", "" give ":ex1, null, null" followed by twelve more nulls.
        const QString slot = exercises[std::size_t(i)].trimmed();
        if (slot.isEmpty()) {
            values.append(QStringLiteral("null"));
        } else {
            DbMisc::BindParam(&query, param, DbMisc::vkInteger, false, slot);
            values.append(QLatin1Char(':') + param);
        }
    }
    return values;
}

// Returns one above the highest id held in memory, counting deleted items not yet applied. It
// starts from 0, so an empty list gives 1; ids 2 and 5 give 6.
template <class Item> qint32 nextId(const std::vector<Item> &items, qint32 Item::*id)
{
    qint32 highest = 0;
    for (const Item &item : items)
        highest = std::max(highest, item.*id);
    return highest + 1;
}

// A number for a new item that no other program using the diary is given.
template <class Item>
qint32 newId(TDbConnection *database, const DbMisc::TRowKey &key, const std::vector<Item> &items, qint32 Item::*id)
{
    // The candidate starts at nextId. The lambda lets NewKey reject any number already held in
    // memory, including ids of items not yet inserted.
    return DbMisc::NewKey(database, key, nextId(items, id), [&items, id](qint32 number) {
        return std::any_of(items.cbegin(), items.cend(), [number, id](const Item &item) { return item.*id == number; });
    });
}

// The key triples newId hands to DbMisc::NewKey, one for exercises and one for programs.
const DbMisc::TRowKey exerciseKey{"GEN_EXERCISES", "Exercises", "ExerciseId"};
const DbMisc::TRowKey programKey{"GEN_EXERCISEPROGRAMS", "ExercisePrograms", "ExProgId"};
} // namespace

// Passes the name through Str::RemoveChars for ampersand, line feed, carriage return and tab. If
// only blanks remain, the name becomes "X", so it is never empty; for example, "\t" gives "X". The
// result is then cut to nameLength.
QString CleanExerciseName(const QString &name)
{
    QString cleaned = Str::RemoveChars(name, QStringLiteral("&"), false);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\n"), true);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\r"), false);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\t"), true);
    if (cleaned.trimmed().isEmpty())
        cleaned = QStringLiteral("X");
    return cleaned.left(nameLength);
}

// ---------------------------------------------------------------------------
// TExercises

TExercises::TExercises() = default;
TExercises::~TExercises() = default;

void TExercises::SetDatabase(TDbConnection *database)
{
    // Swapping the database drops every item, including edits not yet applied. A null database
    // leaves no query, so later calls throw.
    m_database = database;
    m_query = database ? std::make_unique<TDbQuery>(*database) : nullptr;
    m_items.clear();
}

TDbQuery &TExercises::Query()
{
    // Every database method goes through here, so they all throw EDbMiscError until SetDatabase
    // has been given a database.
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

void TExercises::LoadExercises()
{
    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select ExerciseId, ExerciseName from Exercises order by ExerciseName"));
    query.Open();
    // Rows are gathered into a local vector and moved in only after the loop, so a failing read
    // leaves the old list in place. A successful load discards unapplied edits.
    std::vector<TExerciseItem> items;
    for (; !query.Eof(); query.Next()) {
        TExerciseItem item;
        item.ExerciseId = columnInteger(query, QStringLiteral("ExerciseId"));
        item.Name = DbMisc::GetColumn(&query, QStringLiteral("ExerciseName"), DbMisc::vkText);
        // StoredName is the baseline that ApplyExercises compares against to tell whether a rename
        // is pending.
        item.StoredName = item.Name;
        item.State = TItemState::Stored;
        items.push_back(item);
    }
    query.Clear();
    m_items = std::move(items);
}

void TExercises::ApplyExercises()
{
    // The loop walks backwards so that erasing a deleted item at i does not shift items not yet
    // visited.
    TDbQuery &query = Query();
    // Each item's state changes only after its own statement succeeded, so
    // that memory keeps matching the table when a later statement fails.
    for (auto i = qsizetype(m_items.size()) - 1; i >= 0; --i) {
        TExerciseItem &item = m_items[std::size_t(i)];
        query.Clear();
        switch (item.State) {
        case TItemState::New:
            DbMisc::AddLine(&query, QStringLiteral("insert into Exercises (ExerciseId, ExerciseName) values( :exnr, :exname)"));
            bindInteger(query, QStringLiteral("exnr"), item.ExerciseId);
            bindText(query, QStringLiteral("exname"), item.Name);
            query.ExecSQL();
            item.State = TItemState::Stored;
            item.StoredName = item.Name;
            break;
        case TItemState::Stored:
            // An unchanged name is not written over another program's
            // rename.
            if (item.Name == item.StoredName)
                break;
            DbMisc::AddLine(&query, QStringLiteral("update Exercises set ExerciseName = :exname where ExerciseId = :exnr"));
            bindText(query, QStringLiteral("exname"), item.Name);
            bindInteger(query, QStringLiteral("exnr"), item.ExerciseId);
            query.ExecSQL();
            item.StoredName = item.Name;
            break;
        case TItemState::Deleted: {
            // The exercise's columns go first and with it: ids are given
            // again, and a column left behind would show the next exercise
            // that gets this id.
            std::optional<TDbTransactionGuard> transaction;
            // If the caller already holds a transaction, both deletes join it and the caller
            // decides when to commit.
            if (!m_database->InTransaction())
                transaction.emplace(*m_database);
            DbMisc::AddLine(&query, QStringLiteral("delete from ExerciseColumns where ExerciseId = :exnr"));
            bindInteger(query, QStringLiteral("exnr"), item.ExerciseId);
            query.ExecSQL();
            query.Clear();
            DbMisc::AddLine(&query, QStringLiteral("delete from Exercises where ExerciseId = :exnr"));
            bindInteger(query, QStringLiteral("exnr"), item.ExerciseId);
            query.ExecSQL();
            if (transaction)
                transaction->Commit();
            // The item leaves the list only after both deletes ran. From then on, Item(id) throws
            // "Exercises 01" for this id.
            m_items.erase(m_items.begin() + i);
            break;
        }
        }
    }
    query.Clear();
}

void TExercises::CheckName(const QString &name, qint32 id) const
{
    // The table gives names back trimmed: names that differ only in
    // surrounding blanks would be two equal names after the next load, and
    // " Vikt" would become the reserved name.
    const QString compared = name.trimmed();
    // Deleted items are skipped, so their names may be reused. The item with the given id is
    // skipped too, so renaming an exercise to its own name passes.
    for (const TExerciseItem &item : m_items) {
        if (item.State != TItemState::Deleted && item.Name.trimmed() == compared && item.ExerciseId != id)
            throw EExercises(QStringLiteral("Exercises 03"));
    }
    // The duplicate check runs before the reserved-name check, so a duplicate of the reserved name
    // reports "Exercises 03".
    if (compared == reservedName)
        throw EExercises(QStringLiteral("Exercises 06"));
}

qint32 TExercises::AddExercise(const QString &name)
{
    // The name is cleaned before it is checked, so the check sees the same text that will be
    // stored.
    const QString cleaned = CleanExerciseName(name);
    CheckName(cleaned, -1);
    const qint32 id = newId(m_database, exerciseKey, m_items, &TExerciseItem::ExerciseId);
    // The empty StoredName does not matter while the item is New, because ApplyExercises sets it
    // after the insert. The id is handed out now, but the row is written only by ApplyExercises.
    m_items.push_back(TExerciseItem{id, cleaned, TItemState::New, QString()});
    return id;
}

void TExercises::RenameExercise(qint32 id, const QString &name)
{
    // Looking the item up first makes an unknown id throw "Exercises 01" before any name error.
    TExerciseItem &item = Item(id);
    const QString cleaned = CleanExerciseName(name);
    CheckName(cleaned, id);
    item.Name = cleaned;
}

void TExercises::DeleteExercise(qint32 id)
{
    TExerciseItem &item = Item(id);
    // The program check uses the in-memory program list, including unapplied slot edits, and runs
    // only when m_programs is set. The item stays in the list as Deleted until the next apply.
    if (m_programs && m_programs->ExerciseInPrograms(id))
        throw EExercises(QStringLiteral("Exercises 02"));
    item.State = TItemState::Deleted;
}

QString TExercises::GetExerciseName(qint32 id) const
{
    return Item(id).Name;
}

void TExercises::GetExercises(QList<qint32> &ids, QStringList &names) const
{
    ids.clear();
    names.clear();
    // Order follows m_items: loaded rows sorted by name, then added exercises in the order they
    // were added.
    for (const TExerciseItem &item : m_items) {
        if (item.State == TItemState::Deleted)
            continue;
        ids.append(item.ExerciseId);
        names.append(item.Name);
    }
}

void TExercises::GetAllExerciseNames(QStringList &names) const
{
    names.clear();
    // Unlike GetExercises, this list also includes names of deleted exercises not yet applied.
    for (const TExerciseItem &item : m_items)
        names.append(item.Name);
}

// The match is exact and untrimmed, takes the first hit and includes deleted items. Only an empty
// name gives -1; any other unmatched name throws.
qint32 TExercises::ExerciseIdOfName(const QString &name) const
{
    if (name.isEmpty())
        return -1;
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&name](const TExerciseItem &item) { return item.Name == name; });
    if (it == m_items.cend())
        throw EExercises(QStringLiteral("Exercises 04"));
    return it->ExerciseId;
}

bool TExercises::IsExerciseDeleted(qint32 id) const
{
    return Item(id).State == TItemState::Deleted;
}

bool TExercises::ExerciseExists(qint32 id) const
{
    // This is true for a deleted but unapplied exercise too, which is why SetProgramExercises also
    // asks IsExerciseDeleted.
    return std::any_of(m_items.cbegin(), m_items.cend(), [id](const TExerciseItem &item) { return item.ExerciseId == id; });
}

int TExercises::ProgramCountOfExercise(qint32 id) const
{
    // This call only validates the id; an unknown id throws "Exercises 01".
    Item(id);
    if (!m_programs)
        throw EExercises(QStringLiteral("Exercises 05"));
    QList<qint32> programIds;
    QStringList programNames;
    // GetPrograms leaves out deleted programs, so only live programs are counted. A slot that is
    // not a whole number makes ProgramContains raise EConvertError.
    m_programs->GetPrograms(programIds, programNames);
    return int(std::count_if(programIds.cbegin(), programIds.cend(),
                             [this, id](qint32 programId) { return m_programs->ProgramContains(programId, id); }));
}

const TExerciseItem &TExercises::Item(qint32 id) const
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [id](const TExerciseItem &item) { return item.ExerciseId == id; });
    if (it == m_items.cend())
        throw EExercises(QStringLiteral("Exercises 01"));
    return *it;
}

TExerciseItem &TExercises::Item(qint32 id)
{
    // The non-const lookup reuses the const search. The cast is sound because it is reached only
    // through a non-const object.
    return const_cast<TExerciseItem &>(std::as_const(*this).Item(id));
}

// ---------------------------------------------------------------------------
// TExercisePrograms

TExercisePrograms::TExercisePrograms() = default;
TExercisePrograms::~TExercisePrograms() = default;

void TExercisePrograms::SetDatabase(TDbConnection *database)
{
    // An unconnected database is opened and closed again once here, before any query object is
    // made on it.
    if (database && !database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    m_query = database ? std::make_unique<TDbQuery>(*database) : nullptr;
    m_items.clear();
    // The snapshot is cleared with the items, so it never refers to programs of another database.
    m_snapshot.clear();
}

TDbQuery &TExercisePrograms::Query()
{
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

void TExercisePrograms::LoadPrograms()
{
    TDbQuery &query = Query();
    query.Clear();
    // The slot columns Exercise1..ExerciseN are read by name, so column order in the table does
    // not matter.
    DbMisc::AddLine(&query, QStringLiteral("select * from ExercisePrograms order by ExProgName"));
    query.Open();
    std::vector<TExerciseProgramItem> items;
    for (; !query.Eof(); query.Next()) {
        TExerciseProgramItem item;
        item.ExProgId = columnInteger(query, QStringLiteral("ExProgId"));
        item.Name = DbMisc::GetColumn(&query, QStringLiteral("ExProgName"), DbMisc::vkText);
        item.Comment = DbMisc::GetColumn(&query, QStringLiteral("ExComment"), DbMisc::vkText);
        for (int i = 0; i < ProgramSlotCount; ++i)
            item.Exercises[std::size_t(i)] = DbMisc::GetColumn(&query, QStringLiteral("Exercise%1").arg(i + 1), DbMisc::vkInteger);
        item.State = TItemState::Stored;
        KeepStored(item);
        items.push_back(item);
    }
    query.Clear();
    m_items = std::move(items);
    // The snapshot is taken after the move, so it matches exactly what was loaded.
    TakeSnapshot();
}

void TExercisePrograms::ApplyPrograms()
{
    TDbQuery &query = Query();
    // Same backward walk as ApplyExercises: erasing at i leaves unvisited items in place.
    for (auto i = qsizetype(m_items.size()) - 1; i >= 0; --i) {
        TExerciseProgramItem &item = m_items[std::size_t(i)];
        query.Clear();
        switch (item.State) {
        case TItemState::New: {
            bindInteger(query, QStringLiteral("exnr"), item.ExProgId);
            bindText(query, QStringLiteral("exname"), item.Name);
            const QStringList slotValues = bindSlots(query, item.Exercises);
            bindText(query, QStringLiteral("exco"), item.Comment);
            QStringList columns;
            for (int slot = 1; slot <= ProgramSlotCount; ++slot)
                columns.append(QStringLiteral("Exercise%1").arg(slot));
            // With slots "4" and then blanks, the values read ":exnr, :exname, :ex1, null, ...,
            // :exco", one entry per slot column.
            DbMisc::AddLine(&query, QStringLiteral("insert into ExercisePrograms (ExProgId, ExProgName, ") + columns.join(QStringLiteral(", "))
                                        + QStringLiteral(", ExComment) values( :exnr, :exname, ") + slotValues.join(QStringLiteral(", "))
                                        + QStringLiteral(", :exco)"));
            query.ExecSQL();
            item.State = TItemState::Stored;
            KeepStored(item);
            // The snapshot follows each successful statement, so if a later statement throws
            // before TakeSnapshot, the programs already written are still up to date in the
            // snapshot.
            SetSnapshotOf(item);
            break;
        }
        case TItemState::Stored: {
            // An unchanged program is not written over another program's
            // change of it.
            if (item.Name == item.StoredName && item.Comment == item.StoredComment && item.Exercises == item.StoredExercises)
                break;
            bindText(query, QStringLiteral("exname"), item.Name);
            const QStringList slotValues = bindSlots(query, item.Exercises);
            bindText(query, QStringLiteral("exco"), item.Comment);
            bindInteger(query, QStringLiteral("exnr"), item.ExProgId);
            QStringList sets;
            for (int slot = 0; slot < ProgramSlotCount; ++slot)
                sets.append(QStringLiteral("Exercise%1 = ").arg(slot + 1) + slotValues.at(slot));
            DbMisc::AddLine(&query, QStringLiteral("update ExercisePrograms set ExProgName = :exname, ") + sets.join(QStringLiteral(", "))
                                        + QStringLiteral(", ExComment = :exco where ExProgId = :exnr"));
            query.ExecSQL();
            KeepStored(item);
            SetSnapshotOf(item);
            break;
        }
        case TItemState::Deleted:
            // Unlike the exercise delete, this runs as a single statement with no transaction of
            // its own.
            DbMisc::AddLine(&query, QStringLiteral("delete from ExercisePrograms where ExProgId = :exnr"));
            bindInteger(query, QStringLiteral("exnr"), item.ExProgId);
            query.ExecSQL();
            DropSnapshotOf(item.ExProgId);
            m_items.erase(m_items.begin() + i);
            break;
        }
    }
    query.Clear();
    // Rebuilding the snapshot after a full pass makes it equal memory, including items whose
    // unchanged state caused them to be skipped.
    TakeSnapshot();
}

qint32 TExercisePrograms::AddProgram(const QString &name, const QString &comment)
{
    TExerciseProgramItem item;
    // Program names are only cleaned, not checked for duplicates or the reserved name. A new
    // program has no snapshot entry until it is applied.
    item.ExProgId = newId(m_database, programKey, m_items, &TExerciseProgramItem::ExProgId);
    item.Name = CleanExerciseName(name);
    item.Comment = comment.left(commentLength);
    item.State = TItemState::New;
    m_items.push_back(item);
    return item.ExProgId;
}

void TExercisePrograms::RenameProgram(qint32 id, const QString &name)
{
    Item(id).Name = CleanExerciseName(name);
}

QString TExercisePrograms::GetProgramName(qint32 id) const
{
    return Item(id).Name;
}

QString TExercisePrograms::GetProgramComment(qint32 id) const
{
    return Item(id).Comment;
}

void TExercisePrograms::SetProgramComment(qint32 id, const QString &comment)
{
    // Text beyond commentLength is dropped silently, as in AddProgram.
    Item(id).Comment = comment.left(commentLength);
}

TProgramExercises TExercisePrograms::GetProgramExercises(qint32 id) const
{
    return Item(id).Exercises;
}

void TExercisePrograms::SetProgramExercises(qint32 id, const TProgramExercises &exercises)
{
    TExerciseProgramItem &item = Item(id);
    // Filled slots must come before empty ones: {"3","","5"} throws "ExerciseProgram 02", while
    // {"3","5",""} passes.
    bool emptyPassed = false;
    for (const QString &slot : exercises) {
        if (slot.trimmed().isEmpty()) {
            emptyPassed = true;
            continue;
        }
        if (emptyPassed)
            throw EExerciseProgram(QStringLiteral("ExerciseProgram 02"));
        // Exercise ids are checked only when m_exercises is set. A slot that is not a whole number
        // raises EConvertError from slotExercise.
        if (m_exercises) {
            const qint32 exerciseId = slotExercise(slot);
            if (!m_exercises->ExerciseExists(exerciseId) || m_exercises->IsExerciseDeleted(exerciseId))
                throw EExerciseProgram(QStringLiteral("ExerciseProgram 03"));
        }
    }
    // The whole array is validated before this assignment, so a throw leaves the old slots
    // untouched.
    item.Exercises = exercises;
}

void TExercisePrograms::GetPrograms(QList<qint32> &ids, QStringList &names) const
{
    ids.clear();
    names.clear();
    for (const TExerciseProgramItem &item : m_items) {
        if (item.State == TItemState::Deleted)
            continue;
        ids.append(item.ExProgId);
        names.append(item.Name);
    }
}

void TExercisePrograms::GetAllProgramIds(QList<qint32> &ids) const
{
    ids.clear();
    // Unlike GetPrograms, this includes deleted programs not yet applied.
    for (const TExerciseProgramItem &item : m_items)
        ids.append(item.ExProgId);
}

void TExercisePrograms::DeleteProgram(qint32 id)
{
    TExerciseProgramItem &item = Item(id);
    // The use count comes from the WorkoutExercisePrograms table, so the program is refused while
    // any stored row refers to it.
    if (WorkoutUseCount(id) > 0)
        throw EExerciseProgram(QStringLiteral("ExerciseProgram 04"));
    item.State = TItemState::Deleted;
}

bool TExercisePrograms::IsProgramDeleted(qint32 id) const
{
    return Item(id).State == TItemState::Deleted;
}

bool TExercisePrograms::ExerciseInPrograms(qint32 exerciseId) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [this, exerciseId](const TExerciseProgramItem &item) {
        // Deleted programs do not hold an exercise back from deletion. A malformed slot raises
        // EConvertError from ExerciseSlot.
        return item.State != TItemState::Deleted && ExerciseSlot(item.ExProgId, exerciseId) >= 0;
    });
}

// Returns the zero-based index of the first slot naming exerciseId, or -1 if none does. With slots
// "7","3", exercise 3 gives 1.
int TExercisePrograms::ExerciseSlot(qint32 programId, qint32 exerciseId) const
{
    const TExerciseProgramItem &item = Item(programId);
    for (int i = 0; i < ProgramSlotCount; ++i) {
        const QString &slot = item.Exercises[std::size_t(i)];
        if (!slot.trimmed().isEmpty() && slotExercise(slot) == exerciseId)
            return i;
    }
    return -1;
}

bool TExercisePrograms::ProgramContains(qint32 programId, qint32 exerciseId) const
{
    return ExerciseSlot(programId, exerciseId) >= 0;
}

int TExercisePrograms::ExerciseCountOfProgram(qint32 id) const
{
    const TExerciseProgramItem &item = Item(id);
    // Blank-only slots are not counted, matching how bindSlots writes them as null.
    return int(std::count_if(item.Exercises.cbegin(), item.Exercises.cend(), [](const QString &slot) { return !slot.trimmed().isEmpty(); }));
}

int TExercisePrograms::WorkoutUseCount(qint32 id)
{
    // This call only validates the id, so an unknown id throws instead of counting 0. The count
    // reads the table, so a program not yet inserted gives 0.
    Item(id);
    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select count(*) from WorkoutExercisePrograms where ExProgId = :exnr"));
    bindInteger(query, QStringLiteral("exnr"), id);
    query.Open();
    const int count = int(query.FieldAsInteger(0));
    query.Clear();
    return count;
}

bool TExercisePrograms::ExercisesChangedWhileUsed(qint32 id)
{
    if (WorkoutUseCount(id) == 0)
        return false;
    // Compared with the snapshot entry of the same id: between two loads or
    // applies items are only appended, so this is the entry at the same
    // position, and a program appended since has none.
    const auto it = std::find_if(m_snapshot.cbegin(), m_snapshot.cend(), [id](const TSnapshotItem &entry) { return entry.ExProgId == id; });
    // A used program with no snapshot entry counts as changed.
    if (it == m_snapshot.cend())
        return true;
    return Item(id).Exercises != it->Exercises;
}

void TExercisePrograms::KeepStored(TExerciseProgramItem &item)
{
    // These copies are the baseline for the unchanged test in ApplyPrograms.
    item.StoredName = item.Name;
    item.StoredComment = item.Comment;
    item.StoredExercises = item.Exercises;
}

void TExercisePrograms::TakeSnapshot()
{
    m_snapshot.clear();
    // Every item is copied, including deleted ones still in memory.
    for (const TExerciseProgramItem &item : m_items)
        m_snapshot.push_back(TSnapshotItem{item.ExProgId, item.Name, item.State, item.Exercises});
}

void TExercisePrograms::SetSnapshotOf(const TExerciseProgramItem &item)
{
    const TSnapshotItem entry{item.ExProgId, item.Name, item.State, item.Exercises};
    // The entry for the id is replaced in place, or appended if the program is new to the
    // snapshot.
    const auto it = std::find_if(m_snapshot.begin(), m_snapshot.end(), [&item](const TSnapshotItem &e) { return e.ExProgId == item.ExProgId; });
    if (it == m_snapshot.end())
        m_snapshot.push_back(entry);
    else
        *it = entry;
}

void TExercisePrograms::DropSnapshotOf(qint32 id)
{
    // Removes the entry, so a later lookup of this id in ExercisesChangedWhileUsed finds none.
    std::erase_if(m_snapshot, [id](const TSnapshotItem &entry) { return entry.ExProgId == id; });
}

const TExerciseProgramItem &TExercisePrograms::Item(qint32 id) const
{
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [id](const TExerciseProgramItem &item) { return item.ExProgId == id; });
    // Deleted but unapplied programs are still found; only ids absent from memory throw
    // "ExerciseProgram 01".
    if (it == m_items.cend())
        throw EExerciseProgram(QStringLiteral("ExerciseProgram 01"));
    return *it;
}

TExerciseProgramItem &TExercisePrograms::Item(qint32 id)
{
    return const_cast<TExerciseProgramItem &>(std::as_const(*this).Item(id));
}
