#include "analysis/ReportChart.h"

#include "analysis/Frequencies.h"
#include "analysis/Graphs.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace
{
const QColor averageRed(0xFF, 0x00, 0x00);
constexpr qreal markerSize = 4.0;

// Replaces the marks of an axis, each labelled at its value.
void setMarks(QCategoryAxis *axis, QList<TGraphTick> &shown, const QList<TGraphTick> &ticks)
{
    if (ticks == shown)
        return;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    shown.clear();
    if (ticks.isEmpty())
        return;
    // The first category ends where it starts, so that its label stands
    // on the first mark too.
    axis->setStartValue(ticks.first().Value);
    for (const TGraphTick &tick : ticks)
        axis->append(tick.Text, tick.Value);
    shown = ticks;
}
}

TReportChart::TReportChart(QWidget *parent) : TChartView(QStringLiteral("chrtReport"), parent)
{
    // Under the chart, so that the dates of the bottom axis get the width.
    chart()->legend()->setAlignment(Qt::AlignBottom);
    connect(chart(), &QChart::plotAreaChanged, this, [this] { UpdateTicks(); });
    // A new size or range draws the lines anew, after the chart's layout.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { GiveDrawnPoints(); }, Qt::QueuedConnection);
}

TReportChart::~TReportChart() = default;

