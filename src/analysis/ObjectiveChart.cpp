/*
 * Builds the goals chart: a date axis at the bottom and a value axis on the left, with three
 * series attached to both. A value line and square marks share the same points, and the goal line
 * sits above them. Points come in one at a time through AddPoint or all at once through
 * SetFollowUp, and both place each date at its noon in milliseconds. The axis ranges are set apart
 * from the data, through SetDateRange and SetValueRange. Clear empties the series and resets both
 * ranges; the getters read the series and axes back.
 */
#include "analysis/ObjectiveChart.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace
{
const QColor valueYellow(0xFF, 0xFF, 0x00);
const QColor goalGreen(0x00, 0x80, 0x00);
// Yellow needs a darker ground to be seen.
const QColor plotGround(0x40, 0x40, 0x48);

// Noon falls midway in the 00:00–23:59 span SetDateRange gives each day, so a point sits in the
// middle of its day on the date axis.
qreal msecsOf(const QDate &date)
{
    return qreal(QDateTime(date, QTime(12, 0)).toMSecsSinceEpoch());
}
}

TObjectiveChart::TObjectiveChart(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("chrtFollowUp"));
    QChart *c = chart();
    c->setTitle(QString());
    c->legend()->setVisible(false);
    c->setPlotAreaBackgroundBrush(plotGround);
    c->setPlotAreaBackgroundVisible(true);
    setRubberBand(QChartView::RectangleRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);

    m_dates = new QDateTimeAxis(this);
    m_dates->setFormat(QStringLiteral("yyyy-MM-dd"));
    m_dates->setTickCount(6);
    m_axis = new QValueAxis(this);
    m_axis->setLabelFormat(QStringLiteral("%.1f"));
    c->addAxis(m_dates, Qt::AlignBottom);
    c->addAxis(m_axis, Qt::AlignLeft);

    m_values = new QLineSeries(this);
    m_values->setObjectName(QStringLiteral("serValues"));
    m_values->setPen(QPen(valueYellow, 2));
    m_marks = new QScatterSeries(this);
    m_marks->setObjectName(QStringLiteral("serValueMarks"));
    m_marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    m_marks->setMarkerSize(6);
    m_marks->setColor(valueYellow);
    m_marks->setBorderColor(valueYellow);
    m_goal = new QLineSeries(this);
    m_goal->setObjectName(QStringLiteral("serGoal"));
    m_goal->setPen(QPen(goalGreen, 2));
    // The goal line is added last, so that it is drawn over the values and
    // stays visible among hundreds of points.
    for (QXYSeries *series : {static_cast<QXYSeries *>(m_values), static_cast<QXYSeries *>(m_marks),
                              static_cast<QXYSeries *>(m_goal)}) {
        c->addSeries(series);
        series->attachAxis(m_dates);
        series->attachAxis(m_axis);
    }
    // Gives the axes a valid range (today, and 0 to 1) before any data arrives.
    Clear();
}

TObjectiveChart::~TObjectiveChart() = default;

void TObjectiveChart::Clear()
{
    // All three series are emptied, including the marks that mirror the value line.
    m_values->clear();
    m_marks->clear();
    m_goal->clear();
    const QDate today = QDate::currentDate();
    SetDateRange(today, today);
    SetValueRange(0.0, 1.0);
}

void TObjectiveChart::ResetZoom()
{
    chart()->zoomReset();
}

void TObjectiveChart::AddPoint(const QDate &date, double value, double goal)
{
    // All three series share the same x, so each mark sits on a vertex of the value line.
    const qreal x = msecsOf(date);
    m_values->append(x, value);
    m_marks->append(x, value);
    m_goal->append(x, goal);
}

void TObjectiveChart::SetFollowUp(const QList<QDate> &dates, const QList<double> &values, double goal,
                                  const QDate &from, const QDate &to)
{
    QList<QPointF> points, goalLine;
    points.reserve(dates.size());
    goalLine.reserve(std::max<qsizetype>(dates.size(), 2));
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const qreal x = msecsOf(dates.at(i));
        // `values.value(i)` yields 0.0 for a date with no matching value, so a shorter `values`
        // list does not read past its end.
        points.append(QPointF(x, values.value(i)));
        goalLine.append(QPointF(x, goal));
    }
    // A single point is no line.
    if (goalLine.size() < 2 && from.isValid() && to.isValid())
        goalLine = {QPointF(msecsOf(from), goal), QPointF(msecsOf(std::max(from, to)), goal)};
    // One replace per line: the chart lays out and draws each line once.
    m_values->replace(points);
    m_marks->replace(points);
    m_goal->replace(goalLine);
}

void TObjectiveChart::SetDateRange(const QDate &from, const QDate &to)
{
    QDate first = from, last = to;
    // An empty or reversed range is centred on `from`. Example: from = to = day d gives d−1 00:00
    // to d+1 23:59, three days.
    if (first >= last) {
        first = from.addDays(-1);
        last = from.addDays(1);
    }
    m_dates->setRange(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59)));
}

void TObjectiveChart::SetValueRange(double low, double high)
{
    // The negated test also catches NaN. Example: low = high = 5 gives the range 5 to 6.
    if (!(high > low))
        high = low + 1.0;
    m_axis->setRange(low, high);
}

QDate TObjectiveChart::DateAt(const QPoint &position) const
{
    // Maps through the axes attached to the value series. The x is milliseconds since the epoch,
    // turned back into a local date.
    const QPointF value = chart()->mapToValue(mapToScene(position), m_values);
    return QDateTime::fromMSecsSinceEpoch(qint64(value.x())).date();
}

double TObjectiveChart::ValueAt(const QPoint &position) const
{
    return chart()->mapToValue(mapToScene(position), m_values).y();
}

QList<QPointF> TObjectiveChart::Values() const
{
    return m_values->points();
}

QList<QPointF> TObjectiveChart::GoalLine() const
{
    return m_goal->points();
}

double TObjectiveChart::ValueMin() const
{
    return m_axis->min();
}

double TObjectiveChart::ValueMax() const
{
    return m_axis->max();
}

QColor TObjectiveChart::ValueColour() const
{
    return m_values->pen().color();
}

QColor TObjectiveChart::GoalColour() const
{
    return m_goal->pen().color();
}

bool TObjectiveChart::ValueMarks() const
{
    // True only when every value point has a mark and the marks are square.
    return m_marks->count() == m_values->count() && m_marks->markerShape() == QScatterSeries::MarkerShapeRectangle;
}

void TObjectiveChart::mouseMoveEvent(QMouseEvent *event)
{
    // The base handler runs first, so rubber-band zooming keeps working before the position is
    // passed on.
    QChartView::mouseMoveEvent(event);
    emit MouseMoved(event->position().toPoint());
}

void TObjectiveChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler is not called, so the double click only resets the zoom.
    ResetZoom();
    event->accept();
}
