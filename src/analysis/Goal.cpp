/*
 * Checks the input of training goals and builds their follow-up figures. Create picks the week,
 * month or weight goal for a type number. SetValues runs that class's CheckValues, where each
 * class first calls its base's check, before any field changes, and then takes ownership of the
 * activity. ComputeFollowUp fills the dates, values and percents of a follow-up item from that
 * activity. KeepStoredValues takes a snapshot of the fields, and DiffersFromStored compares the
 * fields with it.
 */
#include "analysis/Goal.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"
#include "model/ClasshieTypes.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace
{
using Num = TTulloUtilNumeric;
using TimeDate = TTulloUtilTimeDate;

constexpr int commentLength = 250;
constexpr double lowestAmount = 1.0;
constexpr double highestAmount = 9999.0;

// Both a date the parser rejects and an invalid date come out as EGoalsDate with the caller's
// code, so each field has one error.
QDate dateOf(const QString &text, const char *error)
{
    QDate date;
    try {
        date = TimeDate::StrToDate(text.trimmed());
    } catch (const EException &) {
        throw EGoalsDate(QLatin1String(error));
    }
    if (!date.isValid())
        throw EGoalsDate(QLatin1String(error));
    return date;
}

// The percent of a point: truncated, at most 100. A quotient that is a
// whole percent in decimal (57 of 100) may come out a hair below it in
// binary; that hair is not counted against the user.
qint32 percentOf(double achieved, double goal)
{
    // A goal or an achievement of zero or below gives 0, and so does NaN, which fails the > test.
    // Example: 150 of 100 floors to 150 and is capped at 100.
    if (!(goal > 0.0) || !(achieved > 0.0))
        return 0;
    const double percent = std::floor(achieved / goal * 100.0 + 1e-9);
    return percent >= 100.0 ? 100 : qint32(percent);
}
}

// Turns seconds into minutes, with the leftover seconds as the two decimals. Example: 125 s gives
// 2 + 5/100 = 2.05, and 90 s gives 1.30, not 1.5.
double GoalMinutesSeconds(double seconds)
{
    const double minutes = std::floor(seconds / 60.0);
    return minutes + (seconds - minutes * 60.0) / 100.0;
}

// The percent that part is of count, rounded half to even; the product is taken in 64 bits so it
// cannot overflow. Example: 1 of 8 is 12 with remainder 4, an exact half, and 12 is even, so 12; 3
// of 8 is 37 with remainder 4, and 37 is odd, so 38.
int GoalShareRounded(int part, int count)
{
    if (count <= 0)
        return 0;
    const qint64 scaled = qint64(part) * 100;
    qint64 share = scaled / count;
    const qint64 remainder = scaled % count;
    if (2 * remainder > count || (2 * remainder == count && share % 2 != 0))
        ++share;
    return int(share);
}

// ---------------------------------------------------------------------------
// TGoal

TGoal::TGoal(TGoalType type) : GoalType(type)
{
    // By default a new goal runs from today to one month on.
    const QDate today = QDate::currentDate();
    FromDate = TimeDate::DateToStr(today);
    ToDate = TimeDate::DateToStr(today.addMonths(1));
}

TGoal::~TGoal() = default;

// An unknown type gives nullptr, which the caller must check.
std::unique_ptr<TGoal> TGoal::Create(int goalType)
{
    switch (goalType) {
    case int(TGoalType::Week):
        return std::make_unique<TWeekGoal>();
    case int(TGoalType::Month):
        return std::make_unique<TMonthGoal>();
    case int(TGoalType::Weight):
        return std::make_unique<TWeightGoal>();
    default:
        return nullptr;
    }
}

void TGoal::CheckValues(const TActivity &, quint8, const QString &amount, const QString &fromDate, QString &toDate) const
{
    const QDate from = dateOf(fromDate, "Goal 01");
    QDate to = dateOf(toDate, "Goal 02");
    // A to date on or before the from date becomes the day after it, and the corrected date is
    // written back through toDate.
    if (from >= to)
        to = from.addDays(1);
    toDate = TimeDate::DateToStr(to);

    // A blank amount passes here; ComputeFollowUp then counts it as 1.
    if (amount.trimmed().isEmpty())
        return;
    if (!Num::IsFloat(amount))
        throw EGoalTime(QStringLiteral("Goal 14"));
    const double value = Num::StrToFloat(amount.trimmed());
    // Accepted amounts run from 1 to 9999, both included.
    if (value < lowestAmount)
        throw EGoalAmount(QStringLiteral("Goal 25"));
    if (value > highestAmount)
        throw EGoalAmount(QStringLiteral("Goal 26"));
}

