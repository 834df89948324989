#include "analysis/Graphs.h"

#include "foundation/Exceptions.h"
#include "foundation/PGUtils.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
using VT = TColumnValueType;
using Str = TTulloUtilString;
using Num = TTulloUtilNumeric;
using TD = TTulloUtilTimeDate;

[[noreturn]] void fault(const char *id)
{
    throw EGraphs(QString::fromLatin1(id));
}

bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

bool isDuration(VT type)
{
    return type == VT::vtTime || type == VT::vtPace;
}

// The types whose gaps are filled: every number type, durations included.
bool interpolates(VT type)
{
    switch (type) {
    case VT::vtTime:
    case VT::vtPace:
    case VT::vtSpeed:
    case VT::vtTemperature:
    case VT::vtDistance:
    case VT::vtWeight:
    case VT::vtCount:
    case VT::vtHandicap:
        return true;
    case VT::vtDate:
    case VT::vtText:
        return false;
    }
    fault("Graph 11");
}

bool validValue(VT type, const QString &text)
{
    switch (type) {
    case VT::vtTime:
    case VT::vtPace:
        return TD::IsValidTime(text);
    case VT::vtDate:
        try {
            return TD::IsValidDateText(text);
        } catch (const EException &) {
            return false;
        }
    case VT::vtText:
        return true;
    case VT::vtSpeed:
    case VT::vtTemperature:
    case VT::vtDistance:
    case VT::vtWeight:
    case VT::vtCount:
    case VT::vtHandicap:
        return Num::IsFloat(text);
    }
    fault("Graphs 04");
}

// A value to interpolate: a duration in seconds, anything else as it reads.
double readValue(VT type, const QString &text)
{
    if (isDuration(type))
        return double(TD::TotalSeconds(text));
    if (!interpolates(type))
        fault("Graph 12");
    return Num::StrToFloat(text);
}

// An interpolated value in the cell encoding: a duration as whole minutes
// plus seconds/100 with three decimals, the seconds kept below a whole
// minute; anything else with two decimals.
QString writeValue(VT type, double value)
{
    if (isDuration(type)) {
        const double minutes = std::floor(value / 60.0);
        const double seconds = std::min(value - minutes * 60.0, 59.9);
        return Str::FormatFixed(3, minutes + seconds / 100.0);
    }
    if (!interpolates(type))
        fault("Graph 13");
    return Str::FormatFixed(2, value);
}

// The chart number of a cell by its type; fault for a text quantity.
double pointValue(VT type, const QString &text, const char *textFault)
{
    switch (type) {
    case VT::vtTime:
    case VT::vtPace:
        return GraphDurationValue(text);
    case VT::vtDate:
        return GraphDateValue(TD::StrToDate(text));
    case VT::vtText:
        fault(textFault);
    default:
        return Num::StrToFloat(text);
    }
}

// 1 January 1970, day 0 of the chart's dates.
constexpr qint64 unixDay = 2440588;

QDate dateOfValue(double value)
{
    const double day = std::floor(value + 0.5);
    if (!(std::abs(day) < 1.0e8))
        return QDate();
    return QDate::fromJulianDay(qint64(day) + unixDay);
}

// How an axis counts: in plain numbers, in days, or in minutes.
enum class Scale { Number, Date, Duration };

Scale scaleOf(const TActivityColumn &quantity)
{
    if (quantity.ValueType == VT::vtDate)
        return Scale::Date;
    return isDuration(quantity.ValueType) ? Scale::Duration : Scale::Number;
}

// A mark on a multiple of a step counts though its division misses by a
// rounding error.
constexpr double stepSlack = 1e-7;

// The steps of durations, in minutes, up to half a day; then 1, 2 and 5
// times a power of ten days.
constexpr double durationSteps[] = {1.0 / 60, 2.0 / 60, 5.0 / 60, 10.0 / 60, 15.0 / 60, 30.0 / 60, 1, 2, 5, 10, 15, 30,
                                    60, 120, 180, 360, 720};
constexpr int durationStepCount = int(std::size(durationSteps));
constexpr double oneTwoFive[] = {1, 2, 5};

// Step i of a number or duration axis; the steps grow with i. A number's
// steps start at the smallest its format shows (one unit without decimals).
double stepOf(const TActivityColumn &quantity, Scale scale, int i)
{
    if (scale == Scale::Duration) {
        if (i < durationStepCount)
            return durationSteps[i];
        const int j = i - durationStepCount;
        return 1440.0 * oneTwoFive[j % 3] * std::pow(10.0, j / 3);
    }
    const int decimals = FormatDecimals(quantity.Format);
    return oneTwoFive[i % 3] * std::pow(10.0, i / 3 - decimals);
}

