// The report window on a real full-catalogue grid laid out by the column
// catalogue, with the application object of a real diary behind it: the
// predefined and own reports, the average, repeated captions, zoom, point
// labels, printing, the window menu, the help and the kept choices.

#include "reference/AppDiary.h"
#include "support/PdfText.h"

#include "analysis/Frequencies.h"
#include "analysis/Report.h"
#include "analysis/ReportChart.h"
#include "app/CorvaleForms.h"
#include "app/CorvaleHelp.h"
#include "columns/GridActivityColumns.h"
#include "foundation/CompGrid.h"
#include "foundation/PGUtilsWidgets.h"

#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace
{
// The main window's hidden grid: one column per catalogue entry, the data
// rows as a search leaves them.
class TListGrid
{
public:
    // Builds the grid the window reads: captions from the catalogue in the single fixed row, no
    // fixed columns, and one data row per date. The row count is set before Set, because Set
    // writes from the first data row down.
    TListGrid(TCorvaleApp &app, const QStringList &dates)
    {
        // The columns are laid out from the application's own catalogue, so a caption changed
        // there before the grid is built (as in repeatedCaptions) is the caption the grid carries.
        m_columns.SetCatalogue(&app.GetActivityColumns());
        m_columns.FillAllCaptions(&m_grid);
        m_grid.SetFixedCols(0);
        m_grid.SetFixedRows(1);
        TTulloUtilGrid::SetDataRowCount(&m_grid, int(dates.size()));
        Set(TColumnKind::cDate, dates);
    }

    // Writes entry i of cells into data row i of the column of the given kind. An empty string
    // leaves the cell blank, and the tests read that as a session without that quantity.
    void Set(TColumnKind kind, const QStringList &cells)
    {
        // The column is looked up per call through the grid's captions, so any kind in the
        // catalogue can be filled in any order after construction.
        const int column = m_columns.ColumnOfKind(&m_grid, kind);
        for (int i = 0; i < cells.size(); ++i)
            m_grid.SetCells(column, m_grid.FixedRows() + i, cells.at(i));
    }

    // Gives the window the grid together with the kind of each of its columns, then has it draw.
    // zoomAndReset calls this a second time on the same window to start a new drawing.
    void LoadInto(TfrmReport &window)
    {
        window.LoadGraphData(&m_grid, m_columns.GridKinds(&m_grid));
        window.Load();
    }

private:
    TGridActivityColumns m_columns;
    TComplexGrid m_grid;
};

// Returns count consecutive ISO dates from day first of March 2004; days(3) gives 2004-03-01,
// 2004-03-02, 2004-03-03. addDays runs on past month and year ends, so days(4000) stays valid.
QStringList days(int count, int first = 1)
{
    QStringList dates;
    for (int i = 0; i < count; ++i)
        dates.append(QDate(2004, 3, first).addDays(i).toString(QStringLiteral("yyyy-MM-dd")));
    return dates;
}

// Returns count values with one decimal, starting at first and growing by step; numbers(3, 70.0,
// 0.5) gives "70.0", "70.5", "71.0".
QStringList numbers(int count, double first, double step)
{
    QStringList values;
    for (int i = 0; i < count; ++i)
        values.append(QString::number(first + i * step, 'f', 1));
    return values;
}

// Keeps only the y values in series order, so a series can be compared without spelling out the
// date values of its x axis.
QList<double> ys(const QList<QPointF> &points)
{
    QList<double> values;
    for (const QPointF &p : points)
        values.append(p.y());
    return values;
}

// Series titles in the chart's series order, including computed series such as the average.
QStringList titles(const TReportChart &chart)
{
    QStringList result;
    for (int i = 0; i < chart.SeriesCount(); ++i)
        result.append(chart.SeriesTitle(i));
    return result;
}

// Help viewer that records requests instead of opening them: the file name alone, plus "#anchor"
// when there is one, and the text of Inform unchanged.
struct TRecordingViewer : THelpViewer
{
    QStringList shown;
    void ShowPage(const QString &file, const QString &anchor) override
    {
        // QFileInfo drops the folder, so the comparison does not depend on where the application
        // data lies.
        shown.append(QFileInfo(file).fileName() + (anchor.isEmpty() ? QString() : QLatin1Char('#') + anchor));
    }
    void Inform(const QString &text) override { shown.append(text); }
};

// Positions in ReportNames as SelectReport takes them; weightReport is the first predefined
// report.
constexpr int weightReport = 0;
constexpr int timesReport = 3;
constexpr int calorieReport = 4;
}