void TReportChart::Clear()
{
    QChart *c = chart();
    c->zoomReset();
    c->removeAllSeries();
    m_series.clear();
    m_points.clear();
    m_drawn.clear();
    m_computed.clear();
    for (QAbstractAxis *axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    m_bottom = nullptr;
    m_left = nullptr;
    m_bottomTicks.clear();
    m_leftTicks.clear();
}

QCategoryAxis *TReportChart::MakeAxis(const TAxisStyle &style)
{
    // Marks at values the graphs choose, labelled by the graphs' texts:
    // a value axis would label its even divisions in a printf format, which
    // repeats labels and has no durations past a day.
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setTitleText(style.Title);
    connect(axis, &QValueAxis::rangeChanged, this, [this] { UpdateTicks(); });
    connect(axis, &QValueAxis::rangeChanged, this, [this] { GiveDrawnPoints(); }, Qt::QueuedConnection);
    return axis;
}

void TReportChart::SetAxes(const TAxisStyle &bottom, const TAxisStyle &left)
{
    m_bottomStyle = bottom;
    m_leftStyle = left;
    m_bottom = MakeAxis(bottom);
    m_left = MakeAxis(left);
    chart()->addAxis(m_bottom, Qt::AlignBottom);
    chart()->addAxis(m_left, Qt::AlignLeft);
}

int TReportChart::MostTicks(Qt::Orientation orientation, double low, double high) const
{
    const QCategoryAxis *axis = orientation == Qt::Horizontal ? m_bottom : m_left;
    const QFontMetrics metrics(axis->labelsFont());
    const QRectF plot = chart()->plotArea();
    if (orientation == Qt::Vertical) {
        const double room = plot.height() > 0 ? plot.height() : height() * 0.7;
        return std::clamp(int(room / (metrics.height() * 2.5)), 2, 12);
    }
    const double room = plot.width() > 0 ? plot.width() : width() * 0.8;
    const TActivityColumn &quantity = m_bottomStyle.Quantity;
    const int label = std::max(metrics.horizontalAdvance(GraphValueText(quantity, low)),
                               metrics.horizontalAdvance(GraphValueText(quantity, high)));
    // The chart gives each label of n marks the width of the axis over
    // n + 1, less its padding on both sides.
    return std::clamp(int(room / (label + 14)) - 1, 2, 12);
}

void TReportChart::FitRanges()
{
    const QList<QList<QPointF>> &points = m_points;
    const auto fit = [this, &points](QCategoryAxis *axis, const TAxisStyle &style, Qt::Orientation orientation) {
        if (!axis)
            return;
        const TGraphRange span = GraphSpan(points, orientation).value_or(TGraphRange{});
        const TGraphRange range = GraphAxisRange(style.Quantity, span.Min, span.Max, MostTicks(orientation, span.Min, span.Max));
        axis->setRange(range.Min, range.Max);
    };
    fit(m_bottom, m_bottomStyle, Qt::Horizontal);
    fit(m_left, m_leftStyle, Qt::Vertical);
    UpdateTicks();
}

void TReportChart::UpdateTicks()
{
    // Setting the marks lays the chart out again, which asks again.
    if (m_updatingTicks)
        return;
    m_updatingTicks = true;
    if (m_bottom)
        setMarks(m_bottom, m_bottomTicks,
                 GraphAxisTicks(m_bottomStyle.Quantity, m_bottom->min(), m_bottom->max(),
                                MostTicks(Qt::Horizontal, m_bottom->min(), m_bottom->max())));
    if (m_left)
        setMarks(m_left, m_leftTicks,
                 GraphAxisTicks(m_leftStyle.Quantity, m_left->min(), m_left->max(),
                                MostTicks(Qt::Vertical, m_left->min(), m_left->max())));
    m_updatingTicks = false;
}

int TReportChart::AddSeries(const QString &title, int paletteIndex, const QList<QPointF> &points, bool labels)
{
    // The points go to the series in Finish, once the axes have their
    // ranges: every change of an axis lays out every point again.
    auto *series = new QLineSeries;
    series->setName(title);
    chart()->addSeries(series);
    if (paletteIndex >= 0)
        series->setColor(QColor::fromRgb(QRgb(SeriesPalette[std::size_t(paletteIndex)])));
    series->setMarkerSize(markerSize);
    series->setPointsVisible(false);
    if (m_bottom)
        series->attachAxis(m_bottom);
    if (m_left)
        series->attachAxis(m_left);
    m_series.append(series);
    m_points.append(points);
    m_drawn.append(QList<QPointF>());
    m_computed.append(false);
    m_labels = labels;
    return int(m_series.size()) - 1;
}

int TReportChart::AddComputedSeries(const QString &title, const QList<QPointF> &points)
{
    auto *series = new QLineSeries;
    series->setName(title);
    chart()->addSeries(series);
    series->setColor(averageRed);
    QPen pen = series->pen();
    pen.setWidth(2);
    series->setPen(pen);
    if (m_bottom)
        series->attachAxis(m_bottom);
    if (m_left)
        series->attachAxis(m_left);
    m_series.append(series);
    m_points.append(points);
    m_drawn.append(QList<QPointF>());
    m_computed.append(true);
    return int(m_series.size()) - 1;
}

void TReportChart::Finish()
{
    ApplyMarkers();
    for (int i = 0; i < m_series.size(); ++i) {
        if (!m_points.at(i).isEmpty())
            continue;
        m_series.at(i)->setVisible(false);
        for (QLegendMarker *marker : chart()->legend()->markers(m_series.at(i)))
            marker->setVisible(false);
    }
    FitRanges();
    GiveDrawnPoints();
    viewport()->update();
}

void TReportChart::GiveDrawnPoints()
{
    const QRectF plot = chart()->plotArea();
    for (int i = 0; i < m_series.size(); ++i) {
        const QList<QPointF> &points = m_points.at(i);
        if (points.isEmpty())
            continue;
        // Markers show every point; without them a line of many points
        // per pixel column looks the same through the few that shape it.
        const bool whole = !m_bottom || m_series.at(i)->pointsVisible() || plot.width() < 1.0;
        QList<QPointF> drawn = whole ? points : GraphLinePoints(points, m_bottom->min(), m_bottom->max(), int(plot.width()));
        // The same points again would only lay the line out once more.
        if (m_drawn.at(i) == drawn)
            continue;
        m_series.at(i)->replace(drawn);
        m_drawn[i] = std::move(drawn);
    }
}

void TReportChart::SetPointLabels(bool visible)
{
    m_labels = visible;
    ApplyMarkers();
    GiveDrawnPoints();
    viewport()->update();
}

void TReportChart::ApplyMarkers()
{
    // Above the limit neither labels nor markers are drawn: the line alone
    // shows a long list at once.
    const bool markers = m_labels && PlottedPoints() <= PointLabelLimit;
    for (int i = 0; i < m_series.size(); ++i)
        if (!m_computed.at(i))
            m_series.at(i)->setPointsVisible(markers);
}

int TReportChart::PlottedPoints() const
{
    int points = 0;
    for (int i = 0; i < m_series.size(); ++i)
        if (!m_computed.at(i))
            points += int(m_points.at(i).size());
    return points;
}

bool TReportChart::LabelsDrawn() const
{
    return m_labels && m_labelText && PlottedPoints() <= PointLabelLimit;
}

QList<QPointF> TReportChart::Points(int series) const
{
    return m_points.value(series);
}

QString TReportChart::SeriesTitle(int series) const
{
    return m_series.value(series) ? m_series.at(series)->name() : QString();
}

QColor TReportChart::SeriesColour(int series) const
{
    return m_series.value(series) ? m_series.at(series)->color() : QColor();
}

bool TReportChart::SeriesShown(int series) const
{
    return m_series.value(series) && m_series.at(series)->isVisible();
}

bool TReportChart::MarkersVisible(int series) const
{
    return m_series.value(series) && m_series.at(series)->pointsVisible();
}

bool TReportChart::IsComputed(int series) const
{
    return m_computed.value(series);
}

QStringList TReportChart::LegendTitles() const
{
    // Finish takes the series without points out of the legend.
    QStringList titles;
    for (QLineSeries *series : m_series)
        if (series->isVisible())
            titles.append(series->name());
    return titles;
}

namespace
{
QPointF rangeOf(const QCategoryAxis *axis)
{
    return axis ? QPointF(axis->min(), axis->max()) : QPointF();
}
}

QPointF TReportChart::BottomRange() const
{
    return rangeOf(m_bottom);
}

QPointF TReportChart::LeftRange() const
{
    return rangeOf(m_left);
}

QString TReportChart::BottomTitle() const
{
    return m_bottom ? m_bottom->titleText() : QString();
}

QString TReportChart::LeftTitle() const
{
    return m_left ? m_left->titleText() : QString();
}

bool TReportChart::BottomIsDateTime() const
{
    return m_bottom && m_bottomStyle.Quantity.ValueType == TColumnValueType::vtDate;
}

void TReportChart::ZoomTo(const QRectF &plotRectangle)
{
    chart()->zoomIn(plotRectangle);
}

bool TReportChart::ValueAt(const QPoint &position, QPointF &value) const
{
    if (m_series.isEmpty())
        return false;
    value = chart()->mapToValue(chart()->mapFromScene(mapToScene(position)), m_series.first());
    return true;
}

void TReportChart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    emit MouseMoved(event->position().toPoint());
}

void TReportChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!LabelsDrawn())
        return;
    // The value of each point over it, inside the plot area.
    const QRectF plot = chart()->plotArea();
    painter->save();
    painter->setPen(Qt::black);
    QFont font = painter->font();
    font.setPointSizeF(7.5);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    for (int i = 0; i < m_series.size(); ++i) {
        QLineSeries *series = m_series.at(i);
        if (m_computed.at(i) || !series->isVisible())
            continue;
        for (const QPointF &point : m_points.at(i)) {
            const QPointF at = chart()->mapToPosition(point, series);
            if (!plot.contains(at))
                continue;
            const QString text = m_labelText(point.y());
            const QPointF scene = chart()->mapToScene(at);
            painter->drawText(QPointF(scene.x() - metrics.horizontalAdvance(text) / 2, scene.y() - 4), text);
        }
    }
    painter->restore();
}
