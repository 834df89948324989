#include "model/ActivityName.h"

#include "foundation/DbMisc.h"

#include <iterator>
#include <utility>

namespace
{
struct TDefaultActivity
{
    const char *Code;
    const char *Name;
};

// The built-in activity types in the order of the default list.
constexpr TDefaultActivity DefaultActivities[] = {
    {"RUN", "Löpning"},      {"SKI", "Längdåkning"}, {"WOR", "Styrketräning"},     {"FLO", "Innebandy"},
    {"GOL", "Golf"},         {"SPI", "Spinning"},    {"TRE", "Vandring"},          {"DOW", "Utförsåkning"},
    {"BIK", "Cykling"},      {"SKA", "Skridskor"},   {"TEN", "Tennis"},            {"AER", "Aerobics"},
    {"DAN", "Dans"},         {"BLO", "Viktmätning"}, {"OTH", "Övrig"},             {"SWI", "Simning"},
    {"SOC", "Fotboll"},      {"HOC", "Ishockey"},    {"CAR", "Kondition"},         {"CAN", "Kanot"},
    {"CAM", "Konditionsmätning"}, {"INL", "Inlines"},
};

const TDefaultActivity *findDefault(const QString &code)
{
    for (const auto &activity : DefaultActivities) {
        if (code.compare(QLatin1String(activity.Code), Qt::CaseInsensitive) == 0)
            return &activity;
    }
    return nullptr;
}

[[noreturn]] void raiseUnknownActivity(const QString &what)
{
    throw EActivityName(QStringLiteral("Aktiviteten %1 finns ej").arg(what));
}
} // namespace

TActivityNames::TActivityNames()
{
    AddDefaults();
}

TActivityNames::~TActivityNames() = default;

QStringList TActivityNames::DefaultCodes()
{
    QStringList codes;
    codes.reserve(int(std::size(DefaultActivities)));
    for (const auto &activity : DefaultActivities)
        codes.append(QString::fromLatin1(activity.Code));
    return codes;
}

QString TActivityNames::DefaultNameOfCode(const QString &code)
{
    const TDefaultActivity *activity = findDefault(code);
    return activity ? QString::fromUtf8(activity->Name) : QString();
}

void TActivityNames::AddDefaults()
{
    for (const auto &activity : DefaultActivities) {
        const QString code = QString::fromLatin1(activity.Code);
        if (IndexOfCode(code) >= 0)
            continue;
        m_codes.append(code);
        m_names.append(UniqueName(QString::fromUtf8(activity.Name)));
        AddSummaryCode(code);
    }
}

QString TActivityNames::UniqueName(const QString &name) const
{
    if (IndexOfName(name) < 0)
        return name;
    // Names has n entries, so among name and the n numbered variants at
    // least one is free.
    const int tries = int(m_names.size());
    for (int number = 2; number < tries + 2; ++number) {
        const QString candidate = name + QString::number(number);
        if (IndexOfName(candidate) < 0)
            return candidate;
    }
    return name;
}

void TActivityNames::Open()
{
    if (m_database) {
        if (m_open)
            throw EActivityName(QStringLiteral("ActivityName 01"));
        m_query = std::make_unique<TDbQuery>(*m_database);
        m_open = true;
    }
    try {
        Load();
    } catch (...) {
        // Not opened after all, so that opening may be tried again.
        m_open = false;
        m_query.reset();
        throw;
    }
}

void TActivityNames::Close()
{
    m_database = nullptr;
    m_query.reset();
    m_open = false;
    ClearLists();
}

void TActivityNames::SetDatabase(TDbConnection *database)
{
    m_database = database;
    // A query belongs to one connection; the next statement makes a new one.
    m_query.reset();
}

TDbQuery &TActivityNames::Query()
{
    if (!m_query)
        m_query = std::make_unique<TDbQuery>(*m_database);
    return *m_query;
}