class tst_ReportWindow : public QObject
{
    Q_OBJECT

private slots:
    // The first predefined report, weight over the date, for a list newest
    // first with a session without weight between two weighings: three
    // points with the interpolated weight, two without interpolation.
    void weightOverTheDate()
    {
        // The rows are newest first, but the points come out oldest first: 70.0 on 03-01, then
        // 69.0 on 03-06, halfway between 70.0 and 68.0 because 03-06 lies five of the ten days
        // from 03-01 to 03-11, then 68.0.
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        // Interpolation is switched on before loading, so the very first drawing already uses it.
        window.SetInterpolated(true);
        TListGrid list(diary.App(), {"2004-03-11", "2004-03-06", "2004-03-01"});
        list.Set(TColumnKind::cWeight, {"68.0", "", "70.0"});
        list.Set(TColumnKind::cDistance, {"10", "5", ""});
        list.LoadInto(window);

        // The list holds the twelve predefined reports; ReportNames().first() is the report drawn
        // right after Load.
        QCOMPARE(window.ReportNames().size(), 12);
        QCOMPARE(window.ReportNames().first(), QStringLiteral("Vikt (kg) / Datum"));
        // The same chart object is kept through every later redraw, which is why this reference
        // stays usable after SetInterpolated and SelectReport.
        TReportChart &chart = *window.Chart();
        QCOMPARE(titles(chart), QStringList{"Vikt"});
        QCOMPARE(ys(chart.Points(0)), (QList<double>{70.0, 69.0, 68.0}));
        QCOMPARE(window.PointsInGraphText(), QStringLiteral("3"));
        QCOMPARE(chart.BottomTitle(), QStringLiteral("Datum"));
        QCOMPARE(chart.LeftTitle(), QStringLiteral("kg"));
        QVERIFY(chart.BottomIsDateTime());
        QCOMPARE(chart.LegendTitles(), QStringList{"Vikt"});
        QCOMPARE(window.StatusText(0), QString());

        // Switching interpolation off redraws at once without a new load: the session of 03-06 has
        // no weight, so only the two weighings remain.
        window.SetInterpolated(false);
        QCOMPARE(ys(chart.Points(0)), (QList<double>{70.0, 68.0}));
        QCOMPARE(window.PointsInGraphText(), QStringLiteral("2"));

        // Distance over the date; the quantities with data are offered on
        // the own page.
        window.SelectReport(1);
        QCOMPARE(titles(chart), QStringList{"Distans"});
        QCOMPARE(ys(chart.Points(0)), (QList<double>{5, 10}));
        QCOMPARE(window.XItems(), (QStringList{"Datum", "Distans (km)", "Vikt (kg)"}));
        QCOMPARE(window.UnitItems(), (QStringList{"Datum", "kg", "km"}));
    }

    // The report of times draws the duration and the lap times that have
    // values, each in its palette colour, without average or point count; a
    // report whose quantity has a single value draws nothing.
    void reportOfSeveralQuantities()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        // Lap time 3 has a single value (30.00) and calories a single value (650), so neither
        // becomes a series. Lap time 1 has two values, so Points(1) holds two points.
        TListGrid list(diary.App(), days(3));
        list.Set(TColumnKind::cTime, {"45.30", "44.10", "46.00"});
        list.Set(TColumnKind::cLapTime1, {"10.05", "", "10.30"});
        list.Set(TColumnKind::cLapTime2, {"20.10", "19.50", ""});
        list.Set(TColumnKind::cLapTime3, {"", "30.00", ""});
        list.Set(TColumnKind::cCalorie, {"", "650", ""});
        list.LoadInto(window);

