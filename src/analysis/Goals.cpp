/*
 * Keeps the register of training goals in memory and moves it to and from the Goal table.
 * LoadGoals replaces memory with the table's rows, each marked Stored with its table values
 * remembered. The window's calls then add, rename, mark deleted or set values in memory only, and
 * ApplyGoals writes each goal by its state. SetDatabase must come before loading or applying, and
 * SetGoalValues also needs the activity names and factory. GetFollowUp adds the summary figures to
 * the points a goal computes itself.
 */
#include "analysis/Goals.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/DbMisc.h"
#include "foundation/PGUtils.h"
#include "model/ActFactory.h"
#include "model/ActivityName.h"

#include <algorithm>

namespace
{
using Str = TTulloUtilString;

// Cleaned goal names are cut to this many characters.
constexpr int nameLength = 60;

// The key description AddGoal hands to DbMisc::NewKey when drawing a new goal number.
const DbMisc::TRowKey goalKey{"GEN_GOAL", "Goal", "GoalNr"};

void bindInteger(TDbQuery &query, const QString &param, qint32 value)
{
    // The number is always bound as its text, never as a null.
    DbMisc::BindParam(&query, param, DbMisc::vkInteger, false, QString::number(value));
}

void bindText(TDbQuery &query, const QString &param, const QString &value)
{
    DbMisc::BindParam(&query, param, DbMisc::vkText, false, value);
}

int columnInteger(TDbQuery &query, const QString &column)
{
    const QString text = DbMisc::GetColumn(&query, column, DbMisc::vkInteger);
    // An empty column text reads as 0, so a null GoalType loads as a week goal and a null GoalNr
    // as number 0.
    return text.isEmpty() ? 0 : TTulloUtilNumeric::StrToInt(text);
}

// The values every statement that writes a goal binds.
void bindValues(TDbQuery &query, const TGoal &goal)
{
    bindText(query, QStringLiteral("glname"), goal.Name);
    bindText(query, QStringLiteral("actname"), goal.ActivityShortName);
    DbMisc::BindParam(&query, QStringLiteral("glfdate"), DbMisc::vkDate, false, goal.FromDate);
    DbMisc::BindParam(&query, QStringLiteral("gltdate"), DbMisc::vkDate, false, goal.ToDate);
    // A blank amount is stored as "1", the same default a new goal and SetGoalValues use.
    DbMisc::BindParam(&query, QStringLiteral("glam"), DbMisc::vkDecimal, false,
                      goal.Amount.trimmed().isEmpty() ? QStringLiteral("1") : goal.Amount.trimmed());
    bindInteger(query, QStringLiteral("glamtype"), goal.AmountType);
    bindText(query, QStringLiteral("glcom"), goal.Comment);
}
}

QString CleanGoalName(const QString &name)
{
    // Per the header's rule, "A\r\nB&C" becomes "A BC": the "&" and carriage return are dropped
    // and the line feed becomes a blank.
    QString cleaned = Str::RemoveChars(name, QStringLiteral("&"), false);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\n"), true);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\r"), false);
    cleaned = Str::RemoveChars(cleaned, QStringLiteral("\t"), true);
    // Checked before cutting, so a name of only blanks and tabs is stored as "X".
    if (cleaned.trimmed().isEmpty())
        cleaned = QStringLiteral("X");
    return cleaned.left(nameLength);
}

TGoals::TGoals() = default;
TGoals::~TGoals() = default;

void TGoals::SetDatabase(TDbConnection *database)
{
    // Goals read through an earlier connection are dropped, so they are never written through the
    // new one.
    m_goals.clear();
    m_database = database;
    // A null connection leaves no query, and every later Query() call raises.
    m_query = database ? std::make_unique<TDbQuery>(*database) : nullptr;
}

TDbQuery &TGoals::Query()
{
    if (!m_query)
        throw EDbMiscError(QStringLiteral("Query är nil"));
    return *m_query;
}

TGoal &TGoals::Goal(qint32 number) const
{
    for (const auto &goal : m_goals)
        if (goal->GoalNr == number)
            return *goal;
    throw EGoals(QStringLiteral("Goals 01"));
}