void TActivityNames::Load()
{
    if (!m_database)
        throw EActivityName(QStringLiteral("ActivityName 02"));

    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select ActivityShortName, ActivityName, SummarySelected"));
    DbMisc::AddLine(&query, QStringLiteral("from ActivityNames"));
    query.Open();

    // Read into fresh lists so that a failing read leaves the old ones.
    QStringList codes, names, summaryCodes;
    QHash<QString, TStoredRow> stored;
    std::swap(codes, m_codes);
    std::swap(names, m_names);
    std::swap(summaryCodes, m_summaryCodes);
    std::swap(stored, m_stored);
    try {
        for (; !query.Eof(); query.Next()) {
            const TDefaultActivity *activity =
                findDefault(DbMisc::GetColumn(&query, QStringLiteral("ActivityShortName"), DbMisc::vkText));
            // A type this program does not know (written by a later version)
            // has no class to make its entries with: it is not listed, and
            // its row is left alone. A code listed twice would give one type
            // two names; the first row counts.
            if (!activity)
                continue;
            const QString code = QString::fromLatin1(activity->Code);
            if (IndexOfCode(code) >= 0)
                continue;
            const QString storedName = DbMisc::GetColumn(&query, QStringLiteral("ActivityName"), DbMisc::vkText);
            const bool selected =
                DbMisc::GetColumn(&query, QStringLiteral("SummarySelected"), DbMisc::vkInteger) == QLatin1String("1");
            m_stored.insert(code, {DbMisc::GetColumn(&query, QStringLiteral("ActivityShortName"), DbMisc::vkText),
                                   storedName, selected, true});
            // The factory finds types by display name, so no two may share
            // one.
            m_codes.append(code);
            m_names.append(UniqueName(storedName.isEmpty() ? QString::fromUtf8(activity->Name) : storedName));
            if (selected)
                AddSummaryCode(code);
        }
    } catch (...) {
        query.Close();
        m_codes = std::move(codes);
        m_names = std::move(names);
        m_summaryCodes = std::move(summaryCodes);
        m_stored = std::move(stored);
        throw;
    }
    query.Close();
    AddDefaults();
    // A type the table has no row for reads as its default: only a change
    // of it is written, so that one computer's defaults never overwrite
    // what another computer saved since.
    for (int i = 0; i < Count(); ++i) {
        if (!m_stored.contains(m_codes.at(i)))
            m_stored.insert(m_codes.at(i), {m_codes.at(i), m_names.at(i), IsSummaryCode(m_codes.at(i)), false});
    }
}

void TActivityNames::Save()
{
    if (!m_database)
        throw EActivityName(QStringLiteral("ActivityName 03"));

    TDbQuery &query = Query();
    TDbTransactionGuard transaction(*m_database);

    // Each row by its key, and only a changed one: writing every row would
    // undo a rename another computer saved since this list was read. A type
    // the table had no row for gets its row, unless another computer wrote
    // one meanwhile and this one has nothing new to say.
    QHash<QString, TStoredRow> written = m_stored;
    for (int i = 0; i < Count(); ++i) {
        const QString &code = m_codes.at(i);
        const auto stored = m_stored.constFind(code);
        const TStoredRow row{stored != m_stored.constEnd() ? stored->Code : code, m_names.at(i), IsSummaryCode(code), true};
        const bool same = stored != m_stored.constEnd() && stored->Name == row.Name && stored->Selected == row.Selected;
        if (same && stored->InTable)
            continue;
        query.Clear();
        if (same) {
            DbMisc::AddLine(&query, QStringLiteral("insert into ActivityNames (ActivityShortName, ActivityName, SummarySelected)"));
            DbMisc::AddLine(&query, QStringLiteral("select cast(:asn as varchar(3)), cast(:an as varchar(40)), cast(:ss as integer)"));
            DbMisc::AddLine(&query, QStringLiteral("from rdb$database where not exists"));
            DbMisc::AddLine(&query, QStringLiteral("(select 1 from ActivityNames where ActivityShortName = cast(:asn2 as varchar(3)))"));
            DbMisc::BindParam(&query, QStringLiteral("asn2"), DbMisc::vkText, false, row.Code);
        } else {
            DbMisc::AddLine(&query, QStringLiteral("update or insert into ActivityNames (ActivityShortName, ActivityName, SummarySelected)"));
            DbMisc::AddLine(&query, QStringLiteral("values (:asn, :an, :ss) matching (ActivityShortName)"));
        }
        DbMisc::BindParam(&query, QStringLiteral("asn"), DbMisc::vkText, false, row.Code);
        DbMisc::BindParam(&query, QStringLiteral("an"), DbMisc::vkText, false, row.Name);
        DbMisc::BindParam(&query, QStringLiteral("ss"), DbMisc::vkInteger, false,
                          row.Selected ? QStringLiteral("1") : QStringLiteral("0"));
        query.ExecSQL();
        written.insert(code, row);
    }
    query.Clear();
    transaction.Commit();
    m_stored = std::move(written);
}

