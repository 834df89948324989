#include "analysis/FrequencyChart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <cmath>
#include <limits>

namespace
{
const QColor barBlue(0x00, 0x00, 0xFF);
const QColor meanRed(0xFF, 0x00, 0x00);
const QString meanTitle = QStringLiteral("Medelvärde");

// The room an axis label needs beyond its text: the axis keeps a margin on
// each side of every label and elides a label that would touch it.
constexpr double labelRoom = 14.0;
// The least gap between two value marks side by side.
constexpr double markRoom = 4.0;
}

TFrequencyChart::TFrequencyChart(QWidget *parent) : TChartView(QStringLiteral("chrtFrequency"), parent)
{
    // One pair of axes for the life of the chart: each drawing gives them
    // new labels and a new range.
    m_bottom = new QCategoryAxis(this);
    // A label stands under its bar, not between two grid lines.
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottom->setGridLineVisible(false);
    m_left = new QValueAxis(this);
    m_left->setLabelFormat(QStringLiteral("%g"));
    chart()->addAxis(m_bottom, Qt::AlignBottom);
    chart()->addAxis(m_left, Qt::AlignLeft);
    // Which labels fit, and where the marks stand, change with the width
    // of the plot and with zooming.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { Relayout(); });
    connect(m_bottom, &QValueAxis::rangeChanged, this, [this] { Relayout(); });
    connect(m_left, &QValueAxis::rangeChanged, this, [this] { Relayout(); });
}

TFrequencyChart::~TFrequencyChart() = default;

void TFrequencyChart::Clear()
{
    QChart *c = chart();
    c->zoomReset();
    c->removeAllSeries();
    qDeleteAll(m_marks);
    m_marks.clear();
    m_marksTurned = false;
    m_labels.clear();
    for (const QString &label : m_bottom->categoriesLabels())
        m_bottom->remove(label);
    m_bottom->setTitleText(QString());
    m_left->setRange(0.0, 1.0);
    m_bars = nullptr;
    m_sets.clear();
    m_mean = nullptr;
    m_meanValue = 0.0;
    m_legend.clear();
}

void TFrequencyChart::AddYearSeries(int firstYear, int count)
{
    auto *series = new QStackedBarSeries;
    series->setLabelsVisible(false);
    for (int i = 0; i < count; ++i) {
        auto *set = new QBarSet(QString::number(firstYear + i));
        const int colour = SeriesPaletteIndex(i);
        if (colour >= 0) {
            set->setColor(QColor::fromRgb(QRgb(SeriesPalette[std::size_t(colour)])));
            set->setBorderColor(Qt::black);
        }
        series->append(set);
        m_sets.append(set);
    }
    m_bars = series;
    chart()->addSeries(series);
    // The years' legend stands beside the chart, one line a year.
    chart()->legend()->setAlignment(Qt::AlignRight);
    // Many years need smaller legend lines to fit beside the chart.
    QFont font = chart()->legend()->font();
    font.setPointSizeF(count > 8 ? 7.0 : QFont().pointSizeF());
    chart()->legend()->setFont(font);
}

void TFrequencyChart::AddTotalSeries(bool withMean)
{
    auto *series = new QBarSeries;
    auto *set = new QBarSet(QStringLiteral("Antal aktiviteter"));
    QLinearGradient gradient(0.0, 0.0, 1.0, 0.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, barBlue.lighter(190));
    gradient.setColorAt(0.5, barBlue);
    gradient.setColorAt(1.0, barBlue.darker(160));
    set->setBrush(QBrush(gradient));
    set->setColor(barBlue);
    set->setLabelColor(Qt::black);
    series->append(set);
    // The values are marked by the chart itself (PlaceValueMarks): the
    // series' own labels know no blanks between the thousands.
    series->setLabelsVisible(false);
    m_sets.append(set);
    m_bars = series;
    chart()->addSeries(series);
    chart()->legend()->setFont(QFont());
    // Two legend lines fit under the chart, which then has the whole width
    // for its bars and their labels.
    chart()->legend()->setAlignment(Qt::AlignBottom);
    if (withMean) {
        m_mean = new QLineSeries;
        m_mean->setName(meanTitle);
        m_mean->setColor(meanRed);
        m_mean->setPointsVisible(true);
        chart()->addSeries(m_mean);
    }
}

int TFrequencyChart::SeriesCount() const
{
    return int(m_sets.size());
}

void TFrequencyChart::AddPoint(int series, int x, double value)
{
    Q_UNUSED(x);
    // Points come in order x = 1, 2, ...; the bar's place is its index.
    if (series >= 0 && series < m_sets.size())
        m_sets.at(series)->append(value);
}

