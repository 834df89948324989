#pragma once

// The data behind the report window's line graphs: a copy of the list's
// full-catalogue grid, which of its columns can be plotted, a second copy in
// date order with the gaps filled by linear interpolation over the date, and
// the chart points of one X and one Y quantity. Numbers and texts only; the
// window's chart takes the points.
//
// Every column is named by the catalogue entry it shows (its id), never by
// its caption: captions can repeat (an exercise named like an unassigned
// exercise column).

#include "columns/ActivityColumns.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The cells of a grid, column by column: column c shows the catalogue entry
// Ids[c] and holds the data cells Columns[c] (every column as many).
struct TGraphTable
{
    QList<int> Ids;
    QList<QStringList> Columns;

    int RowCount() const { return Columns.isEmpty() ? 0 : int(Columns.first().size()); }
};

// Errors are EGraphs with the ids "Graphs 04/05/08/14/15" and "Graph
// 03/06/07/11/12/13".
class TGraphs
{
public:
    void SetCatalogue(TActivityColumns *catalogue) { m_catalogue = catalogue; }

    // Copies the table, sets every catalogue entry's HasData (a column with
    // at least two values), checks every value by its entry's type ("Graphs
    // 05" for one that is not), finds the X candidates and the Y units and
    // puts the copy in date order; each column of the copy is filled in
    // when it is first read. "Graph 03" without a catalogue. `progress`,
    // when given, is told the columns checked and to check.
    void Load(const TGraphTable &table, const std::function<void(int done, int total)> &progress = {});

    // The captions (without carriage returns) of the plottable columns in
    // column order; "Graph 06" without a list.
    void XCandidates(QStringList *list) const;
    // The catalogue ids of the same columns, in the same order.
    const QList<int> &XCandidateIds() const { return m_xIds; }
    // The units of the plottable columns that have one, in column order
    // (repeated); "Graph 07" without a list.
    void YUnits(QStringList *list) const;
    // True when the last Load found two values or more for the entry.
    bool HasData(int id) const;

    // The points (x, y) of every row where both quantities have a value,
    // sorted by x and, for the same x, by y. With `interpolated` the Y
    // values come from the interpolated copy (filled over the dates) and the
    // X values stay the rows' own, so no point is made up on an X quantity.
    // Dates and durations become the numbers of GraphDateValue and
    // GraphDurationValue. A cell that gives no finite number is left out
    // and counted in `undrawable` (when given). "Graphs 08" when the table
    // shows no column of an id, "Graphs 14"/"15" for a text X/Y quantity.
    void FillSeries(QList<QPointF> *series, bool interpolated, int yId, int xId, int *undrawable = nullptr) const;

    // A cell of the plain copy (the table's row order) or of the
    // interpolated copy (date order); empty outside the table.
    QString Cell(bool interpolated, int id, int row) const;
    int RowCount() const { return m_raw.RowCount(); }

private:
    void Interpolate();
    // Column c of the interpolated copy, put in date order and filled in
    // when first asked for.
    const QStringList &InterpolatedColumn(int c) const;
    int ColumnOf(const TGraphTable &table, int id) const;
    TColumnValueType TypeOf(int id) const;

    TActivityColumns *m_catalogue = nullptr;
    TGraphTable m_raw;
    // A report reads a few of the many columns: the others are never
    // ordered or filled in.
    mutable TGraphTable m_interpolated;
    mutable QList<bool> m_interpolatedReady;
    // Row r of the interpolated copy is row m_rawRow[r] of the plain one,
    // dated m_days[r] (a Julian day).
    QList<int> m_rawRow;
    QList<qint64> m_days;
    QStringList m_xCandidates;
    QList<int> m_xIds;
    QStringList m_yUnits;
    QList<int> m_withData;
};

// The chart numbers of dates and durations: a date counts its days from
// 1 January 1970, a duration its minutes (the seconds as sixtieths, an
// interpolated tenth of a second dropped), on past any hour or day.
double GraphDateValue(const QDate &date);
// The minutes of a duration text (minutes.seconds); EConvertError for a
// text that is no duration.
double GraphDurationValue(const QString &duration);

// The text of a value of a quantity as the axes and the point labels show
// it: durations as "h:mm:ss" (minutes per km as "mm:ss"), the hours and
// minutes counting on past a day and an hour, dates as "yyyy-mm-dd", other
// numbers with as many decimals as the entry's format has after its point.
// Empty for a value that is no finite number.
QString GraphValueText(const TActivityColumn &entry, double value);
// The decimals of a number format such as "##0.00" (2) or "###0" (0).
int FormatDecimals(const QString &format);

// The status of a graph that left values out: "1 värde kunde inte ritas",
// "3 värden kunde inte ritas"; empty for none.
QString GraphUndrawableText(int count);

// The stretch of chart numbers an axis shows.
struct TGraphRange
{
    double Min = 0.0;
    double Max = 0.0;
};

// A labelled mark of an axis: its chart number and its text.
struct TGraphTick
{
    double Value = 0.0;
    QString Text;

    bool operator==(const TGraphTick &other) const = default;
};

// The lowest and highest x (Qt::Horizontal) or y (Qt::Vertical) of every
// point of all the series; nothing when they have no points.
std::optional<TGraphRange> GraphSpan(const QList<QList<QPointF>> &series, Qt::Orientation orientation);

// The range an axis of the quantity shows for values from `low` to `high`
// (every series on the axis): a little wider, so that no point sits on the
// frame; a range without length widened around its value by a unit (one,
// one minute, one day); never below zero for values that are not. Numbers
// and durations end on marks of the step GraphAxisTicks takes for
// `maxTicks`, dates where the widening ends.
TGraphRange GraphAxisRange(const TActivityColumn &quantity, double low, double high, int maxTicks);

// At most `maxTicks` marks from `min` to `max` at the multiples of the
// smallest step that keeps to that count, each labelled as GraphValueText
// shows its value, so no two labels repeat and none stands off its value:
// numbers at 1, 2 or 5 times a power of ten, never finer than the entry's
// format shows; durations at whole seconds, minutes or hours (1, 2, 5, 10,
// 15, 30 s or min, 1, 2, 3, 6, 12 h, then days); dates on whole days:
// every day or second day, Mondays, every second Monday, the first of every
// 1, 2, 3 or 6 months, 1 January of every 1, 2, 5, 10, ... years.
QList<TGraphTick> GraphAxisTicks(const TActivityColumn &quantity, double min, double max, int maxTicks);

// The points a line through `points` (in x order) is drawn through on an
// axis from `min` to `max` over `columns` pixel columns, so that it looks
// the same: of the points of each column the first, the lowest, the
// highest and the last, in their order; the points left and right of the
// axis each as one more column. All of them when they are no more than
// four per column.
QList<QPointF> GraphLinePoints(const QList<QPointF> &points, double min, double max, int columns);

// The average of each successive block of 4 points (1-4, 5-8, ...), placed
// at the block's mean x; a last block of fewer than 4 points gives none.
QList<QPointF> BlockAverages(const QList<QPointF> &points);

// The most points a graph shows value labels and point markers for: above
// it both are switched off, so that a long list draws at once.
inline constexpr int PointLabelLimit = 500;