// The first step worth trying for a span: the one a power of ten below
// what the span needs, so that a large span does not walk every step.
int firstStepIndex(const TActivityColumn &quantity, Scale scale, double span, int most)
{
    if (scale == Scale::Duration || !(span > 0.0))
        return 0;
    const int decimals = FormatDecimals(quantity.Format);
    const int power = int(std::floor(std::log10(span / most))) - 1;
    return std::max(0, (power + decimals) * 3);
}

// The steps of a date axis: whole days, weeks from Monday, months from
// their first day, years from 1 January.
struct TDateStep
{
    enum class Unit { Day, Week, Month, Year } Kind;
    int Count;
    double Days; // about
};

QList<TDateStep> dateSteps(double span, int most)
{
    using U = TDateStep::Unit;
    QList<TDateStep> steps{{U::Day, 1, 1}, {U::Day, 2, 2}, {U::Week, 1, 7}, {U::Week, 2, 14}, {U::Month, 1, 30.4},
                           {U::Month, 2, 60.9}, {U::Month, 3, 91.3}, {U::Month, 6, 182.6}};
    for (double years = 1; years < 1.0e4; years *= 10)
        for (const double n : oneTwoFive)
            steps.append({U::Year, int(years * n), 365.25 * years * n});
    // A step whose marks would clearly be too many is not counted out.
    QList<TDateStep> worth;
    for (const TDateStep &step : steps)
        if (span / step.Days <= most + 2)
            worth.append(step);
    return worth;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The days (chart numbers) of the marks of a step from min to max; stops
// after more than `most`.
QList<qint64> dateTicks(const TDateStep &step, double min, double max, int most)
{
    using U = TDateStep::Unit;
    QList<qint64> days;
    const qint64 first = qint64(std::ceil(min - stepSlack));
    const qint64 last = qint64(std::floor(max + stepSlack));
    if (last < first)
        return days;
    switch (step.Kind) {
    case U::Day:
    case U::Week: {
        // Day 4 is Monday 5 January 1970.
        const qint64 period = step.Kind == U::Day ? step.Count : 7 * step.Count;
        const qint64 anchor = step.Kind == U::Day ? 0 : 4;
        for (qint64 d = anchor + (floorDiv(first - anchor - 1, period) + 1) * period; d <= last; d += period) {
            days.append(d);
            if (days.size() > most)
                break;
        }
        break;
    }
    case U::Month:
    case U::Year: {
        const QDate from = QDate::fromJulianDay(first + unixDay);
        const int months = step.Kind == U::Month ? step.Count : 12 * step.Count;
        // Months counted from January of year 0, so that every n-th month
        // or year is the same whatever the range.
        qint64 index = qint64(from.year()) * 12 + from.month() - 1;
        if (from.day() != 1)
            ++index;
        index = (floorDiv(index - 1, months) + 1) * months;
        for (;; index += months) {
            const QDate date(int(floorDiv(index, 12)), int(index - floorDiv(index, 12) * 12) + 1, 1);
            const qint64 d = date.toJulianDay() - unixDay;
            if (!date.isValid() || d > last)
                break;
            days.append(d);
            if (days.size() > most)
                break;
        }
        break;
    }
    }
    return days;
}
} // namespace

double GraphDateValue(const QDate &date)
{
    return double(date.toJulianDay() - unixDay);
}