QString TActivityNames::NameOfCode(const QString &code) const
{
    const int index = IndexOfCode(code);
    if (index < 0)
        raiseUnknownActivity(code);
    return m_names.at(index);
}

QString TActivityNames::CodeOfName(const QString &name) const
{
    const int index = IndexOfName(name);
    if (index < 0)
        raiseUnknownActivity(name);
    return m_codes.at(index);
}

bool TActivityNames::HasCode(const QString &code) const
{
    return IndexOfCode(code) >= 0;
}

bool TActivityNames::HasName(const QString &name) const
{
    return IndexOfName(name) >= 0;
}

void TActivityNames::GetCodes(QStringList *list) const
{
    if (!list)
        throw EActivityName(QStringLiteral("ActivityName 06"));
    *list = m_codes;
}

void TActivityNames::GetNames(QStringList *list) const
{
    if (!list)
        throw EActivityName(QStringLiteral("ActivityName 07"));
    *list = m_names;
}

void TActivityNames::GetSummaryCodes(QStringList *list) const
{
    if (!list)
        throw EActivityName(QStringLiteral("ActivityName 09"));
    *list = m_summaryCodes;
}

bool TActivityNames::IsSummaryCode(const QString &code) const
{
    return m_summaryCodes.contains(code, Qt::CaseInsensitive);
}

bool TActivityNames::SetNames(QStringList *list)
{
    if (!list)
        throw EActivityName(QStringLiteral("ActivityName 08"));
    if (list->size() != m_names.size())
        throw EActivityName(QStringLiteral("ActivityName 11"));

    // Names are read back trimmed, so they are held trimmed as well; a cut
    // may leave a blank at the end.
    for (QString &name : *list) {
        name = name.trimmed();
        if (name.size() > MaxNameLength)
            name = name.left(MaxNameLength).trimmed();
    }
    for (int i = 1; i < list->size(); ++i) {
        for (int j = 0; j < i; ++j) {
            if (list->at(i).compare(list->at(j), Qt::CaseInsensitive) == 0)
                throw EActivityName(
                    QStringLiteral("Två aktiviteter med samma namn är ej tillåtet. %1").arg(list->at(i)));
        }
    }

    // A name whose letter case alone was changed counts as a change: every
    // list that shows the names must show the new spelling.
    bool changed = false;
    for (const QString &name : std::as_const(m_names)) {
        if (!list->contains(name, Qt::CaseSensitive)) {
            changed = true;
            break;
        }
    }
    m_names = *list;
    Save();
    return changed;
}

bool TActivityNames::SetSummaryCodes(QStringList *list)
{
    if (!list)
        throw EActivityName(QStringLiteral("ActivityName 10"));
    for (const QString &code : std::as_const(*list)) {
        if (IndexOfCode(code) < 0)
            raiseUnknownActivity(code);
    }

    QStringList previous;
    std::swap(previous, m_summaryCodes);
    for (const QString &code : std::as_const(*list))
        AddSummaryCode(m_codes.at(IndexOfCode(code)));

    bool changed = previous.size() != m_summaryCodes.size();
    for (const QString &code : std::as_const(previous)) {
        if (!IsSummaryCode(code)) {
            changed = true;
            break;
        }
    }
    Save();
    return changed;
}

int TActivityNames::IndexOfCode(const QString &code) const
{
    for (int i = 0; i < m_codes.size(); ++i) {
        if (m_codes.at(i).compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TActivityNames::IndexOfName(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TActivityNames::AddSummaryCode(const QString &code)
{
    // Sorted without regard to case; a code already selected is ignored.
    auto position = m_summaryCodes.begin();
    for (; position != m_summaryCodes.end(); ++position) {
        const int order = position->compare(code, Qt::CaseInsensitive);
        if (order == 0)
            return;
        if (order > 0)
            break;
    }
    m_summaryCodes.insert(position, code);
}

void TActivityNames::ClearLists()
{
    m_names.clear();
    m_codes.clear();
    m_summaryCodes.clear();
    m_stored.clear();
}
