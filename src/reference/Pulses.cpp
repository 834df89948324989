/*
 * Keeps the pulse intervals in a vector in memory and mirrors it to the Pulse table: LoadPulses
 * replaces the vector from the table, the Add, Set and Delete methods change only memory, and
 * ApplyPulses writes the differences back. All database work shares the one query object built by
 * SetDatabase, which each method clears before its statement, so SetDatabase must come before
 * LoadPulses, ApplyPulses and IsPulseUsed. Items are found by a linear search over the vector,
 * Deleted ones included.
 */
#include "reference/Pulses.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"

#include <algorithm>

namespace
{
// These names must match the :psid, :psl and :psh placeholders written into the statements below.
const QString paramId = QStringLiteral("psid");
const QString paramLow = QStringLiteral("psl");
const QString paramHigh = QStringLiteral("psh");

// The highest limit Normalise lets through; the lowest is 0.
constexpr int highestPulse = 999;

// Tells DbMisc::NewKey which key generator, table and id column new pulse ids come from.
const DbMisc::TRowKey pulseKey{"GEN_PULSE", "Pulse", "PulseId"};

// Empty column text gives 0 rather than being handed to StrToInt.
int columnInteger(TDbQuery &query, const QString &column)
{
    const QString text = DbMisc::GetColumn(&query, column, DbMisc::vkInteger);
    return text.isEmpty() ? 0 : TTulloUtilNumeric::StrToInt(text);
}

void bindInteger(TDbQuery &query, const QString &param, int value)
{
    DbMisc::BindParam(&query, param, DbMisc::vkInteger, false, QString::number(value));
}
} // namespace

TPulses::TPulses() = default;
TPulses::~TPulses() = default;

// Nothing is assigned until the null check and the open test have passed, so a refused connection
// leaves the previous one and its query in use.
void TPulses::SetDatabase(TDbConnection *database)
{
    if (!database)
        throw EPulse(QStringLiteral("Pulse 02"));
    if (!database->Connected()) {
        database->Open();
        database->Close();
    }
    m_database = database;
    m_query = std::make_unique<TDbQuery>(*database);
}

// Every database method goes through here, so without SetDatabase it raises "Pulse 02" before
// memory is touched.
TDbQuery &TPulses::Query()
{
    if (!m_query)
        throw EPulse(QStringLiteral("Pulse 02"));
    return *m_query;
}

// Rows go into a local vector that replaces m_items only after the query is closed, so a failing
// read leaves memory as it was. The order puts 60-140 before 60-150 before 90-120.
void TPulses::LoadPulses()
{
    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select PulseId, PulseLow, PulseHigh from Pulse order by PulseLow, PulseHigh"));
    query.Open();
    std::vector<TPulseItem> items;
    while (!query.Eof()) {
        TPulseItem item;
        item.PulseId = columnInteger(query, QStringLiteral("PulseId"));
        item.PulseLow = columnInteger(query, QStringLiteral("PulseLow"));
        item.PulseHigh = columnInteger(query, QStringLiteral("PulseHigh"));
        item.State = TItemState::Stored;
        item.StoredLow = item.PulseLow;
        item.StoredHigh = item.PulseHigh;
        items.push_back(item);
        query.Next();
    }
    query.Close();
    m_items = std::move(items);
}

void TPulses::ApplyPulses()
{
    TDbQuery &query = Query();
    // Each item's state changes only after its own statement succeeded, so
    // that memory keeps matching the table when a later statement fails.
    for (auto i = qsizetype(m_items.size()) - 1; i >= 0; --i) {
        TPulseItem &item = m_items[std::size_t(i)];
        // Clears the previous statement's text and parameters.
        query.Clear();
        switch (item.State) {
        case TItemState::New:
            DbMisc::AddLine(&query, QStringLiteral("insert into Pulse (PulseId, PulseLow, PulseHigh) values( :psid, :psl, :psh)"));
            bindInteger(query, paramId, item.PulseId);
            bindInteger(query, paramLow, item.PulseLow);
            bindInteger(query, paramHigh, item.PulseHigh);
            query.ExecSQL();
            item.State = TItemState::Stored;
            item.StoredLow = item.PulseLow;
            item.StoredHigh = item.PulseHigh;
            break;
        case TItemState::Stored:
            // Unchanged limits are not written over another program's
            // change of them.
            if (item.PulseLow == item.StoredLow && item.PulseHigh == item.StoredHigh)
                break;
            DbMisc::AddLine(&query, QStringLiteral("update Pulse set PulseLow = :psl, PulseHigh = :psh where PulseId = :psid"));
            bindInteger(query, paramLow, item.PulseLow);
            bindInteger(query, paramHigh, item.PulseHigh);
            bindInteger(query, paramId, item.PulseId);
            query.ExecSQL();
            item.StoredLow = item.PulseLow;
            item.StoredHigh = item.PulseHigh;
            break;
        case TItemState::Deleted:
            DbMisc::AddLine(&query, QStringLiteral("delete from Pulse where PulseId = :psid"));
            bindInteger(query, paramId, item.PulseId);
            query.ExecSQL();
            // The item leaves memory only after its delete succeeded.
            m_items.erase(m_items.begin() + i);
            break;
        }
    }
    query.Clear();
}

