/*
 * Counts activity dates into a fixed table of period rows by year columns and hands the result to
 * a TFrequencyPlot. Calculate drives one pass. It takes the first and last dates from the sorted
 * list and checks their order and year span. It then lets the kind set its base and plotted range,
 * and counts each item through the kind's RowOf. It optionally divides by how often each period
 * occurs, writes one point per period and series, and lets month and week kinds find their busiest
 * period. The free functions turn kind indices, values and axis room into the objects and texts
 * the window and chart show.
 */
#include "analysis/Frequencies.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"

#include <QDate>

#include <cmath>

namespace
{
// Turns a numbered error of the frequency classes into EFrequency "Frequencies NN". It never
// returns, so CreateFrequency's default case needs no value after it.
[[noreturn]] void Fault(const char *number)
{
    throw EFrequency(QStringLiteral("Frequencies ") + QLatin1String(number));
}

// Zero-padded to two digits: 3 gives "03", 12 stays "12".
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A year below zero is the -1 left when no items were set, so the text is empty; otherwise 2004,
// 3, 7 gives "2004-03-07".
QString dateText(int year, int month, int day)
{
    if (year < 0)
        return QString();
    return QString::number(year) + QLatin1Char('-') + twoDigits(month) + QLatin1Char('-') + twoDigits(day);
}

// Empty unless a busiest period was found with a positive count; 2004, 3 with count 17 gives
// "2004-03", and the count itself is not written.
QString periodText(int year, int period, int count)
{
    if (year <= 0 || period <= 0 || count <= 0)
        return QString();
    return QString::number(year) + QLatin1Char('-') + twoDigits(period);
}

// Average divisor: the years of the data, less one when the period lies
// before the first or after the last date's period, at least 1.
int occurrences(int years, int period, int first, int last)
{
    int count = years;
    if (period < first)
        --count;
    if (period > last)
        --count;
    // The floor of 1 keeps the divisor above zero. Example: data from March 2002 to October 2004
    // gives years 3, first 3 and last 10. February and November then give 2 and May gives 3.
    return std::max(1, count);
}

// Swedish month abbreviations, indexed by month value minus 1 in FrequencyAxisLabel.
const char *const monthNames[12] = {"Jan", "Feb", "Mar", "Apr", "Maj", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dec"};
// Weekday names from Monday, indexed by weekday value minus 1 in FrequencyAxisLabel.
const char *const weekDayNames[7] = {"Måndag", "Tisdag", "Onsdag", "Torsdag", "Fredag", "Lördag", "Söndag"};
}

// ---------------------------------------------------------------------------
// TFrequency

void TFrequency::AddItem(const TFrequencyItem &item)
{
    const int row = RowOf(item);
    // The year offset is the column only when years are shown separately and the kind is not Year,
    // whose row already is the year. Otherwise every item counts in column 0. With individual
    // years from 2002, an item of 2004 goes to column 2.
    const int column = m_individualYears && Kind() != TFrequencyKind::Year ? item.Year - m_firstYear : 0;
    // A row or column outside the table is dropped silently, not reported.
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxYears)
        return;
    m_counts[std::size_t(row)][std::size_t(column)] += 1.0;
}

int TFrequency::PeriodOccurrences(int period) const
{
    // Without an override every period divides by 1, so an average equals the sum.
    Q_UNUSED(period);
    return 1;
}

double TFrequency::Count(int period, int yearColumn) const
{
    // Rows are relative to m_base. For Year the base is the first year, so 2004 with first year
    // 2002 is row 2. For the other kinds the base is 1, so period 1 is row 0. Anything outside the
    // table reads as 0.
    const int row = period - m_base;
    if (row < 0 || row >= MaxRows || yearColumn < 0 || yearColumn >= MaxYears)
        return 0.0;
    return m_counts[std::size_t(row)][std::size_t(yearColumn)];
}

void TFrequency::SetDateRange(const QList<TFrequencyItem> *items)
{
    // A null list faults "06" here, which lets Calculate dereference `items` afterwards.
    if (!items)
        Fault("06");
    // An empty list leaves the dates at -1, so the date texts stay empty and YearCount is 0.
    if (items->isEmpty())
        return;
    // The range comes from the ends of the list, so the list must be in date order; Calculate
    // checks that order right after.
    const TFrequencyItem &first = items->first();
    const TFrequencyItem &last = items->last();
    m_firstYear = first.Year;
    m_firstMonth = first.Month;
    m_firstDay = first.Day;
    m_lastYear = last.Year;
    m_lastMonth = last.Month;
    m_lastDay = last.Day;
}

