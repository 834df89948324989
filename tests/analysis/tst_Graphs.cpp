// The graphs behind the report window on small tables laid out like the
// list's full-catalogue grid: which quantities are offered, the gaps filled
// over the date, the points of a series, the block averages, the value
// texts and the predefined reports.

#include "analysis/Graphs.h"
#include "analysis/Reports.h"
#include "columns/ActivityColumns.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/Exceptions.h"
#include "foundation/PGUtils.h"

#include <QDateTime>
#include <QtTest>

#include <cmath>

namespace
{
int id(TColumnKind kind)
{
    return Ordinal(kind);
}

// A table of the date column and the given columns, rows as listed.
TGraphTable table(const QStringList &dates, const QList<QPair<TColumnKind, QStringList>> &columns)
{
    TGraphTable result;
    result.Ids.append(id(TColumnKind::cDate));
    result.Columns.append(dates);
    for (const auto &column : columns) {
        result.Ids.append(id(column.first));
        result.Columns.append(column.second);
    }
    return result;
}

QList<double> xs(const QList<QPointF> &points)
{
    QList<double> values;
    for (const QPointF &p : points)
        values.append(p.x());
    return values;
}

QList<double> ys(const QList<QPointF> &points)
{
    QList<double> values;
    for (const QPointF &p : points)
        values.append(p.y());
    return values;
}
}

class tst_Graphs : public QObject
{
    Q_OBJECT

    TActivityColumns m_catalogue;

private slots:
    void init() { BuildActivityCatalogue(m_catalogue); }