double GraphDurationValue(const QString &duration)
{
    // Minutes and seconds as the cell writes them; a third decimal (an
    // interpolated tenth of a second) is dropped.
    const double value = Num::StrToFloat(duration);
    if (!(value >= 0.0) || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' är ingen tid").arg(duration));
    const double minutes = std::trunc(value);
    const double seconds = std::trunc((value - minutes + 0.0005) * 100.0);
    return minutes + std::min(seconds, 59.0) / 60.0;
}

int FormatDecimals(const QString &format)
{
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(format.size() - point - 1);
}

QString GraphValueText(const TActivityColumn &entry, double value)
{
    if (!std::isfinite(value))
        return QString();
    switch (entry.ValueType) {
    case VT::vtTime:
    case VT::vtPace: {
        // Whole seconds, the hours (or the minutes per km) counting on.
        const double rounded = std::round(std::abs(value) * 60.0);
        if (rounded > 9.0e15)
            return QString();
        const qint64 seconds = qint64(rounded);
        const QString sign = value < 0.0 && seconds > 0 ? QStringLiteral("-") : QString();
        const QString ss = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
        if (entry.ValueType == VT::vtPace)
            return sign + QStringLiteral("%1:").arg(seconds / 60, 2, 10, QLatin1Char('0')) + ss;
        return sign + QStringLiteral("%1:%2:").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')) + ss;
    }
    case VT::vtDate: {
        const QDate date = dateOfValue(value);
        return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    }
    default:
        return Str::FormatFixed(FormatDecimals(entry.Format), value);
    }
}

QString GraphUndrawableText(int count)
{
    if (count <= 0)
        return QString();
    return Str::CountText(count, QStringLiteral("värde#\\n# kunde inte ritas"));
}

std::optional<TGraphRange> GraphSpan(const QList<QList<QPointF>> &series, Qt::Orientation orientation)
{
    std::optional<TGraphRange> span;
    for (const QList<QPointF> &points : series) {
        for (const QPointF &point : points) {
            const double v = orientation == Qt::Horizontal ? point.x() : point.y();
            if (!span)
                span = TGraphRange{v, v};
            span->Min = std::min(span->Min, v);
            span->Max = std::max(span->Max, v);
        }
    }
    return span;
}

TGraphRange GraphAxisRange(const TActivityColumn &quantity, double low, double high, int maxTicks)
{
    if (!std::isfinite(low) || !std::isfinite(high))
        return {0.0, 1.0};
    if (low > high)
        std::swap(low, high);
    const Scale scale = scaleOf(quantity);
    const bool nonNegative = low >= 0.0;
    if (high - low <= 1e-9 * std::max(1.0, std::abs(high))) {
        // One value: a unit either side (a day, a minute, one).
        low -= 1.0;
        high += 1.0;
    }
    double pad = (high - low) * 0.04;
    if (scale == Scale::Date)
        pad = std::max(pad, 0.5);
    low -= pad;
    high += pad;
    if (nonNegative)
        low = std::max(low, 0.0);
    if (scale == Scale::Date)
        return {low, high};
    // Out to the marks of the step, so both ends are labelled.
    const int most = std::max(2, maxTicks);
    for (int i = firstStepIndex(quantity, scale, high - low, most);; ++i) {
        const double step = stepOf(quantity, scale, i);
        const double first = std::floor(low / step + stepSlack);
        const double last = std::ceil(high / step - stepSlack);
        if (last - first + 1.0 <= most)
            return {first * step, last * step};
    }
}

QList<TGraphTick> GraphAxisTicks(const TActivityColumn &quantity, double min, double max, int maxTicks)
{
    QList<TGraphTick> ticks;
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return ticks;
    const int most = std::max(1, maxTicks);
    const Scale scale = scaleOf(quantity);
    if (scale == Scale::Date) {
        for (const TDateStep &step : dateSteps(max - min, most)) {
            const QList<qint64> days = dateTicks(step, min, max, most);
            if (days.size() > most)
                continue;
            for (const qint64 day : days)
                ticks.append({double(day), GraphValueText(quantity, double(day))});
            return ticks;
        }
        return ticks;
    }
    for (int i = firstStepIndex(quantity, scale, max - min, most);; ++i) {
        const double step = stepOf(quantity, scale, i);
        const double first = std::ceil(min / step - stepSlack);
        const double last = std::floor(max / step + stepSlack);
        if (last - first + 1.0 > most)
            continue;
        // Counted by marks, not by adding to a multiple that may be too
        // large to grow by one.
        for (int n = 0; first + n <= last; ++n)
            ticks.append({(first + n) * step, GraphValueText(quantity, (first + n) * step)});
        return ticks;
    }
}

QList<QPointF> GraphLinePoints(const QList<QPointF> &points, double min, double max, int columns)
{
    if (columns < 1 || !(max > min) || points.size() <= 4 * qsizetype(columns))
        return points;
    const double scale = columns / (max - min);
    const auto column = [min, max, columns, scale](double x) -> qint64 {
        if (x < min)
            return -1;
        if (x > max)
            return columns + 1;
        return std::min<qint64>(columns, qint64((x - min) * scale));
    };
    QList<QPointF> drawn;
    drawn.reserve(4 * (columns + 3));
    qsizetype first = 0;
    while (first < points.size()) {
        const qint64 at = column(points.at(first).x());
        qsizetype last = first, low = first, high = first;
        while (last + 1 < points.size() && column(points.at(last + 1).x()) == at) {
            ++last;
            if (points.at(last).y() < points.at(low).y())
                low = last;
            if (points.at(last).y() > points.at(high).y())
                high = last;
        }
        qsizetype kept[] = {first, std::min(low, high), std::max(low, high), last};
        for (int k = 0; k < 4; ++k)
            if (k == 0 || kept[k] != kept[k - 1])
                drawn.append(points.at(kept[k]));
        first = last + 1;
    }
    return drawn;
}

QList<QPointF> BlockAverages(const QList<QPointF> &points)
{
    QList<QPointF> averages;
    for (qsizetype first = 0; first + 4 <= points.size(); first += 4) {
        QPointF sum;
        for (qsizetype i = first; i < first + 4; ++i)
            sum += points.at(i);
        averages.append(sum / 4.0);
    }
    return averages;
}

// ---------------------------------------------------------------------------

int TGraphs::ColumnOf(const TGraphTable &table, int id) const
{
    return int(table.Ids.indexOf(id));
}

TColumnValueType TGraphs::TypeOf(int id) const
{
    return m_catalogue->GetById(id).ValueType;
}

void TGraphs::Load(const TGraphTable &table, const std::function<void(int done, int total)> &progress)
{
    if (!m_catalogue)
        fault("Graph 03");
    m_raw = table;
    m_interpolated = table;
    m_interpolatedReady = QList<bool>(table.Ids.size(), true);
    m_rawRow.resize(table.RowCount());
    std::iota(m_rawRow.begin(), m_rawRow.end(), 0);
    m_days.clear();
    m_xCandidates.clear();
    m_xIds.clear();
    m_yUnits.clear();
    m_withData.clear();

    for (int c = 0; c < m_raw.Ids.size(); ++c) {
        TActivityColumn entry = m_catalogue->GetById(m_raw.Ids.at(c));
        const QStringList &cells = m_raw.Columns.at(c);
        int values = 0;
        for (const QString &cell : cells) {
            if (isBlank(cell))
                continue;
            ++values;
            if (!validValue(entry.ValueType, cell))
                fault("Graphs 05");
        }
        const bool hasData = values >= 2;
        if (hasData)
            m_withData.append(entry.Id);
        if (entry.HasData != hasData) {
            entry.HasData = hasData;
            m_catalogue->Update(entry);
        }
        if (hasData && entry.ValueType != VT::vtText) {
            m_xCandidates.append(Str::RemoveChars(entry.Caption, QStringLiteral("\r\n"), false));
            m_xIds.append(entry.Id);
            if (!entry.Unit.isEmpty())
                m_yUnits.append(entry.Unit);
        }
        if (progress)
            progress(c + 1, int(m_raw.Ids.size()));
    }
    // An entry the table does not show has no data either.
    for (const TActivityColumn &entry : m_catalogue->Entries()) {
        if (entry.HasData && !m_raw.Ids.contains(entry.Id)) {
            TActivityColumn copy = entry;
            copy.HasData = false;
            m_catalogue->Update(copy);
        }
    }
    Interpolate();
}

void TGraphs::Interpolate()
{
    // The first column showing a date entry orders the copy.
    int dateColumn = -1;
    for (int c = 0; c < m_interpolated.Ids.size() && dateColumn < 0; ++c)
        if (TypeOf(m_interpolated.Ids.at(c)) == VT::vtDate)
            dateColumn = c;
    if (dateColumn < 0)
        return;

    const int rows = m_interpolated.RowCount();
    const QStringList &dateCells = m_interpolated.Columns.at(dateColumn);
    QList<qint64> days(rows, 0);
    QHash<QString, qint64> known;
    for (int r = 0; r < rows; ++r) {
        const QString &text = dateCells.at(r);
        if (isBlank(text)) {
            days[r] = std::numeric_limits<qint64>::min();
            continue;
        }
        auto day = known.constFind(text);
        if (day == known.constEnd())
            day = known.insert(text, TD::StrToDate(text.trimmed()).toJulianDay());
        days[r] = *day;
    }
    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&days](int a, int b) { return days[a] < days[b]; });
    m_rawRow = order;
    m_days.resize(rows);
    for (int r = 0; r < rows; ++r)
        m_days[r] = days[order[r]];
    // A type the copy cannot fill in is a fault of the load, not of the
    // first report that reads the column.
    for (int c = 0; c < m_interpolated.Ids.size(); ++c)
        interpolates(TypeOf(m_interpolated.Ids.at(c)));
    m_interpolatedReady.fill(false);
}