void TFrequency::CheckOrder(const QList<TFrequencyItem> &items)
{
    // Each neighbour pair is compared by year, then month, then day. Equal dates pass, and the
    // first decreasing field picks the code 01, 02 or 03.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const TFrequencyItem &previous = items.at(i - 1);
        const TFrequencyItem &item = items.at(i);
        if (item.Year < previous.Year)
            Fault("01");
        if (item.Year == previous.Year && item.Month < previous.Month)
            Fault("02");
        if (item.Year == previous.Year && item.Month == previous.Month && item.Day < previous.Day)
            Fault("03");
    }
}

void TFrequency::ClearTable()
{
    for (auto &row : m_counts)
        row.fill(0.0);
}

void TFrequency::Calculate(TFrequencyPlot *chart, const QList<TFrequencyItem> *items, bool individualYears, bool sum)
{
    if (!chart)
        Fault("04");
    // SetDateRange comes first because it faults on a null list, which makes the isEmpty test
    // below safe. The dates it sets are read by CheckFrequencyYears, SetPeriodRange and AddItem.
    SetDateRange(items);
    if (items->isEmpty())
        return;
    CheckOrder(*items);
    CheckFrequencyYears(m_firstYear, m_lastYear);
    SetPeriodRange();

    // The table is zeroed before counting and the mode stored before AddItem, which chooses the
    // column from it.
    ClearTable();
    m_individualYears = individualYears;
    for (const TFrequencyItem &item : *items)
        AddItem(item);

    // Inclusive count: 2002 to 2004 gives 3 year columns, which is also the series count required
    // below.
    const int years = m_lastYear - m_firstYear + 1;
    // The window asks for averages only for month and week, whose base is 1, so row p - 1 is
    // period p's row. Only the plotted periods m_from..m_to are divided.
    if (!sum) {
        for (int p = m_from; p <= m_to; ++p) {
            const int row = p - 1;
            if (row < 0 || row >= MaxRows)
                continue;
            const double divisor = PeriodOccurrences(p);
            for (int y = 0; y < years; ++y)
                m_counts[std::size_t(row)][std::size_t(y)] /= divisor;
        }
    }

    // Points run from x = 1 at m_from: March to October of one year gives x 1 to 8. Each year
    // column is its own series, and a chart with a different series count faults "05".
    if (individualYears && Kind() != TFrequencyKind::Year) {
        if (chart->SeriesCount() != years)
            Fault("05");
        for (int p = m_from; p <= m_to; ++p)
            for (int y = 0; y < years; ++y)
                chart->AddPoint(y, p - m_from + 1, Count(p, y));
    } else {
        // The single series reads column 0, where AddItem put every item.
        for (int p = m_from; p <= m_to; ++p)
            chart->AddPoint(0, p - m_from + 1, Count(p, 0));
    }
    // Runs last, over the sorted list; only the month and week kinds override it.
    FindBusiest(*items);
}

QString TFrequency::BusiestPeriodText() const
{
    return QString();
}

QString TFrequency::MaxCountText() const
{
    // A count of 0 means no busiest period was found, so the text is empty.
    return m_maxCount == 0 ? QString() : QString::number(m_maxCount);
}

QString TFrequency::FirstDateText() const
{
    return dateText(m_firstYear, m_firstMonth, m_firstDay);
}

QString TFrequency::LastDateText() const
{
    return dateText(m_lastYear, m_lastMonth, m_lastDay);
}

// ---------------------------------------------------------------------------
// The kinds

int TYearFrequency::RowOf(const TFrequencyItem &item) const
{
    // Rows are year offsets; SetPeriodRange makes base, from and to the years themselves.
    return item.Year - m_firstYear;
}

void TYearFrequency::SetPeriodRange()
{
    m_base = m_firstYear;
    m_from = m_firstYear;
    m_to = m_lastYear;
}

int TMonthFrequency::RowOf(const TFrequencyItem &item) const
{
    return item.Month - 1;
}

void TMonthFrequency::SetPeriodRange()
{
    m_base = 1;
    // Within one year only the months from the first to the last date are plotted, for example
    // March to October. Across years all twelve are plotted.
    const bool oneYear = m_firstYear == m_lastYear;
    m_from = oneYear ? m_firstMonth : 1;
    m_to = oneYear ? m_lastMonth : 12;
}

int TMonthFrequency::PeriodOccurrences(int period) const
{
    // The divisor is the year count, less the end years whose dates do not reach this month.
    return occurrences(m_lastYear - m_firstYear + 1, period, m_firstMonth, m_lastMonth);
}