        // Interpolation is off, so blank lap times are skipped and not filled in.
        window.SetInterpolated(false);
        window.SelectReport(timesReport);
        TReportChart &chart = *window.Chart();
        QCOMPARE(titles(chart), (QStringList{"Tid", "Mellantid 1", "Mellantid 2"}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(chart.SeriesColour(i), QColor::fromRgb(QRgb(SeriesPalette[std::size_t(i)])));
        QCOMPARE(chart.Points(1).size(), 2);
        QVERIFY(!window.AverageEnabled());
        QCOMPARE(window.PointsInGraphText(), QString());
        // Durations are drawn as times of day on a time axis.
        QCOMPARE(chart.LeftTitle(), QStringLiteral("min"));
        // A cell of "45.30" is read as 45 minutes 30 seconds and shown as 0:45:30 through the
        // column's own formatting.
        QCOMPARE(GraphValueText(diary.App().GetActivityColumns().FindByKind(TColumnKind::cTime), chart.Points(0).first().y()),
                 QStringLiteral("0:45:30"));

        // After switching to calories the chart is emptied, and the unit list no longer offers
        // kcal, since a single value does not count as data.
        window.SelectReport(calorieReport);
        QCOMPARE(chart.SeriesCount(), 0);
        QVERIFY(!window.UnitItems().contains(QStringLiteral("kcal")));
    }

    // Every series of a graph lies within both axes, not only the first:
    // the pulses of the predefined report, the duration with its split
    // times, an own report of the maximum and average pulse.
    void everySeriesWithinTheAxes_data()
    {
        // report is the index of a predefined report, or -1 for the own page, where unit picks the
        // unit and checked the Y rows to draw. series is the number of legend entries expected.
        QTest::addColumn<int>("report"); // -1: the own page
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<int>("series");
        // The predefined pulse report draws three series: rest, maximum and average pulse. The
        // times report draws five: the duration and four lap times.
        QTest::newRow("pulses") << 7 << QString() << QList<int>() << 3;
        QTest::newRow("times") << timesReport << QString() << QList<int>() << 5;
        QTest::newRow("own report of two pulses") << -1 << QStringLiteral("puls") << QList<int>{1, 2} << 2;
    }

    void everySeriesWithinTheAxes()
    {
        QFETCH(int, report);
        QFETCH(QString, unit);
        QFETCH(QList<int>, checked);
        QFETCH(int, series);
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        window.SetInterpolated(false);
        TListGrid list(diary.App(), days(6));
        list.Set(TColumnKind::cRestPulse, {"45", "52", "60", "48", "50", "55"});
        list.Set(TColumnKind::cMaxpulse, {"178", "185", "190", "170", "182", "188"});
        list.Set(TColumnKind::cAvgPulse, {"130", "150", "160", "142", "138", "155"});
        list.Set(TColumnKind::cTime, {"45.00", "52.30", "60.00", "47.10", "50.00", "58.45"});
        list.Set(TColumnKind::cLapTime1, {"10.05", "11.00", "12.30", "10.20", "10.40", "11.50"});
        list.Set(TColumnKind::cLapTime2, {"20.10", "22.00", "25.00", "20.40", "21.20", "23.40"});
        list.Set(TColumnKind::cLapTime3, {"30.15", "33.00", "37.30", "31.00", "32.00", "35.30"});
        list.Set(TColumnKind::cLapTime4, {"40.20", "44.00", "50.00", "41.20", "42.40", "47.20"});
        list.LoadInto(window);
        // A predefined report is drawn by index. The own page needs a unit first, because the Y
        // list only offers the quantities of the chosen unit.
        if (report >= 0) {
            window.SelectReport(report);
        } else {
            window.ShowOwnPage();
            QVERIFY(window.SelectUnit(unit));
            window.CheckY(checked);
        }

        const TReportChart &chart = *window.Chart();
        QCOMPARE(chart.LegendTitles().size(), series);
        // Each range holds the minimum in x() and the maximum in y(). Every point of every series
        // is checked against them, so an axis fitted to the first series alone fails.
        const QPointF bottom = chart.BottomRange();
        const QPointF left = chart.LeftRange();
        for (int i = 0; i < chart.SeriesCount(); ++i) {
            for (const QPointF &point : chart.Points(i)) {
                QVERIFY2(point.x() >= bottom.x() && point.x() <= bottom.y(), qPrintable(chart.SeriesTitle(i)));
                // The message names the series and its value, so a failure shows which series
                // falls outside the axis.
                QVERIFY2(point.y() >= left.x() && point.y() <= left.y(),
                         qPrintable(QStringLiteral("%1: %2 outside %3..%4").arg(chart.SeriesTitle(i)).arg(point.y()).arg(left.x()).arg(left.y())));
            }
        }
    }

    // A quantity whose values do not vary still gets an axis around them:
    // the points lie inside the plot, not on an axis of no length.
    void aSingleValueIsDrawn_data()
    {
        // Each row is a quantity with no spread: equal weights, two weighings on one date (no
        // spread in x), or equal distances. report is the predefined report that draws the
        // quantity.
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("report");
        QTest::newRow("three weighings of 70.0") << days(3) << int(TColumnKind::cWeight) << QStringList{"70.0", "70.0", "70.0"}
                                                 << weightReport;
        QTest::newRow("two weighings on one date") << QStringList{"2004-03-01", "2004-03-01"} << int(TColumnKind::cWeight)
                                                   << QStringList{"70.0", "71.5"} << weightReport;
        QTest::newRow("three runs of 8.00 km") << days(3) << int(TColumnKind::cDistance)
                                               << QStringList{"8.00", "8.00", "8.00"} << 1;
    }

    void aSingleValueIsDrawn()
    {
        QFETCH(QStringList, dates);
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(int, report);
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        window.SetInterpolated(false);
        TListGrid list(diary.App(), dates);
        // The kind travels through the data table as an int and is turned back into a TColumnKind
        // here.
        list.Set(ColumnKindOf(kind), values);
        list.LoadInto(window);
        window.SelectReport(report);

        const TReportChart &chart = *window.Chart();
        // Every value stays a point, including equal values and two points on the same date.
        QCOMPARE(chart.Points(0).size(), values.size());
        const QPointF bottom = chart.BottomRange();
        const QPointF left = chart.LeftRange();
        for (const QPointF &point : chart.Points(0)) {
            // The comparisons are strict, so a point lying on the edge of the range fails; the
            // axes need a margin on both sides.
            QVERIFY(point.x() > bottom.x() && point.x() < bottom.y());
            QVERIFY(point.y() > left.x() && point.y() < left.y());
        }
    }

    // Both axes are marked at values their labels read, no label twice:
    // rest pulses of 50, 51 and 52 on three days.
    void axisLabels()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        // The window is given a size and waited for until it is exposed, and events are processed
        // after the report is chosen, so the chart has a real plot area when the ticks are read.
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SetInterpolated(false);
        TListGrid list(diary.App(), days(3));
        list.Set(TColumnKind::cRestPulse, {"50", "51", "52"});
        list.LoadInto(window);
        window.SelectReport(7);
        QCoreApplication::processEvents();

        const TReportChart &chart = *window.Chart();
        QStringList left;
        for (const TGraphTick &tick : chart.LeftTicks()) {
            // Each label parses back to the value it marks, e.g. the tick at 51.0 reads "51". The
            // set comparison below then finds any label that appears twice.
            QCOMPARE(tick.Text.toDouble(), tick.Value);
            left.append(tick.Text);
        }
        for (const char *pulse : {"50", "51", "52"})
            QVERIFY2(left.contains(QLatin1String(pulse)), qPrintable(left.join(QLatin1Char(' '))));
        QCOMPARE(QSet<QString>(left.begin(), left.end()).size(), left.size());
        QStringList bottom;
        for (const TGraphTick &tick : chart.BottomTicks()) {
            // Each date label maps back through GraphDateValue to its tick's value; three days
            // give exactly one tick per day.
            QCOMPARE(GraphDateValue(QDate::fromString(tick.Text, QStringLiteral("yyyy-MM-dd"))), tick.Value);
            bottom.append(tick.Text);
        }
        QCOMPARE(bottom, (QStringList{"2004-03-01", "2004-03-02", "2004-03-03"}));

        // Zoomed in, the marks follow the range shown.
        const QRectF plot = chart.chart()->plotArea();
        // Zooming to the left half of the plot area narrows the date range, so fewer days have
        // ticks and every tick lies inside the new range.
        window.Chart()->ZoomTo(QRectF(plot.left(), plot.top(), plot.width() / 2, plot.height()));
        for (const TGraphTick &tick : chart.BottomTicks())
            QVERIFY(tick.Value >= chart.BottomRange().x() && tick.Value <= chart.BottomRange().y());
        QVERIFY(chart.BottomTicks().size() < bottom.size());
    }