const QStringList &TGraphs::InterpolatedColumn(int c) const
{
    QStringList &cells = m_interpolated.Columns[c];
    if (m_interpolatedReady.at(c))
        return cells;
    const int rows = int(m_rawRow.size());
    {
        QStringList sorted;
        sorted.reserve(rows);
        for (int r = 0; r < rows; ++r)
            sorted.append(cells.at(m_rawRow[r]));
        cells = std::move(sorted);
    }
    const VT type = TypeOf(m_interpolated.Ids.at(c));
    if (interpolates(type)) {
        const QList<qint64> &x = m_days;
        int p = -1;
        double yp = 0.0;
        for (int i = 0; i < rows; ++i) {
            if (isBlank(cells.at(i)))
                continue;
            const double yi = readValue(type, cells.at(i));
            if (p >= 0 && i - p > 1) {
                const double span = double(x[i] - x[p]);
                for (int k = p + 1; k < i; ++k) {
                    const double y = span == 0.0 ? yp : yp + (yi - yp) * double(x[k] - x[p]) / span;
                    cells[k] = writeValue(type, y);
                }
            }
            p = i;
            yp = yi;
        }
    }
    m_interpolatedReady[c] = true;
    return cells;
}

void TGraphs::XCandidates(QStringList *list) const
{
    if (!list)
        fault("Graph 06");
    *list = m_xCandidates;
}