void TMonthFrequency::FindBusiest(const QList<TFrequencyItem> &items)
{
    // Counts runs of equal year and month in the sorted list, so the same month of different years
    // stays apart. The ">=" lets a later run of equal size win: of two months with 5 items each,
    // the later is named.
    qsizetype start = 0;
    while (start < items.size()) {
        const TFrequencyItem &first = items.at(start);
        qsizetype end = start + 1;
        while (end < items.size() && items.at(end).Year == first.Year && items.at(end).Month == first.Month)
            ++end;
        const int size = int(end - start);
        if (size >= m_maxCount) {
            m_maxCount = size;
            m_bestYear = first.Year;
            m_bestMonth = first.Month;
        }
        start = end;
    }
}

QString TMonthFrequency::BusiestPeriodText() const
{
    return periodText(m_bestYear, m_bestMonth, m_maxCount);
}

int TWeekNrFrequency::RowOf(const TFrequencyItem &item) const
{
    // Uses the adjusted week, so a January date in the diary's week 52 or 53 counts in row 0.
    return AdjustedWeekNumber(item.Year, item.Month, item.Day) - 1;
}

void TWeekNrFrequency::SetPeriodRange()
{
    m_base = 1;
    const bool oneYear = m_firstYear == m_lastYear;
    // Within one year, the plotted range runs from the first to the last date's adjusted week.
    // Across years it covers weeks 1 to 53.
    m_from = oneYear ? AdjustedWeekNumber(m_firstYear, m_firstMonth, m_firstDay) : 1;
    m_to = oneYear ? AdjustedWeekNumber(m_lastYear, m_lastMonth, m_lastDay) : 53;
}

int TWeekNrFrequency::PeriodOccurrences(int period) const
{
    // The divisor is the year count, less the end years whose dates do not reach this week, taken
    // from SimpleWeekNumber of the first and last date.
    return occurrences(m_lastYear - m_firstYear + 1, period,
                       TTulloUtilTimeDate::SimpleWeekNumber(m_firstYear, m_firstMonth, m_firstDay),
                       TTulloUtilTimeDate::SimpleWeekNumber(m_lastYear, m_lastMonth, m_lastDay));
}

void TWeekNrFrequency::FindBusiest(const QList<TFrequencyItem> &items)
{
    // Grouped by the week the bars count in, so that the busiest week is
    // named as its bar and the first days of January never join the last
    // week of December.
    qsizetype start = 0;
    while (start < items.size()) {
        const TFrequencyItem &first = items.at(start);
        const int week = AdjustedWeekNumber(first.Year, first.Month, first.Day);
        qsizetype end = start + 1;
        while (end < items.size() && items.at(end).Year == first.Year
               && AdjustedWeekNumber(items.at(end).Year, items.at(end).Month, items.at(end).Day) == week)
            ++end;
        const int size = int(end - start);
        if (size >= m_maxCount) {
            m_maxCount = size;
            m_bestYear = first.Year;
            m_bestWeek = week;
        }
        start = end;
    }
}

QString TWeekNrFrequency::BusiestPeriodText() const
{
    return periodText(m_bestYear, m_bestWeek, m_maxCount);
}

int TDayFrequency::RowOf(const TFrequencyItem &item) const
{
    // Days 1 to 31 become rows 0 to 30.
    return item.Day - 1;
}

void TDayFrequency::SetPeriodRange()
{
    m_base = 1;
    const bool oneMonth = m_firstYear == m_lastYear && m_firstMonth == m_lastMonth;
    // Only a range inside a single month narrows the days plotted; any longer range shows all 31.
    m_from = oneMonth ? m_firstDay : 1;
    m_to = oneMonth ? m_lastDay : 31;
}

int TWeekDayFrequency::RowOf(const TFrequencyItem &item) const
{
    // The weekday value starts at 1 for the first name in weekDayNames, so that day is row 0.
    return TTulloUtilTimeDate::DayOfWeekMon(QDate(item.Year, item.Month, item.Day)) - 1;
}

void TWeekDayFrequency::SetPeriodRange()
{
    m_base = 1;
    // One calendar week needs equal year, month and week number. A week that crosses a month end
    // therefore shows all seven days. Inside one week only the weekdays from the first to the last
    // date are plotted.
    const bool oneWeek = m_firstYear == m_lastYear && m_firstMonth == m_lastMonth
                         && TTulloUtilTimeDate::WeekNumber(m_firstYear, m_firstMonth, m_firstDay)
                                == TTulloUtilTimeDate::WeekNumber(m_lastYear, m_lastMonth, m_lastDay);
    m_from = oneWeek ? TTulloUtilTimeDate::DayOfWeekMon(QDate(m_firstYear, m_firstMonth, m_firstDay)) : 1;
    m_to = oneWeek ? TTulloUtilTimeDate::DayOfWeekMon(QDate(m_lastYear, m_lastMonth, m_lastDay)) : 7;
}