    // The empty cells between two values get the value on the straight line
    // over the dates, in date order whatever the order of the list; cells
    // before the first and after the last value stay empty. Durations are
    // interpolated in seconds and written as minutes.seconds with three
    // decimals, the seconds never reaching a whole minute.
    void interpolation_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected"); // in date order
        const int weight = id(TColumnKind::cWeight);
        const int time = id(TColumnKind::cTime);
        QTest::newRow("weight between two weighings")
            << QStringList{"2004-03-01", "2004-03-06", "2004-03-11"} << weight << QStringList{"70.0", "", "68.0"}
            << QStringList{"70.0", "69.00", "68.0"};
        QTest::newRow("the list newest first")
            << QStringList{"2004-03-11", "2004-03-06", "2004-03-01"} << weight << QStringList{"68.0", "", "70.0"}
            << QStringList{"70.0", "69.00", "68.0"};
        QTest::newRow("over the dates, not the rows")
            << QStringList{"2004-03-01", "2004-03-02", "2004-03-11"} << weight << QStringList{"70.0", "", "60.0"}
            << QStringList{"70.0", "69.00", "60.0"};
        QTest::newRow("the same date gives the earlier value")
            << QStringList{"2004-03-05", "2004-03-05", "2004-03-05"} << weight << QStringList{"70.0", "", "68.0"}
            << QStringList{"70.0", "70.00", "68.0"};
        QTest::newRow("nothing before the first or after the last")
            << QStringList{"2004-03-01", "2004-03-02", "2004-03-03", "2004-03-04"} << weight
            << QStringList{"", "70.0", "71.0", ""} << QStringList{"", "70.0", "71.0", ""};
        QTest::newRow("a duration in seconds")
            << QStringList{"2004-03-01", "2004-03-02", "2004-03-03"} << time << QStringList{"45.00", "", "46.01"}
            << QStringList{"45.00", "45.305", "46.01"};
        QTest::newRow("over an hour")
            << QStringList{"2004-03-01", "2004-03-02", "2004-03-03"} << time << QStringList{"59.40", "", "60.20"}
            << QStringList{"59.40", "60.000", "60.20"};
        QTest::newRow("seconds capped at 59.9")
            << QStringList{"2004-03-01", "2004-03-20", "2004-03-21"} << time << QStringList{"45.59", "", "46.00"}
            << QStringList{"45.59", "45.599", "46.00"};
        QTest::newRow("minutes per kilometre")
            << QStringList{"2004-03-01", "2004-03-02", "2004-03-03"} << id(TColumnKind::cDistTime)
            << QStringList{"4.30", "", "5.00"} << QStringList{"4.30", "4.450", "5.00"};
    }

    void interpolation()
    {
        QFETCH(QStringList, dates);
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table(dates, {{ColumnKindOf(kind), values}}));
        QStringList interpolated;
        for (int row = 0; row < graphs.RowCount(); ++row)
            interpolated.append(graphs.Cell(true, kind, row));
        QCOMPARE(interpolated, expected);
        // The plain copy keeps the list as it was.
        for (int row = 0; row < graphs.RowCount(); ++row)
            QCOMPARE(graphs.Cell(false, kind, row), values.at(row));
        // Every interpolated duration is a valid duration again.
        const TColumnValueType type = m_catalogue.GetById(kind).ValueType;
        if (type == TColumnValueType::vtTime || type == TColumnValueType::vtPace)
            for (const QString &cell : interpolated)
                QVERIFY2(TTulloUtilTimeDate::IsValidTime(cell), qPrintable(cell));
    }

    // The weights of 1 and 11 March with a session of 6 March between them:
    // three points with interpolation, the two weighings without it.
    void interpolatedAndPlainPoints()
    {
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-11", "2004-03-06", "2004-03-01"},
                          {{TColumnKind::cWeight, {"68.0", "", "70.0"}}}));
        QList<QPointF> points;
        graphs.FillSeries(&points, true, id(TColumnKind::cWeight), id(TColumnKind::cDate));
        QCOMPARE(ys(points), (QList<double>{70.0, 69.0, 68.0}));
        QCOMPARE(xs(points).first(), GraphDateValue(QDate(2004, 3, 1)));
        QCOMPARE(xs(points).last(), GraphDateValue(QDate(2004, 3, 11)));
        graphs.FillSeries(&points, false, id(TColumnKind::cWeight), id(TColumnKind::cDate));
        QCOMPARE(ys(points), (QList<double>{70.0, 68.0}));
    }

    // Every series is drawn along its x values: the list stands in its own
    // order (newest first, or sorted by any column) and a line through the
    // rows in that order would go back and forth.
    void pointsAreSortedByX()
    {
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-01", "2004-03-02", "2004-03-03", "2004-03-04", "2004-03-05", "2004-03-06"},
                          {{TColumnKind::cDistance, {"10", "5", "", "7.5", "10", "10"}},
                           {TColumnKind::cCalorie, {"700", "350", "400", "520", "650", "720"}},
                           {TColumnKind::cTime, {"50.00", "24.30", "30.00", "36.15", "48.00", "51.10"}}}));
        QList<QPointF> points;
        graphs.FillSeries(&points, false, id(TColumnKind::cCalorie), id(TColumnKind::cDistance));
        QCOMPARE(xs(points), (QList<double>{5, 7.5, 10, 10, 10}));
        // The sessions of one distance are joined from the lowest value up,
        // not back and forth in the order of their dates.
        QCOMPARE(ys(points), (QList<double>{350, 520, 650, 700, 720}));
        // A duration counts its minutes.
        graphs.FillSeries(&points, false, id(TColumnKind::cCalorie), id(TColumnKind::cTime));
        QCOMPARE(ys(points), (QList<double>{350, 400, 520, 650, 700, 720}));
        const double minute = GraphDurationValue(QStringLiteral("1.00")) - GraphDurationValue(QStringLiteral("0.00"));
        QCOMPARE(xs(points).first() - GraphDurationValue(QStringLiteral("0.00")), 24.5 * minute);
    }

    // Interpolation fills the Y quantity over the dates; the X quantity
    // keeps the values the sessions have. Two runs between weighings give
    // two points of speed over distance, and the weight of each run's day.
    void interpolationKeepsTheXValues()
    {
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-05", "2004-03-04", "2004-03-03", "2004-03-02", "2004-03-01"},
                          {{TColumnKind::cDistance, {"", "10", "", "5", ""}},
                           {TColumnKind::cSpeed, {"", "14.00", "", "12.00", ""}},
                           {TColumnKind::cWeight, {"66.0", "", "", "", "70.0"}}}));
        QList<QPointF> points;
        graphs.FillSeries(&points, true, id(TColumnKind::cSpeed), id(TColumnKind::cDistance));
        QCOMPARE(points, (QList<QPointF>{{5, 12}, {10, 14}}));
        graphs.FillSeries(&points, true, id(TColumnKind::cWeight), id(TColumnKind::cDistance));
        QCOMPARE(points, (QList<QPointF>{{5, 69}, {10, 67}}));
        // Over the date every session of the period has its weight.
        graphs.FillSeries(&points, true, id(TColumnKind::cWeight), id(TColumnKind::cDate));
        QCOMPARE(ys(points), (QList<double>{70, 69, 68, 67, 66}));
        graphs.FillSeries(&points, false, id(TColumnKind::cWeight), id(TColumnKind::cDistance));
        QVERIFY(points.isEmpty());
    }

    // A cell that gives no number for its quantity costs the graph that
    // point only: it is left out and counted (here the catalogue has come
    // to read the weights as dates after the list was copied).
    void undrawableValuesAreLeftOut()
    {
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-01", "2004-03-02", "2004-03-03"},
                          {{TColumnKind::cWeight, {"70.0", "71.0", "72.0"}},
                           {TColumnKind::cRestPulse, {"50", "51", "52"}}}));
        QList<QPointF> points;
        int undrawable = -1;
        graphs.FillSeries(&points, false, id(TColumnKind::cWeight), id(TColumnKind::cDate), &undrawable);
        QCOMPARE(points.size(), 3);
        QCOMPARE(undrawable, 0);

        TActivityColumn weight = m_catalogue.FindByKind(TColumnKind::cWeight);
        weight.ValueType = TColumnValueType::vtDate;
        weight.Unit = QStringLiteral("Datum");
        m_catalogue.Update(weight);
        graphs.FillSeries(&points, false, id(TColumnKind::cRestPulse), id(TColumnKind::cWeight), &undrawable);
        QVERIFY(points.isEmpty());
        QCOMPARE(undrawable, 3);

        QCOMPARE(GraphUndrawableText(0), QString());
        QCOMPARE(GraphUndrawableText(1), QStringLiteral("1 värde kunde inte ritas"));
        QCOMPARE(GraphUndrawableText(3), QStringLiteral("3 värden kunde inte ritas"));
    }

    // The range an axis shows for the values of all its series: a little
    // wider than they are, a single value widened around it, out to marks
    // of the step for numbers and durations, never below zero for values
    // that are not.
    void axisRange_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        const double day = GraphDateValue(QDate(2004, 3, 6));
        QTest::newRow("rest pulses") << id(TColumnKind::cRestPulse) << 50.0 << 52.0 << 10 << 49.0 << 53.0;
        QTest::newRow("one weight") << id(TColumnKind::cWeight) << 70.0 << 70.0 << 10 << 68.5 << 71.5;
        QTest::newRow("one distance") << id(TColumnKind::cDistance) << 8.0 << 8.0 << 10 << 6.5 << 9.5;
        QTest::newRow("one date") << id(TColumnKind::cDate) << day << day << 6 << day - 1.5 << day + 1.5;
        QTest::newRow("distances from zero") << id(TColumnKind::cDistance) << 0.5 << 20.0 << 6 << 0.0 << 25.0;
        QTest::newRow("temperatures below zero") << id(TColumnKind::cTemp) << -12.5 << 3.0 << 8 << -15.0 << 5.0;
        QTest::newRow("durations") << id(TColumnKind::cTime) << 45.0 << 60.0 << 6 << 40.0 << 65.0;
        QTest::newRow("a kilometre time of a day") << id(TColumnKind::cDistTime) << 4.5 << 1500.0 << 8 << 0.0 << 1800.0;
    }

    void axisRange()
    {
        QFETCH(int, kind);
        QFETCH(double, low);
        QFETCH(double, high);
        QFETCH(int, maxTicks);
        QFETCH(double, min);
        QFETCH(double, max);
        const TGraphRange range = GraphAxisRange(m_catalogue.GetById(kind), low, high, maxTicks);
        QCOMPARE(range.Min, min);
        QCOMPARE(range.Max, max);
    }

    // The marks of an axis: at most as many as there is room for, at the
    // multiples of a step their labels show exactly, so that no label
    // repeats and each stands at the value it reads.
    void axisTicks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<QStringList>("texts");
        const auto date = [](int year, int month, int day) { return GraphDateValue(QDate(year, month, day)); };
        QTest::newRow("rest pulses 50 to 52") << id(TColumnKind::cRestPulse) << 49.0 << 53.0 << 10
                                              << QStringList{"49", "50", "51", "52", "53"};
        QTest::newRow("no finer than whole pulses") << id(TColumnKind::cRestPulse) << 0.0 << 2.0 << 10
                                                    << QStringList{"0", "1", "2"};
        QTest::newRow("pulses from rest to maximum") << id(TColumnKind::cRestPulse) << 38.0 << 197.0 << 9
                                                     << QStringList{"40", "60", "80", "100", "120", "140", "160", "180"};
        QTest::newRow("weights to two decimals") << id(TColumnKind::cWeight) << 68.9 << 71.1 << 10
                                                 << QStringList{"69.00", "69.50", "70.00", "70.50", "71.00"};
        QTest::newRow("durations") << id(TColumnKind::cTime) << 44.5 << 61.0 << 6
                                   << QStringList{"0:45:00", "0:50:00", "0:55:00", "1:00:00"};
        QTest::newRow("durations past a day") << id(TColumnKind::cTime) << 1400.0 << 1520.0 << 5
                                              << QStringList{"23:30:00", "24:00:00", "24:30:00", "25:00:00"};
        QTest::newRow("kilometre times past an hour") << id(TColumnKind::cDistTime) << 60.0 << 90.0 << 4
                                                      << QStringList{"60:00", "70:00", "80:00", "90:00"};
        QTest::newRow("seconds per kilometre") << id(TColumnKind::cDistTime) << 4.4 << 4.7 << 5
                                               << QStringList{"04:25", "04:30", "04:35", "04:40"};
        QTest::newRow("days") << id(TColumnKind::cDate) << date(2004, 3, 1) - 0.3 << date(2004, 3, 4) + 0.3 << 10
                              << QStringList{"2004-03-01", "2004-03-02", "2004-03-03", "2004-03-04"};
        QTest::newRow("Mondays") << id(TColumnKind::cDate) << date(2004, 3, 1) << date(2004, 4, 15) << 8
                                 << QStringList{"2004-03-01", "2004-03-08", "2004-03-15", "2004-03-22", "2004-03-29",
                                                "2004-04-05", "2004-04-12"};
        QTest::newRow("every second month") << id(TColumnKind::cDate) << date(2004, 1, 15) << date(2004, 12, 20) << 6
                                            << QStringList{"2004-03-01", "2004-05-01", "2004-07-01", "2004-09-01",
                                                           "2004-11-01"};
        QTest::newRow("every fifth year") << id(TColumnKind::cDate) << date(2004, 6, 1) << date(2024, 1, 1) << 6
                                          << QStringList{"2005-01-01", "2010-01-01", "2015-01-01", "2020-01-01"};
    }

    void axisTicks()
    {
        QFETCH(int, kind);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, maxTicks);
        QFETCH(QStringList, texts);
        const TActivityColumn quantity = m_catalogue.GetById(kind);
        const QList<TGraphTick> ticks = GraphAxisTicks(quantity, min, max, maxTicks);
        QStringList shown;
        for (const TGraphTick &tick : ticks) {
            shown.append(tick.Text);
            QVERIFY(tick.Value >= min && tick.Value <= max);
            // The value the label reads, read back from the label.
            double read = 0.0;
            if (quantity.ValueType == TColumnValueType::vtDate) {
                read = GraphDateValue(QDate::fromString(tick.Text, QStringLiteral("yyyy-MM-dd")));
            } else if (quantity.ValueType == TColumnValueType::vtTime || quantity.ValueType == TColumnValueType::vtPace) {
                for (const QString &part : tick.Text.split(QLatin1Char(':')))
                    read = read * 60.0 + part.toDouble();
                read /= 60.0;
            } else {
                read = tick.Text.toDouble();
            }
            QVERIFY2(std::abs(read - tick.Value) < 1e-9 * std::max(1.0, std::abs(read)), qPrintable(tick.Text));
        }
        QCOMPARE(shown, texts);
    }

    // A quantity is offered (as X, and its unit for Y) when its column holds
    // two values or more and is no text; the catalogue entry says so too.
    void offeredQuantities()
    {
        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-01", "2004-03-02", "2004-03-03"},
                          {{TColumnKind::cWeight, {"", "70.0", ""}},
                           {TColumnKind::cDistance, {"10", "", "12"}},
                           {TColumnKind::cComment, {"a", "b", "c"}},
                           {TColumnKind::cRestPulse, {"50", "52", ""}},
                           {TColumnKind::cMaxpulse, {"180", "", ""}}}));
        QStringList candidates, units;
        graphs.XCandidates(&candidates);
        graphs.YUnits(&units);
        QCOMPARE(candidates, (QStringList{"Datum", "Distans (km)", "Vilopuls (puls)"}));
        QCOMPARE(units, (QStringList{"Datum", "km", "puls"}));
        QCOMPARE(graphs.XCandidateIds(),
                 (QList<int>{id(TColumnKind::cDate), id(TColumnKind::cDistance), id(TColumnKind::cRestPulse)}));
        QVERIFY(!m_catalogue.FindByKind(TColumnKind::cWeight).HasData);
        QVERIFY(m_catalogue.FindByKind(TColumnKind::cDistance).HasData);
        QVERIFY(m_catalogue.FindByKind(TColumnKind::cComment).HasData);
        QVERIFY(!graphs.HasData(id(TColumnKind::cMaxpulse)));

        // The next list has no distances: the flag goes with it, also for
        // a column the table no longer shows.
        graphs.Load(table({"2004-03-01", "2004-03-02"}, {{TColumnKind::cWeight, {"70.0", "69.5"}}}));
        QVERIFY(m_catalogue.FindByKind(TColumnKind::cWeight).HasData);
        QVERIFY(!m_catalogue.FindByKind(TColumnKind::cDistance).HasData);
        QVERIFY(!m_catalogue.FindByKind(TColumnKind::cRestPulse).HasData);
    }

    void errors_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("id");
        QTest::newRow("no catalogue") << 0 << "Graph 03";
        QTest::newRow("a weight that is no number") << 1 << "Graphs 05";
        QTest::newRow("a duration with 60 seconds") << 2 << "Graphs 05";
        QTest::newRow("a date that is no date") << 3 << "Graphs 05";
        QTest::newRow("a quantity the table does not show") << 4 << "Graphs 08";
        QTest::newRow("text as X") << 5 << "Graphs 14";
        QTest::newRow("text as Y") << 6 << "Graphs 15";
        QTest::newRow("no candidate list") << 7 << "Graph 06";
        QTest::newRow("no unit list") << 8 << "Graph 07";
    }

    void errors()
    {
        QFETCH(int, step);
        QFETCH(QString, id);
        TGraphs graphs;
        if (step != 0)
            graphs.SetCatalogue(&m_catalogue);
        const QStringList dates{"2004-03-01", "2004-03-02"};
        QList<QPair<TColumnKind, QStringList>> columns{{TColumnKind::cWeight, {"70", "71"}},
                                                       {TColumnKind::cPlace, {"Skogen", "Sjön"}}};
        QStringList dateCells = dates;
        if (step == 1)
            columns[0].second[1] = QStringLiteral("sjuttio");
        if (step == 2)
            columns.append({TColumnKind::cTime, {"45.60", ""}});
        if (step == 3)
            dateCells[1] = QStringLiteral("2004-02-30");
        QString message;
        try {
            graphs.Load(table(dateCells, columns));
            QList<QPointF> points;
            if (step == 4)
                graphs.FillSeries(&points, false, ::id(TColumnKind::cCalorie), ::id(TColumnKind::cDate));
            if (step == 5)
                graphs.FillSeries(&points, false, ::id(TColumnKind::cWeight), ::id(TColumnKind::cPlace));
            if (step == 6)
                graphs.FillSeries(&points, true, ::id(TColumnKind::cPlace), ::id(TColumnKind::cDate));
            if (step == 7)
                graphs.XCandidates(nullptr);
            if (step == 8)
                graphs.YUnits(nullptr);
        } catch (const EGraphs &error) {
            message = error.Message();
        }
        QCOMPARE(message, id);
    }

    // Each block of four points gives its average at the block's mean x; a
    // last block of fewer than four gives none.
    void blockAverages()
    {
        QList<QPointF> points;
        for (int i = 1; i <= 10; ++i)
            points.append(QPointF(i, i * 10));
        const QList<QPointF> averages = BlockAverages(points);
        QCOMPARE(averages, (QList<QPointF>{QPointF(2.5, 25), QPointF(6.5, 65)}));
        QVERIFY(BlockAverages(points.mid(0, 3)).isEmpty());
    }

    // The points a long line is drawn through: per pixel column the first,
    // the lowest, the highest and the last, in their order, so the line
    // looks as it does through every point; the columns left and right of
    // the axis give the lines that leave the plot their direction.
    void linePoints_data()
    {
        using P = QList<QPointF>;
        QTest::addColumn<P>("points");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("columns");
        QTest::addColumn<P>("drawn");
        // Eight points in one column of two, then four in the other.
        const P dense{{0.0, 5}, {0.1, 9}, {0.2, 1}, {0.3, 4}, {0.4, 8}, {0.5, 2}, {0.6, 3}, {0.7, 6},
                      {1.2, 7}, {1.3, 7}, {1.4, 0}, {1.5, 7}};
        QTest::newRow("first, highest, lowest, last")
            << dense << 0.0 << 2.0 << 2 << P{{0.0, 5}, {0.1, 9}, {0.2, 1}, {0.7, 6}, {1.2, 7}, {1.4, 0}, {1.5, 7}};
        QTest::newRow("no more than four a column: all")
            << dense << 0.0 << 2.0 << 3 << dense;
        // Outside the axis each side is one column of its own.
        const P wide{{-3, 1}, {-2, 8}, {-1, 0}, {-0.5, 2}, {0.1, 5}, {0.2, 5}, {0.3, 5}, {0.4, 5}, {0.6, 4},
                     {1.5, 9}, {2, 0}, {3, 1}};
        QTest::newRow("beyond both ends")
            << wide << 0.0 << 1.0 << 1
            << P{{-3, 1}, {-2, 8}, {-1, 0}, {-0.5, 2}, {0.1, 5}, {0.6, 4}, {1.5, 9}, {2, 0}, {3, 1}};
        QTest::newRow("no room: all") << dense << 0.0 << 2.0 << 0 << dense;
        QTest::newRow("no range: all") << dense << 1.0 << 1.0 << 1 << dense;
    }

    void linePoints()
    {
        using P = QList<QPointF>;
        QFETCH(P, points);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, columns);
        QFETCH(P, drawn);
        QCOMPARE(GraphLinePoints(points, min, max, columns), drawn);
    }

    void valueTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("duration") << id(TColumnKind::cTime) << GraphDurationValue(QStringLiteral("65.30")) << "1:05:30";
        QTest::newRow("interpolated duration") << id(TColumnKind::cTime) << GraphDurationValue(QStringLiteral("45.599"))
                                               << "0:45:59";
        QTest::newRow("minutes per km") << id(TColumnKind::cDistTime) << GraphDurationValue(QStringLiteral("4.33")) << "04:33";
        QTest::newRow("an hour per km") << id(TColumnKind::cDistTime) << GraphDurationValue(QStringLiteral("75.00")) << "75:00";
        QTest::newRow("a day per km") << id(TColumnKind::cDistTime) << GraphDurationValue(QStringLiteral("1500.00"))
                                      << "1500:00";
        QTest::newRow("a day and an hour") << id(TColumnKind::cTime) << GraphDurationValue(QStringLiteral("1500.00"))
                                           << "25:00:00";
        QTest::newRow("date") << id(TColumnKind::cDate) << GraphDateValue(QDate(2004, 3, 6)) << "2004-03-06";
        QTest::newRow("weight, two decimals") << id(TColumnKind::cWeight) << 69.5 << "69.50";
        QTest::newRow("pulse, whole") << id(TColumnKind::cRestPulse) << 51.6 << "52";
        QTest::newRow("temperature, one decimal") << id(TColumnKind::cTemp) << -3.25 << "-3.3";
    }

    void valueTexts()
    {
        QFETCH(int, kind);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GraphValueText(m_catalogue.GetById(kind), value), text);
    }

    // Durations count on past an hour and past a day: 60 minutes over
    // 0.04 km is a kilometre time of 1500 minutes.
    void durationsOfAnHourAndADay_data()
    {
        QTest::addColumn<QString>("duration");
        QTest::addColumn<double>("minutes");
        QTest::newRow("under a minute") << "0.45" << 0.75;
        QTest::newRow("an hour and a quarter") << "75.00" << 75.0;
        QTest::newRow("the last second of a day") << "1439.59" << 1439.0 + 59.0 / 60.0;
        QTest::newRow("a day") << "1440.00" << 1440.0;
        QTest::newRow("25 hours") << "1500.00" << 1500.0;
    }

    void durationsOfAnHourAndADay()
    {
        QFETCH(QString, duration);
        QFETCH(double, minutes);
        const double zero = GraphDurationValue(QStringLiteral("0.00"));
        const double minute = GraphDurationValue(QStringLiteral("1.00")) - zero;
        QCOMPARE(GraphDurationValue(duration) - zero, minutes * minute);

        TGraphs graphs;
        graphs.SetCatalogue(&m_catalogue);
        graphs.Load(table({"2004-03-01", "2004-03-02"}, {{TColumnKind::cDistTime, {"4.30", duration}}}));
        QList<QPointF> points;
        graphs.FillSeries(&points, false, id(TColumnKind::cDistTime), id(TColumnKind::cDate));
        QCOMPARE(points.size(), 2);
        QCOMPARE(points.last().y(), GraphDurationValue(duration));
    }

    // The twelve reports name their quantities by catalogue id; the names
    // are those of the quantities' captions.
    void predefinedReports()
    {
        const TReports reports;
        QCOMPARE(reports.Count(), 12);
        for (int i = 0; i < reports.Count(); ++i) {
            const TReport report = reports.Get(i);
            const TActivityColumn x = m_catalogue.GetById(report.Columns[0]);
            const int yCount = reports.YCount(i);
            QVERIFY(yCount >= 1);
            const TActivityColumn y = m_catalogue.GetById(report.Columns[1]);
            // "Vikt (kg) / Datum": the first Y's caption or the unit's
            // heading, then the X quantity's heading.
            QVERIFY2(report.Name.endsWith(QStringLiteral(" / ") + x.Heading), qPrintable(report.Name));
            QVERIFY2(report.Name.contains(QStringLiteral("(") + y.Unit + QStringLiteral(")")), qPrintable(report.Name));
            for (int slot = yCount + 1; slot < TReport::SlotCount; ++slot)
                QCOMPARE(report.Columns[std::size_t(slot)], -1);
        }
        QCOMPARE(reports.YCount(3), 5);
        QCOMPARE(reports.YCount(7), 3);
        QCOMPARE(reports.Get(7).Name, QStringLiteral("Pulsmätning (puls) / Datum"));
        QString message;
        try {
            reports.Get(12);
        } catch (const EReport &error) {
            message = error.Message();
        }
        QCOMPARE(message, QStringLiteral("Reports 02: Ogiltigt index: 12"));
        QVERIFY_THROWS_EXCEPTION(EReport, reports.YCount(-1));
    }
};

QTEST_GUILESS_MAIN(tst_Graphs)
#include "tst_Graphs.moc"