void TFrequencyChart::Finish(int kind, int firstYear, int from, const QString &caption)
{
    m_kind = kind;
    m_firstYear = firstYear;
    m_from = from;
    QChart *c = chart();
    if (!m_bars)
        return;

    int points = 0;
    double largest = 0.0;
    double sum = 0.0;
    for (const QBarSet *set : std::as_const(m_sets))
        points = std::max(points, int(set->count()));
    // The highest bar: stacked bars reach the sum of their years.
    const bool stacked = IsStacked();
    for (int i = 0; i < points; ++i) {
        double height = 0.0;
        for (const QBarSet *set : std::as_const(m_sets)) {
            const double value = i < set->count() ? set->at(i) : 0.0;
            height = stacked ? height + value : std::max(height, value);
        }
        largest = std::max(largest, height);
    }
    if (!m_sets.isEmpty())
        for (int i = 0; i < m_sets.first()->count(); ++i)
            sum += m_sets.first()->at(i);

    QCategoryAxis *bottom = m_bottom;
    m_labels.clear();
    for (int k = 0; k < points; ++k)
        m_labels.append(FrequencyAxisLabel(kind, firstYear, from, k));
    bottom->setTitleText(caption);
    m_bars->attachAxis(bottom);
    QValueAxis *left = m_left;
    m_bars->attachAxis(left);
    bottom->setRange(-0.5, std::max(0, points) - 0.5);
    if (!stacked) {
        for (int k = 0; k < points; ++k) {
            auto *mark = new QGraphicsSimpleTextItem(FrequencyValueText(m_sets.first()->at(k)), c);
            mark->setBrush(Qt::black);
            mark->setZValue(10.0);
            m_marks.append(mark);
        }
    }

    if (m_mean) {
        m_meanValue = points > 0 ? sum / points : 0.0;
        QList<QPointF> line;
        line.reserve(points);
        for (int k = 0; k < points; ++k)
            line.append(QPointF(k, m_meanValue));
        m_mean->replace(line);
        m_mean->attachAxis(bottom);
        m_mean->attachAxis(left);
    }
    left->setRange(0.0, std::max(1.0, largest * 1.1));
    left->applyNiceNumbers();
    Relayout();

    // Series without points stay out of the legend.
    const auto markers = c->legend()->markers(m_bars);
    for (qsizetype i = 0; i < markers.size() && i < m_sets.size(); ++i) {
        bool any = false;
        for (int p = 0; p < m_sets.at(i)->count() && !any; ++p)
            any = m_sets.at(i)->at(p) != 0.0;
        markers.at(i)->setVisible(any);
        if (any)
            m_legend.append(m_sets.at(i)->label());
    }
    if (m_mean) {
        const bool any = points > 0;
        m_mean->setVisible(any);
        // The value is named once, in the legend, by the line's name: a
        // marker's own label does not outlive the legend's next layout.
        m_mean->setName(meanTitle + QStringLiteral(" ") + FrequencyValueText(m_meanValue));
        for (QLegendMarker *marker : c->legend()->markers(m_mean))
            marker->setVisible(any);
        if (any)
            m_legend.append(meanTitle);
    }
}

QStringList TFrequencyChart::AxisLabels() const
{
    return m_labels;
}

void TFrequencyChart::Relayout()
{
    // Writing the labels lays the chart out again, which calls here.
    if (m_relayingOut)
        return;
    const QScopedValueRollback<bool> busy(m_relayingOut, true);
    WriteAxisLabels();
    PlaceValueMarks();
}

void TFrequencyChart::WriteAxisLabels()
{
    QStringList wanted;
    QList<int> places;
    const int points = int(m_labels.size());
    // Only the bars in the shown range (all of them unless zoomed) share
    // the axis.
    const int first = std::max(0, int(std::ceil(m_bottom->min())));
    const int last = std::min(points - 1, int(std::floor(m_bottom->max())));
    if (first <= last) {
        const QFontMetricsF metrics(m_bottom->labelsFont());
        double widest = 0.0;
        for (int k = first; k <= last; ++k)
            widest = std::max(widest, metrics.horizontalAdvance(m_labels.at(k)));
        m_labelStep = FrequencyLabelStep(last - first + 1, chart()->plotArea().width(), widest + labelRoom);
        const QStringList shown = FrequencyShownLabels(m_labels, m_labelStep);
        for (int k = first; k <= last; ++k) {
            if (!shown.at(k).isEmpty()) {
                wanted.append(shown.at(k));
                places.append(k);
            }
        }
    }
    const QStringList present = m_bottom->categoriesLabels();
    bool same = present == wanted && m_bottom->startValue() == m_bottom->min();
    for (qsizetype i = 0; same && i < present.size(); ++i)
        same = int(std::lround(m_bottom->endValue(present.at(i)))) == places.at(i);
    if (same)
        return;
    for (const QString &label : present)
        m_bottom->remove(label);
    // Each label ends a category at its bar, where the axis writes it.
    m_bottom->setStartValue(m_bottom->min());
    for (qsizetype i = 0; i < wanted.size(); ++i)
        m_bottom->append(wanted.at(i), places.at(i));
}

