// The counting of the frequency window without a display: the five kinds,
// their ranges, averages, the busiest month or week, the palette and the
// refusals.

#include "analysis/Frequencies.h"
#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"

#include <QtTest>

#include <cmath>

namespace
{
// What a chart receives: the points of each series.
class TPoints : public TFrequencyPlot
{
public:
    // The calculation reads the series count from here: it is the size of m_series, one unless
    // Resize was called. So a test that asks for individual years must Resize to the number of
    // years first.
    int SeriesCount() const override { return int(m_series.size()); }
    void AddPoint(int series, int x, double value) override
    {
        // Each series keeps its own values in the order they were added. The series index must be
        // below SeriesCount.
        QList<double> &points = m_series[series];
        // Points come as x = 1, 2, ... without gaps.
        QCOMPARE(x, int(points.size()) + 1);
        points.append(value);
    }
    // value() gives an empty list for a series that holds nothing or does not exist. That is what
    // lets errors() and noItems() check that nothing was plotted.
    QList<double> Values(int series = 0) const { return m_series.value(series); }

private:
    // One empty series from the start lets every kind run without Resize when individual years are
    // off.
    QList<QList<double>> m_series{QList<QList<double>>(1)};

public:
    // Drops any points added before, so call it before Calculate.
    void Resize(int count) { m_series = QList<QList<double>>(count); }
};

// Splits each "YYYY-MM-DD" date into year, month and day and keeps the input order. Calculate
// refuses dates that go backwards (the rows "year below", "month below" and "day below"), so each
// test lists its dates ascending.
QList<TFrequencyItem> itemsOf(const QStringList &dates)
{
    QList<TFrequencyItem> items;
    for (const QString &date : dates)
        items.append({TTulloUtilTimeDate::YearOf(date), TTulloUtilTimeDate::MonthOf(date), TTulloUtilTimeDate::DayOf(date)});
    return items;
}

// A list of values as "2 0 1", averages with up to two decimals.
QString valuesText(const QList<double> &values)
{
    QStringList texts;
    for (double value : values)
        texts.append(QString::number(value, 'g', 3));
    return texts.join(QLatin1Char(' '));
}

// "0 x n" as n zeros.
QString zeros(int n)
{
    // zeros(3) is "0 0 0"; zeros(0) is an empty string.
    return QStringList(n, QStringLiteral("0")).join(QLatin1Char(' '));
}
}