void TGoal::ComputeFollowUp(TGoalFollowUpItem &)
{
    // The base goal only requires an activity and leaves the item as it is.
    RequireActivity();
}

TActivity &TGoal::RequireActivity() const
{
    if (!m_activity)
        throw EGoals(QStringLiteral("Goal 23"));
    return *m_activity;
}

void TGoal::SetValues(std::unique_ptr<TActivity> activity, const QString &comment, quint8 amountType, const QString &amount,
                      const QString &toDate, const QString &fromDate)
{
    // The check runs on a copy of the to date, so a thrown error leaves every field unchanged; it
    // also dereferences activity, which therefore must not be null.
    QString checkedTo = toDate;
    CheckValues(*activity, amountType, amount, fromDate, checkedTo);
    // The code is read before the move empties the pointer.
    ActivityShortName = activity->GetActivityCode();
    m_activity = std::move(activity);
    // Parsing and writing the date again stores it in the one form DateToStr gives.
    FromDate = TimeDate::DateToStr(TimeDate::StrToDate(fromDate.trimmed()));
    ToDate = checkedTo;
    Amount = amount.trimmed();
    AmountType = amountType;
    Comment = comment.left(commentLength);
}

void TGoal::KeepStoredValues()
{
    m_stored = TStored{Name, ActivityShortName, FromDate, ToDate, Amount, Comment, AmountType};
}

bool TGoal::DiffersFromStored() const
{
    // The table gives the amount back with two decimals and texts trimmed;
    // "50" typed over a stored "50.00" is no change.
    const auto amountOf = [](const QString &text) {
        // Text that is not a number, or is blank, counts as 0, so both sides compare as numbers.
        return Num::IsFloat(text) && !text.trimmed().isEmpty() ? Num::StrToFloat(text.trimmed()) : 0.0;
    };
    // The amount tolerance of 0.004 lies below the half hundredth that two stored decimals can
    // differ by.
    return Name.trimmed() != m_stored.Name.trimmed() || ActivityShortName != m_stored.ActivityShortName
           || FromDate != m_stored.FromDate || ToDate != m_stored.ToDate || AmountType != m_stored.AmountType
           || Comment.trimmed() != m_stored.Comment.trimmed()
           || std::abs(amountOf(Amount) - amountOf(m_stored.Amount)) > 0.004;
}

// ---------------------------------------------------------------------------
// TTimeGoal

void TTimeGoal::CheckValues(const TActivity &activity, quint8 amountType, const QString &amount, const QString &fromDate,
                            QString &toDate) const
{
    TGoal::CheckValues(activity, amountType, amount, fromDate, toDate);
    const TActivityFamily family = activity.Family();
    // Distance activities cannot have a time goal, and time or game activities cannot have a
    // distance goal.
    if (family == TActivityFamily::Distance && amountType == quint8(TGoalAmountType::Time))
        throw EGoalTime(QStringLiteral("Goal 15"));
    if (family == TActivityFamily::Time && amountType == quint8(TGoalAmountType::Distance))
        throw EGoalTime(QStringLiteral("Goal 16"));
    if (family == TActivityFamily::Game && amountType == quint8(TGoalAmountType::Distance))
        throw EGoalTime(QStringLiteral("Goal 17"));
}

void TTimeGoal::ComputeFollowUp(TGoalFollowUpItem &item)
{
    TActivity &activity = RequireActivity();
    TSeries series;
    // Each period start gets a point that begins at 0, and the activity then adds its totals to
    // it.
    for (const QString &start : MakePeriods())
        series.append(TSeriesPoint{start, 0.0});

    // Each point counts up to the day before the next one starts; the last
    // one no further than the to date.
    const TPeriod period{FromDate, TimeDate::DateToStr(LastCountedDay())};
    // An amount type outside the three cases leaves every value at 0.
    switch (TGoalAmountType(AmountType)) {
    case TGoalAmountType::Number:
        activity.AddCountTotals(period, series);
        break;
    case TGoalAmountType::Distance:
        activity.AddDistanceTotals(period, series);
        break;
    case TGoalAmountType::Time:
        activity.AddDurationTotals(period, series);
        // The summed seconds become minutes.seconds, and the percent below compares that figure
        // with the amount.
        for (TSeriesPoint &point : series)
            point.Value = GoalMinutesSeconds(point.Value);
        break;
    }

    const double amount = Num::StrToFloat(Amount.trimmed().isEmpty() ? QStringLiteral("1") : Amount.trimmed());
    // Resetting the item keeps nothing from an earlier follow-up.
    item = TGoalFollowUpItem();
    for (const TSeriesPoint &point : series) {
        item.Dates.append(point.Date);
        item.Values.append(point.Value);
        item.Percents.append(percentOf(point.Value, amount));
    }
    item.Count = int(series.size());
}

