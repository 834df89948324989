#pragma once

// The report window's chart on Qt Charts: line series with point markers,
// value labels whose texts the window supplies, a red block-average series
// computed from the first series, two axes with titles whose ranges take in
// every series and whose marks and texts come from the graphs' own rules
// (GraphAxisRange, GraphAxisTicks), a legend, zoom by dragging and reset by
// double click, the mouse position in axis values, and the printed page of
// the chart under a title through the page engine.

#include "analysis/ChartWindow.h"
#include "analysis/Graphs.h"

#include <QImage>
#include <QList>
#include <QPointF>

#include <functional>

class QCategoryAxis;
class QLineSeries;

class TReportChart : public TChartView
{
    Q_OBJECT

public:
    // An axis: its title and the quantity whose values it shows, whose type
    // and format give the marks and their texts.
    struct TAxisStyle
    {
        QString Title;
        TActivityColumn Quantity;
    };

    explicit TReportChart(QWidget *parent = nullptr);
    ~TReportChart() override;

    // Removes every series and both axes and resets the zoom.
    void Clear();
    void SetAxes(const TAxisStyle &bottom, const TAxisStyle &left);
    // A line series with markers and, while switched on, value labels; the
    // colour is a palette index or -1 for the chart's own. Returns its index.
    int AddSeries(const QString &title, int paletteIndex, const QList<QPointF> &points, bool labels);
    // A red line through the points, computed from another series: never
    // labelled.
    int AddComputedSeries(const QString &title, const QList<QPointF> &points);
    // After the series: every series without points leaves the legend and
    // is not drawn; each axis is ranged over the points of every series.
    void Finish();

    // Value labels and markers of every series that is not computed, drawn
    // while the graph has at most PointLabelLimit points.
    void SetPointLabels(bool visible);
    bool PointLabels() const { return m_labels; }
    // True when labels are asked for and the graph has at most
    // PointLabelLimit points, so that they are drawn.
    bool LabelsDrawn() const;
    // The text of a label for a Y value.
    void SetLabelText(std::function<QString(double)> text) { m_labelText = std::move(text); }

    int SeriesCount() const { return int(m_series.size()); }
    QList<QPointF> Points(int series) const;
    QString SeriesTitle(int series) const;
    QColor SeriesColour(int series) const;
    bool SeriesShown(int series) const;
    bool MarkersVisible(int series) const;
    bool IsComputed(int series) const;
    QStringList LegendTitles() const;
    // Every point of the series that are not computed.
    int PlottedPoints() const;

    // The visible range of the bottom and left axes as chart numbers.
    QPointF BottomRange() const;
    QPointF LeftRange() const;
    // The labelled marks of the bottom and left axes as they are drawn.
    QList<TGraphTick> BottomTicks() const { return m_bottomTicks; }
    QList<TGraphTick> LeftTicks() const { return m_leftTicks; }
    QString BottomTitle() const;
    QString LeftTitle() const;
    bool BottomIsDateTime() const;

    // Zooms to a rectangle of the plot area (as dragging does) and back.
    void ZoomTo(const QRectF &plotRectangle);
    // The axis values of a position in the view, by the first series.
    bool ValueAt(const QPoint &position, QPointF &value) const;

signals:
    void MouseMoved(const QPoint &position);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QCategoryAxis *MakeAxis(const TAxisStyle &style);
    void FitRanges();
    // The marks of both axes for their ranges and the room the plot has.
    void UpdateTicks();
    int MostTicks(Qt::Orientation orientation, double low, double high) const;
    void ApplyMarkers();
    // Gives each series the points its line is drawn through at the
    // present range and size.
    void GiveDrawnPoints();

    QList<QLineSeries *> m_series;
    // The points of each series, which it is given in Finish.
    QList<QList<QPointF>> m_points;
    // The points each series was given last.
    QList<QList<QPointF>> m_drawn;
    QList<bool> m_computed;
    QCategoryAxis *m_bottom = nullptr;
    QCategoryAxis *m_left = nullptr;
    TAxisStyle m_bottomStyle;
    TAxisStyle m_leftStyle;
    QList<TGraphTick> m_bottomTicks;
    QList<TGraphTick> m_leftTicks;
    bool m_updatingTicks = false;
    bool m_labels = false;
    std::function<QString(double)> m_labelText;
};