class tst_Frequencies : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the diary's own week number with the adjusted one. For example, 2008-12-30
    // carries the diary's week 1 but is counted as week 53, so it stays with the end of its year.
    void adjustedWeek_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("diaryWeek");
        QTest::addColumn<int>("adjusted");
        // 2004 is a leap year that starts on a Thursday: 1 and 2 January 2005
        // carry the diary's week 52.
        QTest::newRow("1 January after a Thursday leap year") << "2005-01-01" << 52 << 1;
        QTest::newRow("2 January after a Thursday leap year") << "2005-01-02" << 52 << 1;
        QTest::newRow("first Monday of 2005") << "2005-01-03" << 1 << 1;
        QTest::newRow("3 January 2010 in week 53") << "2010-01-03" << 53 << 1;
        QTest::newRow("30 December 2008 in week 1") << "2008-12-30" << 1 << 53;
        QTest::newRow("31 December 2007 in week 1") << "2007-12-31" << 1 << 53;
        QTest::newRow("31 December 2004 in week 53") << "2004-12-31" << 53 << 53;
        QTest::newRow("midsummer") << "2005-06-15" << 24 << 24;
        QTest::newRow("January in week 1") << "2008-01-01" << 1 << 1;
    }

    void adjustedWeek()
    {
        QFETCH(QString, date);
        QFETCH(int, diaryWeek);
        QFETCH(int, adjusted);
        const int y = TTulloUtilTimeDate::YearOf(date), m = TTulloUtilTimeDate::MonthOf(date), d = TTulloUtilTimeDate::DayOf(date);
        // Pinning the diary's WeekNumber too shows the cases really are the ones where the two
        // numberings differ.
        QCOMPARE(TTulloUtilTimeDate::WeekNumber(y, m, d), diaryWeek);
        QCOMPARE(AdjustedWeekNumber(y, m, d), adjusted);
    }

    // kind is the index given to CreateFrequency (0 År, 1 Månad, 2 Vecka, 3 Dag, 4 Veckodag, as
    // captions() checks). sum chooses totals over averages, from is FirstPlotted, and the last
    // three columns are the bar values, the busiest period and its count.
    void calculate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<bool>("sum");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("busiest");
        QTest::addColumn<QString>("maxCount");

        const QStringList spring = {"2004-03-01", "2004-03-15", "2004-05-02"};
        // March has 2, April 0 and May 1, and the bars start at March (3). With one year, the sum
        // and the average give the same values.
        QTest::newRow("months of one year, sum") << 1 << spring << true << 3 << "2 0 1" << "2004-03" << "2";
        QTest::newRow("months of one year, average") << 1 << spring << false << 3 << "2 0 1" << "2004-03" << "2";
        // January and February occur once, November and December once,
        // March to October not at all: their divisor is raised to 1.
        QTest::newRow("average over a new year")
            << 1 << QStringList{"2003-11-10", "2003-11-20", "2003-12-05", "2004-01-10", "2004-02-05"} << false << 1
            << "1 1 " + zeros(8) + " 2 1" << "2003-11" << "2";
        // June lies inside every one of the three years.
        QTest::newRow("average over three Junes")
            << 1 << QStringList{"2002-06-01", "2003-06-01", "2004-06-01", "2004-06-02"} << false << 1
            << zeros(5) + " 1.33 " + zeros(6) << "2004-06" << "2";
        // January and March both hold two, and the busiest period names the later one, 2004-03.
        QTest::newRow("ties go to the later month")
            << 1 << QStringList{"2004-01-05", "2004-01-06", "2004-03-01", "2004-03-02"} << true << 1 << "2 0 2" << "2004-03" << "2";
        QTest::newRow("one activity, month") << 1 << QStringList{"2004-07-14"} << true << 7 << "1" << "2004-07" << "1";
        // 2004-07-14 lies in week 29, and the busiest period is written as year-week, "2004-29".
        QTest::newRow("one activity, week") << 2 << QStringList{"2004-07-14"} << true << 29 << "1" << "2004-29" << "1";
        // Years run from 2001 with 2001 = 2, 2002 = 0 and 2003 = 1. This kind gives no busiest
        // period or count.
        QTest::newRow("years") << 0 << QStringList{"2001-05-01", "2001-06-01", "2003-01-01"} << true << 2001 << "2 0 1" << ""
                               << "";
        // 1 and 2 January 2005 count in week 1 with the first Monday's week.
        QTest::newRow("busiest week named as its bar")
            << 2 << QStringList{"2005-01-01", "2005-01-02", "2005-01-10"} << true << 1 << "2 1" << "2005-01" << "2";
        // The first and the last week of 2008 both carry the diary's week 1
        // but lie 51 weeks apart: two weeks of one activity each.
        QTest::newRow("weeks 51 weeks apart")
            << 2 << QStringList{"2008-01-01", "2008-12-30"} << true << 1 << "1 " + zeros(51) + " 1" << "2008-53" << "1";
        // Bars are per week number, summed over years. 2007-12-31 counts in week 53 and 2008-01-02
        // in week 1, and the tie goes to the later one, 2008-01.
        QTest::newRow("weeks of two years")
            << 2 << QStringList{"2007-12-31", "2008-01-02"} << true << 1 << "1 " + zeros(51) + " 1" << "2008-01" << "1";
        // 5 March twice and 8 March once give bars for days 5 to 8: "2 0 0 1".
        QTest::newRow("days of one month") << 3 << QStringList{"2004-03-05", "2004-03-05", "2004-03-08"} << true << 5 << "2 0 0 1"
                                           << "" << "";
        // Across two months the bars cover days 1 to 31. Day 5 and day 30 hold one each, and day
        // 31 holds zero.
        QTest::newRow("days of two months") << 3 << QStringList{"2004-03-05", "2004-04-30"}
                                            << true << 1 << "0 0 0 0 1 " + zeros(24) + " 1 0" << "" << "";
        // 2004-03-03 is a Wednesday, 2004-03-06 a Saturday of the same week.
        QTest::newRow("weekdays of one week") << 4 << QStringList{"2004-03-03", "2004-03-06"} << true << 3 << "1 0 0 1" << "" << "";
        // With a Wednesday and the next Monday, all seven days are shown from Monday: Monday 1,
        // Wednesday 1.
        QTest::newRow("weekdays of two weeks") << 4 << QStringList{"2004-03-03", "2004-03-08"} << true << 1 << "1 0 1 0 0 0 0" << ""
                                               << "";
    }

    void calculate()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, dates);
        QFETCH(bool, sum);
        QFETCH(int, from);
        QFETCH(QString, values);
        QFETCH(QString, busiest);
        QFETCH(QString, maxCount);

        const QList<TFrequencyItem> items = itemsOf(dates);
        const std::unique_ptr<TFrequency> frequency = CreateFrequency(kind);
        TPoints chart;
        // false keeps individual years off, so every value lands in series 0.
        frequency->Calculate(&chart, &items, false, sum);
        QCOMPARE(valuesText(chart.Values()), values);
        QCOMPARE(frequency->FirstPlotted(), from);
        QCOMPARE(frequency->BusiestPeriodText(), busiest);
        QCOMPARE(frequency->MaxCountText(), maxCount);
        // The first and last date texts equal the first and last inputs, which holds because the
        // inputs are ascending.
        QCOMPARE(frequency->FirstDateText(), dates.first());
        QCOMPARE(frequency->LastDateText(), dates.last());
        // An average never divides by zero, so no bar is NaN or infinite.
        for (double value : chart.Values())
            QVERIFY(std::isfinite(value));
    }

    void captions()
    {
        const QStringList expected = {"År", "Månad", "Vecka", "Dag", "Veckodag"};
        // The kind's index, its caption and the value of Kind() must agree for all five kinds.
        for (int kind = 0; kind < 5; ++kind) {
            QCOMPARE(CreateFrequency(kind)->Caption(), expected.at(kind));
            QCOMPARE(int(CreateFrequency(kind)->Kind()), kind);
        }
    }

    void noItems()
    {
        const QList<TFrequencyItem> items;
        const std::unique_ptr<TFrequency> frequency = CreateFrequency(1);
        TPoints chart;
        // An empty list plots nothing and leaves every text empty, without throwing.
        frequency->Calculate(&chart, &items, false, true);
        QVERIFY(chart.Values().isEmpty());
        QCOMPARE(frequency->FirstDateText(), QString());
        QCOMPARE(frequency->BusiestPeriodText(), QString());
        QCOMPARE(frequency->MaxCountText(), QString());
    }

    // The stacked bars of a period add up to its average; a year without
    // activities has its column of zeros.
    void individualYears()
    {
        // There are activities in 2000 and 2002 but none in 2001, so three series are needed, one
        // per year.
        const QList<TFrequencyItem> items = itemsOf({"2000-03-01", "2000-03-05", "2002-03-07", "2002-04-01"});
        const std::unique_ptr<TFrequency> frequency = CreateFrequency(1);
        TPoints chart;
        chart.Resize(3);
        frequency->Calculate(&chart, &items, true, false);
        QCOMPARE(chart.Values(0).size(), 12);
        // March 2000 holds 2 of the 3 years' activities, so its share of the March average is 2/3.
        QCOMPARE(chart.Values(0).at(2), 2.0 / 3.0);
        QCOMPARE(chart.Values(1), QList<double>(12, 0.0));
        QCOMPARE(chart.Values(2).at(2), 1.0 / 3.0);
        QCOMPARE(chart.Values(2).at(3), 1.0 / 3.0);
        // The three March shares add up to the March average: 3 activities over 3 years = 1.
        QCOMPARE(chart.Values(0).at(2) + chart.Values(1).at(2) + chart.Values(2).at(2), 1.0);

        TPoints wrong;
        wrong.Resize(2);
        // Two series for three years is refused.
        QVERIFY_THROWS_EXCEPTION(EFrequency, frequency->Calculate(&wrong, &items, true, true));
        // The call is repeated to read the message. If it did not throw, the check above has
        // already failed.
        try {
            frequency->Calculate(&wrong, &items, true, true);
        } catch (const EFrequency &error) {
            QCOMPARE(error.Message(), QStringLiteral("Frequencies 05"));
        }
    }

    void palette_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<int>("index");
        // Only the first 16 series get a palette index; from the 17th on, SeriesPaletteIndex
        // returns -1.
        QTest::newRow("first year") << 0 << 0;
        QTest::newRow("16th year") << 15 << 15;
        QTest::newRow("17th year") << 16 << -1;
        QTest::newRow("30th year") << 29 << -1;
    }

    void palette()
    {
        QFETCH(int, series);
        QFETCH(int, index);
        QCOMPARE(SeriesPaletteIndex(series), index);
        // Pins the first and the sixteenth palette entries.
        QCOMPARE(SeriesPalette[0], 0x0000FFu);
        QCOMPARE(SeriesPalette[15], 0xFF00FFu);
    }

    void errors_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<bool>("chart");
        QTest::addColumn<QString>("message");
        QTest::newRow("year below") << 1 << QStringList{"2004-03-01", "2003-03-01"} << true << "Frequencies 01";
        QTest::newRow("month below") << 1 << QStringList{"2004-03-01", "2004-02-01"} << true << "Frequencies 02";
        QTest::newRow("day below") << 1 << QStringList{"2004-03-02", "2004-03-01"} << true << "Frequencies 03";
        QTest::newRow("no chart") << 1 << QStringList{"2004-03-01"} << false << "Frequencies 04";
        // The message names the first and last year of the span.
        const QString wide = QStringLiteral("Aktiviteterna spänner över åren 1026–2026; frekvensen kan visas för högst 101 år.");
        // 1925 to 2026 is 102 years counted inclusively, one more than the 101 allowed.
        QTest::newRow("102 years, months") << 1 << QStringList{"1925-01-01", "2026-01-01"} << true
                                           << "Aktiviteterna spänner över åren 1925–2026; frekvensen kan visas för högst 101 år.";
        // Years and weekdays share the same limit on the span.
        QTest::newRow("1001 years, years") << 0 << QStringList{"1026-05-01", "2026-01-01"} << true << wide;
        QTest::newRow("1001 years, weekdays") << 4 << QStringList{"1026-05-01", "2026-01-01"} << true << wide;
    }

    void errors()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, dates);
        QFETCH(bool, chart);
        QFETCH(QString, message);
        const QList<TFrequencyItem> items = itemsOf(dates);
        const std::unique_ptr<TFrequency> frequency = CreateFrequency(kind);
        TPoints points;
        QString caught;
        try {
            // The "no chart" row passes null in place of a chart.
            frequency->Calculate(chart ? &points : nullptr, &items, false, true);
        } catch (const EFrequency &error) {
            caught = error.Message();
        }
        QCOMPARE(caught, message);
        // Every refusal comes before the first point is added.
        QVERIFY(points.Values().isEmpty());
    }

    void otherErrors()
    {
        TPoints points;
        QString caught;
        try {
            // A null item list is refused, unlike an empty one.
            CreateFrequency(1)->Calculate(&points, nullptr, false, true);
        } catch (const EFrequency &error) {
            caught = error.Message();
        }
        QCOMPARE(caught, QStringLiteral("Frequencies 06"));
        // Kinds outside 0 to 4 are refused with the same message on both sides.
        for (int kind : {-1, 5}) {
            caught.clear();
            try {
                CreateFrequency(kind);
            } catch (const EFrequency &error) {
                caught = error.Message();
            }
            QCOMPARE(caught, QStringLiteral("Frequencies 07"));
        }
        caught.clear();
        try {
            // The axis label refuses an unknown kind with an EUIError, not an EFrequency. If
            // nothing is thrown, caught stays empty and the compare fails.
            FrequencyAxisLabel(5, 2000, 1, 0);
        } catch (const EUIError &error) {
            caught = error.Message();
        }
        QCOMPARE(caught, QStringLiteral("Frequency 01"));
    }

    // 101 years fit: one bar per year, the last year in the last bar.
    void hundredAndOneYears()
    {
        // 1926 to 2026 is exactly 101 years counted inclusively, the largest span allowed.
        const QList<TFrequencyItem> items = itemsOf({"1926-01-01", "1926-02-01", "2026-12-31"});
        const std::unique_ptr<TFrequency> years = CreateFrequency(0);
        TPoints chart;
        years->Calculate(&chart, &items, false, true);
        QCOMPARE(chart.Values().size(), 101);
        // 1926 holds two activities, in the first bar.
        QCOMPARE(chart.Values().first(), 2.0);
        QCOMPARE(chart.Values().last(), 1.0);

        const std::unique_ptr<TFrequency> months = CreateFrequency(1);
        TPoints stacked;
        stacked.Resize(101);
        // With 101 series, series 100 is 2026 and holds December; series 0 is 1926 and holds
        // January.
        months->Calculate(&stacked, &items, true, true);
        QCOMPARE(stacked.Values(100).at(11), 1.0);
        QCOMPARE(stacked.Values(0).at(0), 1.0);
    }

    void axisLabels_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("label");
        // For years, the label is the first year plus k: 2001 + 2 = 2003.
        QTest::newRow("year") << 0 << 2001 << 2 << "2003";
        // Months are counted from from: March + 2 = May.
        QTest::newRow("May") << 1 << 3 << 2 << "Maj";
        QTest::newRow("October") << 1 << 1 << 9 << "Okt";
        // A k past the last month, week or weekday gives an empty label.
        QTest::newRow("past December") << 1 << 1 << 12 << "";
        QTest::newRow("week 53") << 2 << 1 << 52 << "53";
        QTest::newRow("past week 53") << 2 << 1 << 53 << "";
        QTest::newRow("day 31") << 3 << 1 << 30 << "31";
        // Weekdays start at from: Wednesday + 3 = Saturday.
        QTest::newRow("Saturday") << 4 << 3 << 3 << "Lördag";
        QTest::newRow("past Sunday") << 4 << 1 << 7 << "";
    }

    void axisLabels()
    {
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(int, k);
        QFETCH(QString, label);
        QCOMPARE(FrequencyAxisLabel(kind, 2001, from, k), label);
    }

    // The marks over the bars: one decimal at most, blanks between the
    // thousands, and a value that rounds up to the next thousand gets its
    // blank.
    void valueTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("whole") << 2.0 << "2";
        QTest::newRow("one decimal") << 12.5 << "12.5";
        // 0.25 gives "0.3", so an exact half rounds up.
        QTest::newRow("two decimals round up") << 0.25 << "0.3";
        // Below half a tenth, the value prints as a bare "0" with no decimal.
        QTest::newRow("below half a tenth") << 0.04 << "0";
        QTest::newRow("thousands") << 1234.0 << "1 234";
        QTest::newRow("thousands and a decimal") << 1316.84 << "1 316.8";
        QTest::newRow("millions") << 1234567.89 << "1 234 567.9";
        // 999.96 rounds to 1000 first, so the thousands blank is added after rounding.
        QTest::newRow("rounds to a thousand") << 999.96 << "1 000";
        QTest::newRow("a third") << 1.0 / 3.0 << "0.3";
    }

    void valueTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FrequencyValueText(value), text);
    }

    // Which bottom-axis labels are written for the axis width and the room
    // a label needs.
    void labelStep_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<int>("step");
        QTest::newRow("twelve months, room for all") << 12 << 600.0 << 40.0 << 1;
        QTest::newRow("exactly room for all") << 3 << 120.0 << 30.0 << 1;
        // Twenty year labels do not all fit in 600, so every other year is written.
        QTest::newRow("twenty years at the default size") << 20 << 600.0 << 40.0 << 2;
        QTest::newRow("53 weeks at the default size") << 53 << 600.0 << 26.0 << 3;
        // A wider axis lets the 53 weeks drop from every third label to every other.
        QTest::newRow("53 weeks at 1340 px") << 53 << 1220.0 << 26.0 << 2;
        // Seven weekdays by twos write four labels, not three.
        QTest::newRow("written labels round up") << 7 << 200.0 << 45.0 << 3;
        // The step goes no higher than the count, so only the first label is written.
        QTest::newRow("not even one fits") << 5 << 50.0 << 40.0 << 5;
        // One label always gets step 1, whatever the width.
        QTest::newRow("one label") << 1 << 10.0 << 40.0 << 1;
        // A count of zero gives step 1.
        QTest::newRow("no labels") << 0 << 600.0 << 40.0 << 1;
    }

    void labelStep()
    {
        QFETCH(int, count);
        QFETCH(double, width);
        QFETCH(double, labelWidth);
        QFETCH(int, step);
        QCOMPARE(FrequencyLabelStep(count, width, labelWidth), step);
    }

    void shownLabels_data()
    {
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("shown");
        const QStringList years{"2005", "2006", "2007", "2008", "2009"};
        // The list keeps its length. Labels at 0, step, 2·step and so on stay, and the others
        // become empty.
        QTest::newRow("every label") << years << 1 << years;
        QTest::newRow("every other year") << years << 2 << QStringList{"2005", "", "2007", "", "2009"};
        QTest::newRow("only the first") << years << 5 << QStringList{"2005", "", "", "", ""};
        // By fives, indexes 0 and 5 stay: Jan and Jun.
        QTest::newRow("months by fives")
            << QStringList{"Jan", "Feb", "Mar", "Apr", "Maj", "Jun", "Jul"} << 5
            << QStringList{"Jan", "", "", "", "", "Jun", ""};
    }

    void shownLabels()
    {
        QFETCH(QStringList, labels);
        QFETCH(int, step);
        QFETCH(QStringList, shown);
        QCOMPARE(FrequencyShownLabels(labels, step), shown);
    }
};

// Runs the tests without making an application object.
QTEST_APPLESS_MAIN(tst_Frequencies)
#include "tst_Frequencies.moc"
