/*
 * Keeps the named column settings in memory, each with a positive id, a cleaned name and a set of
 * column kinds that always includes the key column. SetDatabase must be called first, because
 * loading and saving go through the query it creates. LoadFromDb reads the names and then each
 * setting's columns, and keeps a copy in m_stored. SaveToDb compares the in-memory list with that
 * copy and writes only the differences inside one transaction. Delete marks an entry with id -1
 * instead of removing it, so IndexOf, GetIds, Count and Exists skip it, and SaveToDb deletes its
 * rows.
 */
#include "columns/ColumnSettings.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbClient.h"
#include "foundation/DbMisc.h"

#include <algorithm>

namespace
{
QString errorId(const char *number)
{
    return QStringLiteral("ColumnSettings ") + QLatin1String(number);
}

void checkId(qint32 id)
{
    // Every valid id is positive, because -1 marks deleted entries and "no current setting".
    if (id <= 0)
        throw EColumnSettings(errorId("05"));
}

TColumnKindSet withId(TColumnKindSet columns)
{
    // Every stored set includes the key column, whatever the caller passed.
    columns.Include(TColumnKind::cId);
    return columns;
}

const DbMisc::TRowKey settingKey{"GEN_COLUMNSETTINGNAMES", "ColumnSettingNames", "ColumnId"};

// The returned pointer points into the list and must not be kept after the list changes.
const TColumnSet *findSetting(const QList<TColumnSet> &settings, qint32 id)
{
    for (const TColumnSet &setting : settings) {
        if (setting.Id == id)
            return &setting;
    }
    return nullptr;
}
}

const QString TColumnSettings::DefaultSettingName = QStringLiteral("< Grundinställning >");

TColumnSettings::TColumnSettings() = default;
TColumnSettings::~TColumnSettings() = default;

void TColumnSettings::SetDatabase(TDbConnection *database)
{
    if (!database)
        throw EColumnSettings(errorId("01"));
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    // The snapshot came from the previous database, so it is dropped.
    m_stored.clear();
    m_query = std::make_unique<TDbQuery>(*database);
}