void TGraphs::YUnits(QStringList *list) const
{
    if (!list)
        fault("Graph 07");
    *list = m_yUnits;
}

bool TGraphs::HasData(int id) const
{
    return m_withData.contains(id);
}

QString TGraphs::Cell(bool interpolated, int id, int row) const
{
    const int column = ColumnOf(m_raw, id);
    if (column < 0 || row < 0 || row >= m_raw.RowCount())
        return QString();
    return interpolated ? InterpolatedColumn(column).at(row) : m_raw.Columns.at(column).at(row);
}

void TGraphs::FillSeries(QList<QPointF> *series, bool interpolated, int yId, int xId, int *undrawable) const
{
    if (!m_catalogue)
        fault("Graph 03");
    const int xColumn = ColumnOf(m_raw, xId);
    const int yColumn = ColumnOf(m_raw, yId);
    if (xColumn < 0 || yColumn < 0)
        fault("Graphs 08");
    const VT xType = TypeOf(xId);
    const VT yType = TypeOf(yId);
    if (xType == VT::vtText)
        fault("Graphs 14");
    if (yType == VT::vtText)
        fault("Graphs 15");
    // The X values are always the rows' own: filled in, a distance or a
    // duration would make up sessions that were never held.
    const QStringList &xs = m_raw.Columns.at(xColumn);
    const QStringList &ys = interpolated ? InterpolatedColumn(yColumn) : m_raw.Columns.at(yColumn);
    QList<QPointF> points;
    points.reserve(ys.size());
    int left = 0;
    // A list holds many sessions of one day: each date is read once.
    QHash<QString, double> dates;
    const auto value = [&dates](VT type, const QString &text, const char *textFault) {
        if (type != VT::vtDate)
            return pointValue(type, text, textFault);
        auto known = dates.constFind(text);
        if (known == dates.constEnd())
            known = dates.insert(text, pointValue(type, text, textFault));
        return *known;
    };
    for (qsizetype r = 0; r < ys.size(); ++r) {
        const QString &xText = xs.at(interpolated ? m_rawRow.at(r) : r);
        const QString &yText = ys.at(r);
        if (isBlank(xText) || isBlank(yText))
            continue;
        try {
            const QPointF point(value(xType, xText, "Graphs 14"), value(yType, yText, "Graphs 15"));
            if (std::isfinite(point.x()) && std::isfinite(point.y())) {
                points.append(point);
                continue;
            }
        } catch (const EException &) {
            // Counted below: one value does not cost the graph.
        }
        ++left;
    }
    // The list may stand in any order: a line is drawn along its x values,
    // the points of one x from the lowest up rather than back and forth.
    std::sort(points.begin(), points.end(),
              [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    if (series)
        *series = std::move(points);
    if (undrawable)
        *undrawable = left;
}