    // A kilometre time of an hour or more, even of a day (60 minutes over
    // 0.04 km), is drawn at its minutes and labelled without wrapping at
    // 60 minutes; the other points of the report stay.
    void kilometreTimesOfAnHourOrMore_data()
    {
        // Report 8 draws over the date in the order of the rows. Report 10 sorts by distance
        // (0.04, 2, 5, 10 km), so the same times come out as 1500:00, 75:00, 05:00, 04:30.
        QTest::addColumn<int>("report");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("over the date") << 8 << QStringList{"04:30", "1500:00", "75:00", "05:00"};
        QTest::newRow("over the distance") << 10 << QStringList{"1500:00", "75:00", "05:00", "04:30"};
    }

    void kilometreTimesOfAnHourOrMore()
    {
        QFETCH(int, report);
        QFETCH(QStringList, texts);
        TAppDiary diary;
        // TDialogs collects any message box that opens; an empty list means the large values
        // produced no error dialog.
        TDialogs dialogs;
        TfrmReport window(diary.App());
        window.show();
        window.SetInterpolated(false);
        TListGrid list(diary.App(), days(4));
        list.Set(TColumnKind::cDistance, {"10", "0.04", "2", "5"});
        list.Set(TColumnKind::cTime, {"45.00", "60.00", "150.00", "25.00"});
        list.Set(TColumnKind::cDistTime, {"4.30", "1500.00", "75.00", "5.00"});
        list.LoadInto(window);
        window.SelectReport(report);

        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QLatin1Char('\n'))));
        const TReportChart &chart = *window.Chart();
        QCOMPARE(chart.SeriesCount(), 1);
        const TActivityColumn kmTime = diary.App().GetActivityColumns().FindByKind(TColumnKind::cDistTime);
        QStringList shown;
        const QPointF left = chart.LeftRange();
        for (const QPointF &point : chart.Points(0)) {
            // Each point's y is turned back into text through the km-time column, so "1500.00"
            // must come back as 1500:00 and not wrap at 60 minutes.
            shown.append(GraphValueText(kmTime, point.y()));
            QVERIFY(point.y() >= left.x() && point.y() <= left.y());
        }
        QCOMPARE(shown, texts);
        // All four points are counted, the 1500-minute one included.
        QCOMPARE(window.PointsInGraphText(), QStringLiteral("4"));
    }

    // The palette the charts share: sixteen colours, each its own and none
    // the colour of the plot it is drawn on.
    void paletteColoursAreDistinct()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        // The light theme paints the chart with a gradient.
        const QBrush brush = window.Chart()->chart()->backgroundBrush();
        QList<QColor> backgrounds{brush.color()};
        if (brush.gradient()) {
            backgrounds.clear();
            for (const QGradientStop &stop : brush.gradient()->stops())
                backgrounds.append(stop.second);
        }
        // Straight-line distance in RGB; pure red against black is 255, so the floor of 60 asks
        // for colours that differ clearly, not just by a shade.
        const auto distance = [](const QColor &a, const QColor &b) {
            const int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
            return std::sqrt(double(r * r + g * g + bl * bl));
        };
        // Each colour is checked against every background and against each later colour, so every
        // pair is compared once.
        for (std::size_t i = 0; i < SeriesPalette.size(); ++i) {
            const QColor colour = QColor::fromRgb(QRgb(SeriesPalette[i]));
            for (const QColor &background : backgrounds)
                QVERIFY2(distance(colour, background) >= 60.0, qPrintable(colour.name() + QLatin1Char(' ') + background.name()));
            for (std::size_t j = i + 1; j < SeriesPalette.size(); ++j) {
                const QColor other = QColor::fromRgb(QRgb(SeriesPalette[j]));
                QVERIFY2(distance(colour, other) >= 60.0, qPrintable(colour.name() + QLatin1Char(' ') + other.name()));
            }
        }
    }

    // One quantity whose series has more than seven points offers the
    // average of each block of four; seven points do not.
    void averageFromEightPoints_data()
    {
        // points is the number of weighings and offered whether the average may be chosen; 7 stays
        // below the threshold, and 8 and 13 lie above it.
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("offered");
        QTest::newRow("7") << 7 << false;
        QTest::newRow("8") << 8 << true;
        QTest::newRow("13") << 13 << true;
    }

    void averageFromEightPoints()
    {
        QFETCH(int, points);
        QFETCH(bool, offered);
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        // The average is switched on before loading, so it is drawn as soon as it is offered.
        window.SetAverage(true);
        TListGrid list(diary.App(), days(points));
        // Weights 70.0, 70.5, 71.0, …; the first block of four averages to (70.0+70.5+71.0+71.5)/4
        // = 70.75.
        list.Set(TColumnKind::cWeight, numbers(points, 70.0, 0.5));
        list.LoadInto(window);

        TReportChart &chart = *window.Chart();
        QCOMPARE(window.AverageEnabled(), offered);
        QCOMPARE(chart.SeriesCount(), offered ? 2 : 1);
        if (offered) {
            QCOMPARE(chart.SeriesTitle(1), QStringLiteral("Medelvärde för Vikt"));
            QVERIFY(chart.IsComputed(1));
            // The average has one point per full block: 8 points give 2, 13 give 3, and the single
            // point left over from 13 has no point of its own.
            QCOMPARE(chart.Points(1).size(), points / 4);
            QCOMPARE(chart.Points(1).first().y(), 70.75);
            QCOMPARE(chart.SeriesColour(1), QColor(Qt::red));
            // Switched off, the average goes and the box stays offered.
            window.SetAverage(false);
            QCOMPARE(chart.SeriesCount(), 1);
            QVERIFY(window.AverageEnabled());
        }
    }

    // An own report: the unit "puls" lists the three pulses that have
    // values and draws the first; checking two draws both, against the
    // chosen X quantity, without the average.
    void ownReportOfOneUnit()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        window.SetInterpolated(false);
        // The rest pulses 52, 50, blank, 49 give 52, 50, 49 over the date; maximum pulses 181,
        // blank, 178, 185 give 181, 178, 185.
        TListGrid list(diary.App(), days(4));
        list.Set(TColumnKind::cRestPulse, {"52", "50", "", "49"});
        list.Set(TColumnKind::cMaxpulse, {"181", "", "178", "185"});
        list.Set(TColumnKind::cAvgPulse, {"150", "145", "", ""});
        list.Set(TColumnKind::cDistance, {"12", "5", "8", "10"});
        list.LoadInto(window);

        window.ShowOwnPage();
        QVERIFY(window.SelectUnit(QStringLiteral("puls")));
        QCOMPARE(window.YItems(), (QStringList{"Vilopuls (puls)", "Maxpuls (puls)", "Medelpuls (puls)"}));
        TReportChart &chart = *window.Chart();
        QCOMPARE(titles(chart), QStringList{"Vilopuls"});
        QCOMPARE(chart.LeftTitle(), QStringLiteral("puls"));

        // CheckY takes rows of YItems; checking rows 0 and 1 draws rest and maximum pulse, and the
        // average is not offered for more than one series.
        window.CheckY({0, 1});
        QCOMPARE(titles(chart), (QStringList{"Vilopuls", "Maxpuls"}));
        QCOMPARE(ys(chart.Points(0)), (QList<double>{52, 50, 49}));
        QCOMPARE(ys(chart.Points(1)), (QList<double>{181, 178, 185}));
        QVERIFY(!window.AverageEnabled());
        QCOMPARE(window.PointsInGraphText(), QString());

        // Against the distance: the points in the order of the distances.
        QVERIFY(window.SelectX(QStringLiteral("Distans (km)")));
        QCOMPARE(chart.BottomTitle(), QStringLiteral("Distans (km)"));
        QVERIFY(!chart.BottomIsDateTime());
        QCOMPARE(ys(chart.Points(0)), (QList<double>{50, 49, 52}));
        QCOMPARE(ys(chart.Points(1)), (QList<double>{178, 185, 181}));
    }

    // An exercise named like an unassigned exercise column gives two
    // columns the same caption: each stays a quantity of its own.
    void repeatedCaptions()
    {
        TAppDiary diary;
        TActivityColumns &catalogue = diary.App().GetActivityColumns();
        // The fifth exercise takes the third's caption in the catalogue before the window and the
        // grid exist, so both read it from the start.
        TActivityColumn fifth = catalogue.FindByKind(TColumnKind::cExercise5);
        fifth.Caption = catalogue.FindByKind(TColumnKind::cExercise3).Caption;
        catalogue.Update(fifth);
        TfrmReport window(diary.App());
        window.show();
        window.SetInterpolated(false);
        TListGrid list(diary.App(), days(3));
        list.Set(TColumnKind::cExercise3, {"50", "55", ""});
        list.Set(TColumnKind::cExercise5, {"80", "", "85"});
        list.Set(TColumnKind::cWeight, {"70", "71", "72"});
        list.LoadInto(window);

        // Both columns stay separate entries with the same caption, both in X and in Y for the
        // unit kg.
        QCOMPARE(window.XItems().count(QStringLiteral("Övning3 (kg)")), 2);
        window.ShowOwnPage();
        QVERIFY(window.SelectUnit(QStringLiteral("kg")));
        QCOMPARE(window.YItems(), (QStringList{"Övning3 (kg)", "Övning3 (kg)", "Vikt (kg)"}));
        window.CheckY({0, 1});
        TReportChart &chart = *window.Chart();
        QCOMPARE(chart.SeriesCount(), 2);
        QCOMPARE(ys(chart.Points(0)), (QList<double>{50, 55}));
        QCOMPARE(ys(chart.Points(1)), (QList<double>{80, 85}));

        // The second "Övning3 (kg)" as X: the fifth exercise's values.
        window.CheckY({2});
        const QStringList xs = window.XItems();
        // SelectX goes by text and would find the first of the two equal captions, so the combo
        // box is set by index to the last one, the fifth exercise.
        const int second = int(xs.lastIndexOf(QStringLiteral("Övning3 (kg)")));
        window.findChild<QComboBox *>(QStringLiteral("cmbbxDataX"))->setCurrentIndex(second);
        // The fifth exercise has 80 and 85 on the days that also have a weight, so two points
        // remain, starting at x = 80.
        QCOMPARE(chart.Points(0).size(), 2);
        QCOMPARE(chart.Points(0).first().x(), 80.0);
    }

    // Dragging zooms into the graph, a double click shows it whole again;
    // the position labels show the axis values under the mouse.
    void zoomAndReset()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TListGrid list(diary.App(), days(10));
        list.Set(TColumnKind::cWeight, numbers(10, 70.0, 1.0));
        list.LoadInto(window);

        TReportChart &chart = *window.Chart();
        // whole is the unzoomed date range. Zooming to the left half must leave less than 0.6 of
        // its width, which allows for the margins.
        const QPointF whole = chart.BottomRange();
        const QRectF plot = chart.chart()->plotArea();
        chart.ZoomTo(QRectF(plot.left(), plot.top(), plot.width() / 2, plot.height()));
        const QPointF zoomed = chart.BottomRange();
        QVERIFY(zoomed.y() - zoomed.x() < (whole.y() - whole.x()) * 0.6);
        // A double click anywhere in the view restores exactly the range before zooming.
        QTest::mouseDClick(chart.viewport(), Qt::LeftButton, {}, chart.viewport()->rect().center());
        QCOMPARE(chart.BottomRange(), whole);
        // Each new drawing starts unzoomed.
        chart.ZoomTo(QRectF(plot.left(), plot.top(), plot.width() / 2, plot.height()));
        window.SelectReport(weightReport);
        list.LoadInto(window);
        QCOMPARE(chart.BottomRange(), whole);

        // plotArea is in chart coordinates; it is mapped to the scene and then to the view, since
        // ShowPosition takes a point in the view widget.
        const QPoint centre = chart.mapFromScene(chart.chart()->mapToScene(plot.center()));
        window.ShowPosition(centre);
        QVERIFY2(window.XValueText().startsWith(QStringLiteral("2004-03-")), qPrintable(window.XValueText()));
        const double y = window.YValueText().toDouble();
        // At the centre of a plot of weights 70 to 79, the value lies strictly between them and is
        // shown with decimals.
        QVERIFY2(y > 70.0 && y < 79.0 && window.YValueText().contains(QLatin1Char('.')), qPrintable(window.YValueText()));
    }

    // A line of many points a pixel column is drawn through the few that
    // shape it, and looks the same as through all of them; zoomed in, it
    // is drawn through every point in view again. The graph's points stay
    // all of them.
    void longLineLooksTheSame()
    {
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The average is switched off so the only series is the weight line, which the cast below
        // relies on.
        window.SetAverage(false);
        constexpr int count = 4000;
        QStringList weights;
        for (int i = 0; i < count; ++i)
            weights.append(QString::number(70.0 + 8.0 * std::sin(i * 0.37) + (i % 7) * 0.5, 'f', 1));
        TListGrid list(diary.App(), days(count));
        list.Set(TColumnKind::cWeight, weights);
        list.LoadInto(window);
        QCoreApplication::processEvents();

        TReportChart &chart = *window.Chart();
        // The QLineSeries holds what is actually drawn, while Points(0) holds all the data.
        auto *line = qobject_cast<QLineSeries *>(chart.chart()->series().first());
        QVERIFY(line);
        const QList<QPointF> all = chart.Points(0);
        QCOMPARE(all.size(), count);
        const QList<QPointF> drawn = line->points();
        // Fewer than half the points are drawn, and each one drawn is a real data point, not a
        // computed one.
        QVERIFY2(drawn.size() < count / 2, qPrintable(QString::number(drawn.size())));
        for (const QPointF &point : drawn)
            QVERIFY(all.contains(point));

        const QImage shown = chart.grab().toImage();
        // The same chart is grabbed again with every point drawn, to compare the thinned line with
        // the full one.
        line->replace(all);
        const QImage whole = chart.grab().toImage();
        QCOMPARE(shown.size(), whole.size());
        // Only the joins of the line may differ by a shade.
        qint64 differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a = shown.pixelColor(x, y), b = whole.pixelColor(x, y);
                // A pixel counts as differing only when its three channels differ by more than 96
                // in total, so slight shading at the joins is ignored.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                    ++differing;
            }
        // Fewer than one pixel in 200 may differ.
        QVERIFY2(differing < qint64(shown.width()) * shown.height() / 200, qPrintable(QString::number(differing)));

        const QRectF plot = chart.chart()->plotArea();
        // Zooming to a twentieth of the plot width leaves more than 20 points in view, and every
        // one of them must be drawn again.
        chart.ZoomTo(QRectF(plot.left(), plot.top(), plot.width() / 20, plot.height()));
        QCoreApplication::processEvents();
        const QPointF range = chart.BottomRange();
        QList<QPointF> inView;
        for (const QPointF &point : all)
            if (point.x() >= range.x() && point.x() <= range.y())
                inView.append(point);
        QVERIFY(inView.size() > 20);
        for (const QPointF &point : inView)
            QVERIFY(line->points().contains(point));
        // Thinning and zooming change only the drawn line; the chart's data stays all 4000 points,
        // in order.
        QCOMPARE(chart.Points(0), all);
    }

    // The labels and markers follow the box; above the limit of points
    // neither is drawn. The average never carries labels or markers.
    void pointLabels_data()
    {
        // PointLabelLimit points still get labels; one point more gets neither labels nor markers.
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("labels");
        QTest::newRow("few") << 12 << true;
        QTest::newRow("at the limit") << PointLabelLimit << true;
        QTest::newRow("above the limit") << PointLabelLimit + 1 << false;
    }

    void pointLabels()
    {
        QFETCH(int, points);
        QFETCH(bool, labels);
        TAppDiary diary;
        TfrmReport window(diary.App());
        window.show();
        // Labels start switched off, so turning them on after loading shows that the box acts on
        // the graph already drawn.
        window.SetPointLabels(false);
        window.SetAverage(true);
        TListGrid list(diary.App(), days(points));
        list.Set(TColumnKind::cWeight, numbers(points, 70.0, 0.1));
        list.LoadInto(window);

        TReportChart &chart = *window.Chart();
        QVERIFY(!chart.MarkersVisible(0));
        QVERIFY(!chart.LabelsDrawn());
        window.SetPointLabels(true);
        QCOMPARE(chart.MarkersVisible(0), labels);
        QCOMPARE(chart.LabelsDrawn(), labels);
        // With the average on, series 1 is the computed average. It gets no markers even when the
        // weight series has them.
        QVERIFY(chart.IsComputed(1));
        QVERIFY(!chart.MarkersVisible(1));
        // A new drawing keeps the choice.
        window.SetInterpolated(false);
        QCOMPARE(chart.MarkersVisible(0), labels);
        QCOMPARE(chart.LabelsDrawn(), labels);
    }

    // Ctrl+P: the title dialog proposes the axes' titles; the chart goes to
    // the chosen PDF file under the entered title and shows no title after.
    void printToPdf()
    {
        TAppDiary diary;
        TDialogs dialogs;
        TfrmReport window(diary.App());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Weights in kg over the date, so the proposed title is the left axis title, a slash, then
        // the bottom axis title.
        TListGrid list(diary.App(), days(5));
        list.Set(TColumnKind::cWeight, numbers(5, 70.0, 1.0));
        list.LoadInto(window);
        QCOMPARE(window.TitleProposal(), QStringLiteral("kg/Datum"));

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("vikt.pdf"));
        QStringList shown, suggestions;
        QString statusDuringPrint;
        // TDialogs runs the action stored under a dialog's object name when that dialog opens.
        // This one reads the suggestions, types an own title and confirms.
        dialogs.actions.insert(QStringLiteral("frmPrintTitle"), [&](QWidget *dialog) {
            shown.append(dialog->objectName());
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstbxSuggestions"));
            for (int i = 0; i < list->count(); ++i)
                suggestions.append(list->item(i)->text());
            dialog->findChild<QComboBox *>(QStringLiteral("cmbbxOwnText"))->setEditText(QStringLiteral("Min vikt i mars"));
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        dialogs.actions.insert(QStringLiteral("frmPrintTarget"), [&](QWidget *dialog) {
            shown.append(dialog->objectName());
            auto *printers = dialog->findChild<QListWidget *>(QStringLiteral("lstbxPrinters"));
            // Picks the last entry of lstbxPrinters and confirms.
            printers->setCurrentRow(printers->count() - 1);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        dialogs.actions.insert(QStringLiteral("dlgSavePdf"), [&](QWidget *dialog) {
            shown.append(dialog->objectName());
            // The status is read while the save dialog is open, in the middle of printing;
            // afterwards it must be empty again.
            statusDuringPrint = window.StatusText(0);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        // The Ctrl+P shortcut only fires in the active window, which is why the window was
        // activated and waited for above.
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);

        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QLatin1Char('\n'))));
        QCOMPARE(shown.first(), QStringLiteral("frmPrintTitle"));
        QCOMPARE(shown.last(), QStringLiteral("dlgSavePdf"));
        QCOMPARE(suggestions.value(0), QStringLiteral("kg/Datum"));
        QCOMPARE(statusDuringPrint, QStringLiteral("Skriver ut..."));
        QCOMPARE(window.StatusText(0), QString());
        // The entered title is put on the chart for printing only and is gone afterwards.
        QCOMPARE(window.Chart()->chart()->title(), QString());
        QString error;
        // PdfText::Pages returns the text of each page of the file, or sets error if the file
        // cannot be read.
        const QStringList pages = PdfText::Pages(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("Min vikt i mars")));
        QVERIFY(pages.first().contains(QStringLiteral("Sida: 1")));
    }

    // The window stands in the window menu while it exists and has the help
    // menu with its zoom and print sections.
    void windowAndHelpMenus()
    {
        TAppDiary diary;
        // Made on the heap so it can be deleted on purpose and the windows menu checked
        // afterwards; the pointer is only compared after that.
        auto *window = new TfrmReport(diary.App());
        QCOMPARE(window->objectName(), QStringLiteral("frmReport"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Rapport"));
        // The minimum size of 600 × 562 is part of the window's fixed layout.
        QCOMPARE(window->minimumSize(), QSize(600, 562));
        QVERIFY(CorvaleForms().WindowsMenus().IsRegistered(window));
        QMenu *help = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuiHelp"));
        QVERIFY(help);
        QStringList names;
        for (QAction *item : help->actions())
            names.append(item->objectName());
        QCOMPARE(names, (QStringList{"mnuiIntHelp", "mnuiZoomHelp", "mnuiPrintHelp"}));
        auto *print = window->findChild<QAction *>(QStringLiteral("mnuiPrint"));
        QCOMPARE(print->text(), QStringLiteral("Skriv ut graf..."));
        QCOMPARE(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(window->findChild<QAction *>(QStringLiteral("mnuiClose"))->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));

        TRecordingViewer viewer;
        // The help files are found through the application data folder. The recording viewer
        // replaces the real one and is removed again before it goes out of scope.
        diary.App().GetHelp().SetAppPath(QStringLiteral(TERNVALL_APP_DATA_DIR));
        diary.App().GetHelp().SetViewer(&viewer);
        // Triggering each help item in menu order should open the chart page, then its Zoom and
        // Print anchors.
        for (QAction *item : help->actions())
            item->trigger();
        diary.App().GetHelp().SetViewer(nullptr);
        QCOMPARE(viewer.shown, (QStringList{"chart.htm", "chart.htm#Zoom", "chart.htm#Print"}));
        delete window;
        QVERIFY(!CorvaleForms().WindowsMenus().IsRegistered(window));
    }

    // The three check boxes come back in the next window.
    void choicesAreKept()
    {
        // Both windows use the same diary, which is where the choices are kept. The inner window
        // is destroyed at the end of its block, before the second is built.
        TAppDiary diary;
        {
            TfrmReport window(diary.App());
            // The defaults are interpolation and average on, point labels off; the first window
            // reverses all three.
            QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("chkbxInterpolatedValues"))->isChecked());
            QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("chkbxAverage"))->isChecked());
            QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkbxPointLabels"))->isChecked());
            window.SetInterpolated(false);
            window.SetAverage(false);
            window.SetPointLabels(true);
        }
        TfrmReport window(diary.App());
        QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkbxInterpolatedValues"))->isChecked());
        QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkbxAverage"))->isChecked());
        QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("chkbxPointLabels"))->isChecked());
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ReportWindow)
#include "tst_ReportWindow.moc"