void TPulses::ClearPulses()
{
    m_items.clear();
}

// The seed is the highest id in memory plus 1: with ids 3 and 7, the latter Deleted, it is 8. The
// lambda tells NewKey whether a number is already held in memory.
qint32 TPulses::AddPulse(int low, int high)
{
    Normalise(low, high);
    qint32 highest = 0;
    for (const TPulseItem &item : m_items)
        highest = std::max(highest, item.PulseId);
    const qint32 id = DbMisc::NewKey(m_database, pulseKey, highest + 1, [this](qint32 number) {
        return std::any_of(m_items.cbegin(), m_items.cend(), [number](const TPulseItem &item) { return item.PulseId == number; });
    });
    // The stored limits stay 0 until the insert in ApplyPulses sets them.
    m_items.push_back(TPulseItem{id, low, high, TItemState::New, 0, 0});
    return id;
}

void TPulses::SetPulse(qint32 id, int low, int high)
{
    TPulseItem &item = Item(id);
    // Normalise works on the copied arguments, so the item changes only after the lookup
    // succeeded.
    Normalise(low, high);
    item.PulseLow = low;
    item.PulseHigh = high;
}

void TPulses::DeletePulse(qint32 id)
{
    // The lookup comes first, so an unknown id raises "Pulse 01" without a database query.
    TPulseItem &item = Item(id);
    if (IsPulseUsed(id))
        throw EPulse(QStringLiteral("Pulse 03"));
    item.State = TItemState::Deleted;
}

bool TPulses::IsPulseUsed(qint32 id)
{
    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select count(*) from TrainingSessionPulse where PulseId = :pid"));
    bindInteger(query, QStringLiteral("pid"), id);
    query.Open();
    // The count query returns one row; its first column is the number of referring sessions.
    const bool used = query.FieldAsInteger(0) > 0;
    query.Clear();
    return used;
}

bool TPulses::PulseExists(qint32 id) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [id](const TPulseItem &item) {
        return item.PulseId == id && item.State != TItemState::Deleted;
    });
}

int TPulses::PulseLow(qint32 id) const
{
    return Item(id).PulseLow;
}

int TPulses::PulseHigh(qint32 id) const
{
    return Item(id).PulseHigh;
}

QString TPulses::PulseText(qint32 id) const
{
    const TPulseItem &item = Item(id);
    // A low of 5 and a high of 80 give "  5- 80".
    return TTulloUtilString::PadLeft(QString::number(item.PulseLow), 3, u' ') + QLatin1Char('-')
           + TTulloUtilString::PadLeft(QString::number(item.PulseHigh), 3, u' ');
}

int TPulses::PulseCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [](const TPulseItem &item) { return item.State != TItemState::Deleted; }));
}

void TPulses::GetPulseIds(QList<qint32> &ids) const
{
    ids.clear();
    for (const TPulseItem &item : m_items) {
        if (item.State != TItemState::Deleted)
            ids.append(item.PulseId);
    }
}

void TPulses::Normalise(int &low, int &high)
{
    // 150 and 60 become 60 and 150; -10 and 50 become 0 and 50.
    if (high < low)
        std::swap(low, high);
    // Holding both limits in range, not only the low one from below and the
    // high one from above, keeps low <= high also when both lie outside
    // (1500-1200 becomes 999-999, not 1200-999).
    low = std::clamp(low, 0, highestPulse);
    high = std::clamp(high, 0, highestPulse);
}

const TPulseItem &TPulses::Item(qint32 id) const
{
    // Returns the first item with the id, whatever its state.
    const auto it = std::find_if(m_items.cbegin(), m_items.cend(),
                                 [id](const TPulseItem &item) { return item.PulseId == id; });
    if (it == m_items.cend())
        throw EPulse(QStringLiteral("Pulse 01"));
    return *it;
}

TPulseItem &TPulses::Item(qint32 id)
{
    // Shares the search and its exception with the const overload.
    return const_cast<TPulseItem &>(std::as_const(*this).Item(id));
}