QStringList TTimeGoal::MakePeriods() const
{
    QStringList starts;
    const QDate from = TimeDate::StrToDate(FromDate);
    const QDate to = TimeDate::StrToDate(ToDate);
    // Only starts strictly before the to date count. Example: a week goal from 1 to 15 January
    // gives the starts 1 and 8 January, since 15 January is not before the to date.
    for (int k = 0;; ++k) {
        const QDate start = PointStart(from, k);
        if (!(start < to))
            break;
        starts.append(TimeDate::DateToStr(start));
    }
    return starts;
}

QDate TTimeGoal::LastCountedDay() const
{
    const QDate from = TimeDate::StrToDate(FromDate);
    const QDate to = TimeDate::StrToDate(ToDate);
    int k = 0;
    // Finds the first start that is not before the to date and counts up to the day before it, but
    // not past the to date. Example: weekly from 1 January to 10 January, k stops at 2 (15
    // January), which gives 14 January, and the minimum is 10 January.
    while (PointStart(from, k) < to)
        ++k;
    return std::min(to, PointStart(from, k).addDays(-1));
}

// ---------------------------------------------------------------------------
// TWeekGoal

TWeekGoal::TWeekGoal() : TTimeGoal(TGoalType::Week)
{
    // A new week goal runs for one week from today.
    ToDate = TimeDate::DateToStr(QDate::currentDate().addDays(7));
}

void TWeekGoal::CheckValues(const TActivity &activity, quint8 amountType, const QString &amount, const QString &fromDate,
                            QString &toDate) const
{
    TTimeGoal::CheckValues(activity, amountType, amount, fromDate, toDate);
    const QDate from = TimeDate::StrToDate(fromDate.trimmed());
    // A to date less than seven days after the from date is moved to seven days after it, so there
    // is at least one whole week.
    if (from.daysTo(TimeDate::StrToDate(toDate)) < 7)
        toDate = TimeDate::DateToStr(from.addDays(7));
}

QDate TWeekGoal::PointStart(const QDate &from, int k) const
{
    return from.addDays(7 * qint64(k));
}

// ---------------------------------------------------------------------------
// TMonthGoal

TMonthGoal::TMonthGoal() : TTimeGoal(TGoalType::Month)
{
}

void TMonthGoal::CheckValues(const TActivity &activity, quint8 amountType, const QString &amount, const QString &fromDate,
                             QString &toDate) const
{
    TTimeGoal::CheckValues(activity, amountType, amount, fromDate, toDate);
    const QDate from = TimeDate::StrToDate(fromDate.trimmed());
    // Qt clamps the day to the month's last: 31 January gives 28 (or 29)
    // February.
    const QDate month = from.addMonths(1);
    // A to date before one month after the from date is moved to that day.
    if (TimeDate::StrToDate(toDate) < month)
        toDate = TimeDate::DateToStr(month);
}

QDate TMonthGoal::PointStart(const QDate &from, int k) const
{
    // Counted from the from date each time, not from the start before: a
    // short month clamps the day of its own point only, so that the points
    // of a goal from 31 January do not drift to the 28th.
    return from.addMonths(k);
}

// ---------------------------------------------------------------------------
// TWeightGoal

TWeightGoal::TWeightGoal() : TGoal(TGoalType::Weight)
{
}

void TWeightGoal::CheckValues(const TActivity &activity, quint8 amountType, const QString &amount, const QString &fromDate,
                              QString &toDate) const
{
    TGoal::CheckValues(activity, amountType, amount, fromDate, toDate);
    // A weight goal needs a TWeight activity and a Number amount.
    if (!dynamic_cast<const TWeight *>(&activity))
        throw EGoalWeight(QStringLiteral("Goal 04"));
    if (amountType != quint8(TGoalAmountType::Number))
        throw EGoalWeight(QStringLiteral("Goal 08"));
}

void TWeightGoal::ComputeFollowUp(TGoalFollowUpItem &item)
{
    TActivity &activity = RequireActivity();
    TSeries series;
    // Weight points come from the activity over the whole range, not per period.
    activity.GetWeightSeries(TPeriod{FromDate, ToDate}, series);
    const double amount = Num::StrToFloat(Amount.trimmed().isEmpty() ? QStringLiteral("1") : Amount.trimmed());
    item = TGoalFollowUpItem();
    for (const TSeriesPoint &point : series) {
        item.Dates.append(point.Date);
        item.Values.append(point.Value);
        // At or below the goal's weight the point is fulfilled.
        item.Percents.append(point.Value > 0.0 ? percentOf(amount, point.Value) : 0);
    }
    item.Count = int(series.size());
}