// ---------------------------------------------------------------------------
// Free functions

std::unique_ptr<TFrequency> CreateFrequency(int kind)
{
    // The kind index is the TFrequencyKind value, which follows the order of the window's first
    // radio group.
    switch (kind) {
    case int(TFrequencyKind::Year):
        return std::make_unique<TYearFrequency>();
    case int(TFrequencyKind::Month):
        return std::make_unique<TMonthFrequency>();
    case int(TFrequencyKind::Week):
        return std::make_unique<TWeekNrFrequency>();
    case int(TFrequencyKind::Day):
        return std::make_unique<TDayFrequency>();
    case int(TFrequencyKind::WeekDay):
        return std::make_unique<TWeekDayFrequency>();
    default:
        Fault("07");
    }
}

void CheckFrequencyYears(int firstYear, int lastYear)
{
    // The span is counted inclusively: 1926 to 2026 is 101 years and passes, while 1925 to 2026 is
    // refused.
    if (lastYear - firstYear + 1 > TFrequency::MaxYears)
        throw EFrequency(QStringLiteral("Aktiviteterna spänner över åren %1–%2; frekvensen kan visas för högst %3 år.")
                             .arg(firstYear)
                             .arg(lastYear)
                             .arg(TFrequency::MaxYears));
}

int AdjustedWeekNumber(int year, int month, int day)
{
    const int week = TTulloUtilTimeDate::WeekNumber(year, month, day);
    // Keeps the week inside its calendar year. A January date in week 52 or 53 counts as week 1,
    // and a December date in week 1 counts as week 53.
    if (month == 1 && week > 51)
        return 1;
    if (month == 12 && week == 1)
        return 53;
    return week;
}

QString FrequencyAxisLabel(int kind, int firstYear, int from, int k)
{
    // The period value of point k. For example, Month with from 3 gives "Mar" at k = 0. Year
    // labels use firstYear + k.
    const int value = from + k;
    switch (kind) {
    case int(TFrequencyKind::Year):
        return QString::number(firstYear + k);
    case int(TFrequencyKind::Month):
        return value >= 1 && value <= 12 ? QString::fromUtf8(monthNames[value - 1]) : QString();
    case int(TFrequencyKind::Week):
        return value >= 1 && value <= 53 ? QString::number(value) : QString();
    case int(TFrequencyKind::Day):
        return value >= 1 && value <= 31 ? QString::number(value) : QString();
    case int(TFrequencyKind::WeekDay):
        return value >= 1 && value <= 7 ? QString::fromUtf8(weekDayNames[value - 1]) : QString();
    default:
        throw EUIError(QStringLiteral("Frequency 01"));
    }
}

QString FrequencyValueText(double value)
{
    // Rounds to one decimal and formats the magnitude. For example, 1316.84 becomes "1316.8" and
    // 1234.0 becomes "1234" once ".0" is chopped.
    const double rounded = std::round(value * 10.0) / 10.0;
    QString text = QString::number(std::abs(rounded), 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Inserts a blank every three digits, leftwards from the point or the end. For "1316.8", the
    // point is at 4, so a blank goes in at 1, giving "1 316.8". "1234567" gets blanks at 4 and 1.
    for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(' '));
    // The sign is added after the grouping; a value that rounds to zero gets none.
    return rounded < 0 ? QLatin1Char('-') + text : text;
}

int FrequencyLabelStep(int count, double width, double labelWidth)
{
    if (count <= 1)
        return 1;
    // Tries steps from 1 upwards. For example, take 53 labels, width 500 and label width 40. Step
    // 4 writes 14 labels with shares of 500/15 = 33.3, which is too small. Step 5 writes 11 with
    // 500/12 = 41.7, so it returns 5.
    for (int step = 1; step < count; ++step) {
        const int written = (count + step - 1) / step;
        if (width / (written + 1) >= labelWidth)
            return step;
    }
    // No step fits, so only label 0 will be written.
    return count;
}

QStringList FrequencyShownLabels(const QStringList &labels, int step)
{
    QStringList shown;
    shown.reserve(labels.size());
    for (qsizetype k = 0; k < labels.size(); ++k)
        shown.append(step <= 1 || k % step == 0 ? labels.at(k) : QString());
    return shown;
}

int SeriesPaletteIndex(int series)
{
    // Series 0 to 15 take their own palette entry; series 16 on, and negative ones, give -1.
    return series >= 0 && series < int(SeriesPalette.size()) ? series : -1;
}