void TGoals::LoadGoals()
{
    TDbQuery &query = Query();
    query.Clear();
    DbMisc::AddLine(&query, QStringLiteral("select GoalNr, GoalName, ActivityShortName, GoalType, GoalFromDate, GoalToDate, "
                                           "GoalAmount, GoalAmountType, GoalComment from Goal order by GoalNr"));
    // Rows are collected locally, so a "Goals 04" or a read failure partway through leaves m_goals
    // as it was.
    std::vector<std::unique_ptr<TGoal>> goals;
    query.Open();
    {
        // The closer closes the query when the block is left, whether it ends normally or by an
        // exception.
        TDbQueryCloser closer(query);
        for (; !query.Eof(); query.Next()) {
            std::unique_ptr<TGoal> goal = TGoal::Create(columnInteger(query, QStringLiteral("GoalType")));
            if (!goal)
                throw EGoals(QStringLiteral("Goals 04"));
            goal->GoalNr = columnInteger(query, QStringLiteral("GoalNr"));
            goal->Name = DbMisc::GetColumn(&query, QStringLiteral("GoalName"), DbMisc::vkText);
            goal->ActivityShortName = DbMisc::GetColumn(&query, QStringLiteral("ActivityShortName"), DbMisc::vkText);
            goal->FromDate = DbMisc::GetColumn(&query, QStringLiteral("GoalFromDate"), DbMisc::vkDate);
            goal->ToDate = DbMisc::GetColumn(&query, QStringLiteral("GoalToDate"), DbMisc::vkDate);
            goal->Amount = DbMisc::GetColumn(&query, QStringLiteral("GoalAmount"), DbMisc::vkDecimal);
            goal->AmountType = quint8(columnInteger(query, QStringLiteral("GoalAmountType")));
            goal->Comment = DbMisc::GetColumn(&query, QStringLiteral("GoalComment"), DbMisc::vkText);
            goal->State = TItemState::Stored;
            // Called after every field is set, so DiffersFromStored stays false until the window
            // edits the goal.
            goal->KeepStoredValues();
            goals.push_back(std::move(goal));
        }
    }
    query.Clear();
    // Memory is replaced only after the whole table has been read.
    m_goals = std::move(goals);
}

void TGoals::ApplyGoals()
{
    TDbQuery &query = Query();
    // Each goal's state changes only after its own statement succeeded, so
    // that memory keeps matching the table when a later statement fails.
    for (auto i = qsizetype(m_goals.size()) - 1; i >= 0; --i) {
        TGoal &goal = *m_goals[std::size_t(i)];
        query.Clear();
        switch (goal.State) {
        case TItemState::New:
            DbMisc::AddLine(&query, QStringLiteral("insert into Goal (GoalNr, GoalName, ActivityShortName, GoalType, "
                                                   "GoalFromDate, GoalToDate, GoalAmount, GoalAmountType, GoalComment) "
                                                   "values( :glnr, :glname, :actname, :gltype, :glfdate, :gltdate, :glam, "
                                                   ":glamtype, :glcom)"));
            bindInteger(query, QStringLiteral("glnr"), goal.GoalNr);
            // GoalType is written only on insert; the update leaves the stored type alone.
            bindInteger(query, QStringLiteral("gltype"), qint32(goal.GoalType));
            bindValues(query, goal);
            query.ExecSQL();
            goal.State = TItemState::Stored;
            goal.KeepStoredValues();
            break;
        case TItemState::Stored:
            // An unchanged goal is not written over another program's change
            // of it.
            if (!goal.DiffersFromStored())
                break;
            DbMisc::AddLine(&query, QStringLiteral("update Goal set GoalName = :glname, ActivityShortName = :actname, "
                                                   "GoalFromDate = :glfdate, GoalToDate = :gltdate, GoalAmount = :glam, "
                                                   "GoalAmountType = :glamtype, GoalComment = :glcom where GoalNr = :glnr"));
            bindValues(query, goal);
            bindInteger(query, QStringLiteral("glnr"), goal.GoalNr);
            query.ExecSQL();
            goal.KeepStoredValues();
            break;
        case TItemState::Deleted:
            DbMisc::AddLine(&query, QStringLiteral("delete from Goal where GoalNr = :glnr"));
            bindInteger(query, QStringLiteral("glnr"), goal.GoalNr);
            query.ExecSQL();
            // The goal is dropped only after its delete succeeded, so a failed delete leaves it
            // marked Deleted for the next apply.
            m_goals.erase(m_goals.begin() + i);
            break;
        }
    }
    query.Clear();
}