TDbQuery &TColumnSettings::Query()
{
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

void TColumnSettings::Clear()
{
    m_settings.clear();
    m_current = -1;
}

void TColumnSettings::LoadFromDb()
{
    // m_stored is cleared too, so a failed load leaves neither a half-filled list nor an old
    // snapshot.
    Clear();
    m_stored.clear();
    TDbQuery &query = Query();
    try {
        {
            TDbQueryCloser closer(query);
            query.Clear();
            query.Add(QStringLiteral("select ColumnId, ColumnSettingName from ColumnSettingNames order by ColumnSettingName"));
            query.Open();
            while (!query.Eof()) {
                // Add makes each setting current in turn and throws on a repeated id.
                Add(qint32(query.FieldAsInteger(0)), query.FieldAsText(1).trimmed(), TColumnKindSet());
                query.Next();
            }
        }
        for (TColumnSet &setting : m_settings) {
            TDbQueryCloser closer(query);
            query.Clear();
            query.Add(QStringLiteral("select ColumnSetting from ColumnSettings where ColumnId = :ci"));
            query.SetInteger(QStringLiteral("ci"), setting.Id);
            query.Open();
            TColumnKindSet columns;
            while (!query.Eof()) {
                TColumnKind kind;
                // Column names that no kind matches are skipped.
                if (ColumnKindOfName(query.FieldAsText(0).trimmed(), kind))
                    columns.Include(kind);
                query.Next();
            }
            setting.Columns = withId(columns);
        }
    } catch (...) {
        // Rethrows after emptying the list, so callers never see part of a load.
        Clear();
        throw;
    }
    // The current setting is the last one in name order.
    m_current = m_settings.isEmpty() ? -1 : m_settings.constLast().Id;
    m_stored = m_settings;
}

void TColumnSettings::SaveToDb()
{
    TDbQuery &query = Query();
    auto run = [&query](const QString &statement, qint32 id) {
        query.Clear();
        query.Add(statement);
        query.SetInteger(QStringLiteral("ci"), id);
        query.ExecSQL();
    };
    // Every change is one unit: a failing insert must leave the settings
    // the diary held, not some of the new ones. Only what changed here is
    // written, by id, so that another computer's settings stay.
    TDbTransactionGuard transaction(*m_database);
    QList<TColumnSet> saved;
    for (const TColumnSet &stored : std::as_const(m_stored)) {
        // Exists finds only live ids, so a setting deleted since the load (now id -1) has its rows
        // removed here.
        if (Exists(stored.Id))
            continue;
        run(QStringLiteral("delete from ColumnSettings where ColumnId = :ci"), stored.Id);
        run(QStringLiteral("delete from ColumnSettingNames where ColumnId = :ci"), stored.Id);
    }
    for (const TColumnSet &setting : std::as_const(m_settings)) {
        if (setting.Id <= 0)
            continue;
        // Collects the live settings that become the snapshot, but only after the commit; a
        // failure leaves m_stored unchanged so the next save tries again.
        saved.append(setting);
        const TColumnSet *stored = findSetting(m_stored, setting.Id);
        if (stored && stored->Name == setting.Name && stored->Columns == setting.Columns)
            continue;
        if (!stored || stored->Name != setting.Name) {
            query.Clear();
            // Inserts the name row, or updates the existing row with this ColumnId.
            query.Add(QStringLiteral("update or insert into ColumnSettingNames (ColumnId, ColumnSettingName) "
                                     "values(:ci, :cn) matching (ColumnId)"));
            query.SetInteger(QStringLiteral("ci"), setting.Id);
            query.SetText(QStringLiteral("cn"), setting.Name.left(MaxNameLength));
            query.ExecSQL();
        }
        if (stored && stored->Columns == setting.Columns)
            continue;
        // Columns are rewritten whole: every row for the id is deleted, then one row is inserted
        // per kind in ordinal order.
        run(QStringLiteral("delete from ColumnSettings where ColumnId = :ci"), setting.Id);
        for (int ordinal = 0; ordinal < ColumnKindCount; ++ordinal) {
            const auto kind = TColumnKind(ordinal);
            if (!setting.Columns.Contains(kind))
                continue;
            query.Clear();
            query.Add(QStringLiteral("insert into ColumnSettings (ColumnId, ColumnSetting) values(:ci, :cn)"));
            query.SetInteger(QStringLiteral("ci"), setting.Id);
            query.SetText(QStringLiteral("cn"), ColumnKindName(kind));
            query.ExecSQL();
        }
    }
    query.Clear();
    transaction.Commit();
    m_stored = std::move(saved);
}

void TColumnSettings::EnsureDefaultSetting()
{
    // Count skips deleted entries, so a list of only deleted settings also gets the default.
    if (Count() > 0)
        return;
    Add(NextFreeId(), DefaultSettingName,
        {TColumnKind::cDate, TColumnKind::cAct, TColumnKind::cPlace, TColumnKind::cWeight, TColumnKind::cComment});
}

int TColumnSettings::IndexOf(qint32 id) const
{
    // Ids of 0 or less are never found, so deleted entries stay invisible.
    if (id <= 0)
        return -1;
    for (int i = 0; i < m_settings.size(); ++i) {
        if (m_settings.at(i).Id == id)
            return i;
    }
    return -1;
}

void TColumnSettings::Add(qint32 id, const QString &name, TColumnKindSet columns)
{
    checkId(id);
    if (IndexOf(id) >= 0)
        throw EColumnSettingsMultipleId(errorId("04"));
    m_settings.append(TColumnSet{id, CleanSettingName(name), withId(columns)});
    m_current = id;
}

void TColumnSettings::Update(qint32 id, const QString &name, TColumnKindSet columns)
{
    checkId(id);
    const int index = IndexOf(id);
    if (index < 0)
        throw EColumnSettingsNoId(errorId("06"));
    m_settings[index].Name = CleanSettingName(name);
    m_settings[index].Columns = withId(columns);
}

void TColumnSettings::Delete(qint32 id)
{
    checkId(id);
    const int index = IndexOf(id);
    if (index < 0)
        throw EColumnSettings(errorId("09"));
    // The slot stays, so indexes of other entries do not shift before SelectNeighbour.
    m_settings[index].Id = -1;
    SelectNeighbour(index);
}

void TColumnSettings::SelectNeighbour(int index)
{
    if (index < 0 || index >= m_settings.size())
        throw EColumnSettingsNoId(errorId("11"));
    // Searches from the deleted slot backwards, then forwards. With ids [3, 5] and 5 deleted at
    // index 2 of [3, -1, 5], it picks 3; with no live entry the current id is -1.
    for (int i = index; i >= 0; --i) {
        if (m_settings.at(i).Id > 0) {
            m_current = m_settings.at(i).Id;
            return;
        }
    }
    for (int i = index + 1; i < m_settings.size(); ++i) {
        if (m_settings.at(i).Id > 0) {
            m_current = m_settings.at(i).Id;
            return;
        }
    }
    m_current = -1;
}

TColumnSet TColumnSettings::Get(qint32 id) const
{
    checkId(id);
    const int index = IndexOf(id);
    if (index < 0)
        throw EColumnSettingsNoId(errorId("03"));
    return m_settings.at(index);
}

QList<qint32> TColumnSettings::GetIds() const
{
    QList<qint32> ids;
    for (const TColumnSet &setting : m_settings) {
        if (setting.Id > 0)
            ids.append(setting.Id);
    }
    return ids;
}

qint32 TColumnSettings::NewId() const
{
    // DbMisc::NewKey receives settingKey, NextFreeId as the starting value, and Exists to check
    // ids against this list.
    return DbMisc::NewKey(m_database, settingKey, NextFreeId(), [this](qint32 id) { return Exists(id); });
}

qint32 TColumnSettings::NextFreeId() const
{
    qint32 highest = 0;
    // Starting at 0 ignores deleted ids: ids 2, -1 and 7 give 8, and an empty list gives 1.
    for (const TColumnSet &setting : m_settings)
        highest = std::max(highest, setting.Id);
    return highest + 1;
}

int TColumnSettings::Count() const
{
    return int(std::count_if(m_settings.cbegin(), m_settings.cend(), [](const TColumnSet &s) { return s.Id > 0; }));
}

bool TColumnSettings::Exists(qint32 id) const
{
    return IndexOf(id) >= 0;
}

void TColumnSettings::SetCurrent(qint32 id)
{
    checkId(id);
    if (IndexOf(id) < 0)
        throw EColumnSettings(errorId("10"));
    m_current = id;
}

QString TColumnSettings::CleanSettingName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        // A carriage return is dropped and a line feed or tab becomes a space, so "A\r\nB" becomes
        // "A B".
        if (c == u'\r')
            continue;
        cleaned += (c == u'\n' || c == u'\t') ? QChar(u' ') : c;
    }
    cleaned = cleaned.trimmed();
    // A name that is empty after trimming is stored as "X".
    if (cleaned.isEmpty())
        cleaned = QStringLiteral("X");
    return cleaned.left(MaxNameLength);
}