void TFrequencyChart::PlaceValueMarks()
{
    if (m_marks.isEmpty() || !m_bars || m_sets.isEmpty())
        return;
    QChart *c = chart();
    const QRectF area = c->plotArea();
    const double place = c->mapToPosition(QPointF(1.0, 0.0), m_bars).x() - c->mapToPosition(QPointF(0.0, 0.0), m_bars).x();
    double widest = 0.0;
    for (const QGraphicsSimpleTextItem *mark : std::as_const(m_marks))
        widest = std::max(widest, mark->boundingRect().width());
    // Marks wider than a bar's place would run into each other: they stand
    // on end over their bars instead.
    m_marksTurned = widest + markRoom > place;
    // On end a mark needs a line's height; where bars are narrower still,
    // the marks go to the bars whose label the axis writes, or to every
    // second, third... of them, so that they stay apart and readable.
    int step = 1;
    if (m_marksTurned) {
        const double height = m_marks.first()->boundingRect().height() + markRoom;
        const int needed = place > 0.0 ? int(std::ceil(height / place)) : int(m_marks.size());
        if (needed > 1)
            step = m_labelStep * ((needed + m_labelStep - 1) / m_labelStep);
    }
    QStringList texts;
    for (const QGraphicsSimpleTextItem *mark : std::as_const(m_marks))
        texts.append(mark->text());
    const QStringList written = FrequencyShownLabels(texts, step);
    const QBarSet *set = m_sets.first();
    for (qsizetype k = 0; k < m_marks.size(); ++k) {
        QGraphicsSimpleTextItem *mark = m_marks.at(k);
        const double value = k < set->count() ? set->at(k) : 0.0;
        const QPointF top = c->mapToPosition(QPointF(double(k), value), m_bars);
        const QRectF box = mark->boundingRect();
        mark->setRotation(m_marksTurned ? -90.0 : 0.0);
        mark->setPos(m_marksTurned ? QPointF(top.x() - box.height() / 2.0, top.y() - 2.0)
                                   : QPointF(top.x() - box.width() / 2.0, top.y() - box.height() - 1.0));
        // A zoomed chart shows only the marks of the bars it shows.
        mark->setVisible(!written.at(k).isEmpty() && top.x() >= area.left() && top.x() <= area.right()
                         && top.y() >= area.top() - 0.5);
    }
}

QList<double> TFrequencyChart::Values(int series) const
{
    QList<double> values;
    if (series < 0 || series >= m_sets.size())
        return values;
    for (int i = 0; i < m_sets.at(series)->count(); ++i)
        values.append(m_sets.at(series)->at(i));
    return values;
}

double TFrequencyChart::MeanValue() const
{
    return m_mean ? m_meanValue : std::numeric_limits<double>::quiet_NaN();
}

QStringList TFrequencyChart::LegendTitles() const
{
    return m_legend;
}

QColor TFrequencyChart::SeriesColour(int series) const
{
    return series >= 0 && series < m_sets.size() ? m_sets.at(series)->color() : QColor();
}

bool TFrequencyChart::IsStacked() const
{
    return qobject_cast<QStackedBarSeries *>(m_bars) != nullptr;
}

QString TFrequencyChart::PositionText(const QPoint &position) const
{
    if (!m_bars || m_sets.isEmpty() || m_sets.first()->count() == 0)
        return QString();
    const QPointF value = chart()->mapToValue(mapToScene(position), m_bars);
    // The bars stand at their index.
    const int k = int(std::lround(value.x()));
    QString label;
    if (k >= 0 && k < m_sets.first()->count())
        label = FrequencyAxisLabel(m_kind, m_firstYear, m_from, k);
    return QStringLiteral("X: ") + label.rightJustified(7, QLatin1Char(' ')) + QStringLiteral("     Y: ")
           + FrequencyValueText(value.y());
}

void TFrequencyChart::mouseMoveEvent(QMouseEvent *event)
{
    QChartView::mouseMoveEvent(event);
    emit PositionChanged(PositionText(event->position().toPoint()));
}