qint32 TGoals::AddGoal(const QString &name, int goalType)
{
    std::unique_ptr<TGoal> goal = TGoal::Create(goalType);
    if (!goal)
        throw EGoals(QStringLiteral("Goals 02"));
    // Deleted goals still in memory are counted, so a number whose delete has not been applied is
    // not reused.
    qint32 highest = 0;
    for (const auto &other : m_goals)
        highest = std::max(highest, other->GoalNr);
    // With goals 3 and 7 in memory, 8 is offered. The lambda tells NewKey which numbers memory
    // already holds.
    goal->GoalNr = DbMisc::NewKey(m_database, goalKey, highest + 1, [this](qint32 number) {
        return std::any_of(m_goals.cbegin(), m_goals.cend(), [number](const auto &other) { return other->GoalNr == number; });
    });
    goal->Name = CleanGoalName(name);
    goal->State = TItemState::New;
    m_goals.push_back(std::move(goal));
    // The goal was moved into the list, so its number is read back from the list's last element.
    return m_goals.back()->GoalNr;
}

void TGoals::RenameGoal(qint32 number, const QString &name)
{
    // Goal raises "Goals 01" for an unknown number before the name is cleaned.
    Goal(number).Name = CleanGoalName(name);
}

void TGoals::DeleteGoal(qint32 number)
{
    // Only marked; ApplyGoals deletes and erases it, and LoadGoals discards it.
    Goal(number).State = TItemState::Deleted;
}

bool TGoals::IsGoalDeleted(qint32 number) const
{
    return Goal(number).State == TItemState::Deleted;
}

void TGoals::GetGoals(TIntegerList *numbers, QStringList *names) const
{
    numbers->Clear();
    names->clear();
    for (const auto &goal : m_goals) {
        numbers->Add(goal->GoalNr);
        names->append(goal->Name);
    }
}

void TGoals::SetGoalValues(qint32 number, const QString &activityName, const QString &comment, quint8 amountType,
                           const QString &amount, const QString &toDate, const QString &fromDate)
{
    TGoal &goal = Goal(number);
    if (!m_activityNames)
        throw EGoals(QStringLiteral("Goal 03"));
    if (!m_factory)
        throw EGoals(QStringLiteral("Goal 11"));
    // The activity object is built before the goal is touched; SetValues takes it only when every
    // check passes.
    std::unique_ptr<TActivity> activity = m_factory->CreateActivity(activityName);
    activity->SetActivityNames(m_activityNames);
    // Only a blank amount is replaced; any other amount is passed untrimmed to the checks.
    goal.SetValues(std::move(activity), comment, amountType, amount.trimmed().isEmpty() ? QStringLiteral("1") : amount,
                   toDate, fromDate);
    // Reached only after SetValues succeeded, so the goal now owns an activity object to give the
    // connection to.
    goal.Activity()->SetDatabase(m_database);
}

TGoalItem TGoals::GetGoalItem(qint32 number) const
{
    const TGoal &goal = Goal(number);
    if (!m_activityNames)
        throw EGoals(QStringLiteral("Goals 03"));
    TGoalItem item;
    item.GoalNr = goal.GoalNr;
    item.Name = goal.Name;
    // The stored short code is turned into the name the window shows.
    item.ActivityName = m_activityNames->NameOfCode(goal.ActivityShortName);
    item.GoalType = quint8(goal.GoalType);
    item.FromDate = goal.FromDate;
    item.ToDate = goal.ToDate;
    item.Amount = goal.Amount;
    item.AmountType = goal.AmountType;
    item.Comment = goal.Comment;
    return item;
}

TGoalFollowUpItem TGoals::GetFollowUp(qint32 number)
{
    TGoal &goal = Goal(number);
    TGoalFollowUpItem item;
    goal.ComputeFollowUp(item);
    int fulfilled = 0;
    // Point 0 seeds both extremes. For values 5, 3, 8 with percents 100, 60, 120, the highest is
    // 8, the lowest 3, two points are fulfilled and Success is GoalShareRounded(2, 3) = 67.
    for (int i = 0; i < item.Count; ++i) {
        const double value = item.Values.at(i);
        if (i == 0 || value > item.HighestValue)
            item.HighestValue = value;
        if (i == 0 || value < item.LowestValue)
            item.LowestValue = value;
        if (item.Percents.at(i) >= 100)
            ++fulfilled;
    }
    item.Success = GoalShareRounded(fulfilled, item.Count);
    return item;
}

bool TGoals::HasChanges() const
{
    return std::any_of(m_goals.begin(), m_goals.end(), [](const std::unique_ptr<TGoal> &goal) {
        // A New or Deleted goal always counts as a change; a Stored one counts only when its
        // values differ from the table's.
        return goal->State != TItemState::Stored || goal->DiffersFromStored();
    });
}
