// The list print's layout without widgets: the choice between the narrow
// and the wide page, the further lines of a row indented by 30, two-line
// titles, columns left out, the pages and what each of them holds.

#include "export/GenReportLayout.h"

#include <QtTest>

namespace
{
TListColumn column(const QString &title, int width, TReportAlign align = TReportAlign::Left, bool empty = false)
{
    TListColumn result;
    result.Title = title;
    result.Width = width;
    result.Align = align;
    result.Empty = empty;
    return result;
}

QVector<TListColumn> columnsOfWidths(const QList<int> &widths)
{
    QVector<TListColumn> columns;
    for (int i = 0; i < widths.size(); ++i)
        columns.append(column(QStringLiteral("K%1").arg(i), widths.at(i)));
    return columns;
}

// A wrap of 10 units per character: as many characters on a line as the
// width holds, broken at blanks where a line can end at one.
QStringList wrapByCharacters(const QString &text, double width, const TReportFont &)
{
    const int perLine = std::max(1, int(width / 10));
    QStringList lines;
    QString rest = text;
    while (rest.size() > perLine) {
        int cut = int(rest.lastIndexOf(QLatin1Char(' '), perLine));
        if (cut <= 0)
            cut = perLine;
        lines.append(rest.left(cut));
        rest = rest.mid(cut).trimmed();
    }
    lines.append(rest);
    return lines;
}

// The data elements of a page (those below the title band), top to bottom.
QVector<TReportElement> dataOf(const TListLayout &layout, const QVector<TReportElement> &elements)
{
    const double top = layout.Geometry().HeaderHeight + layout.TitleBandHeight();
    QVector<TReportElement> data;
    for (const TReportElement &element : elements) {
        if (element.Kind == TReportElement::TKind::Text && element.Rect.top() >= top - 0.01)
            data.append(element);
    }
    return data;
}

QStringList texts(const QVector<TReportElement> &elements)
{
    QStringList result;
    for (const TReportElement &element : elements) {
        if (element.Kind == TReportElement::TKind::Text)
            result.append(element.Text);
    }
    return result;
}
}

class tst_GenReportLayout : public QObject
{
    Q_OBJECT

private slots:
    void narrowOrWide_data()
    {
        QTest::addColumn<QVector<TListColumn>>("columns");
        QTest::addColumn<bool>("includeEmpty");
        QTest::addColumn<bool>("wide");
        // 60 + width + 15 per column against 650.
        QTest::newRow("one column ends at 650") << columnsOfWidths({575}) << false << false;
        QTest::newRow("one unit more") << columnsOfWidths({576}) << false << true;
        QTest::newRow("five columns fit") << columnsOfWidths({100, 100, 100, 100, 100}) << false << false;
        QTest::newRow("a sixth passes 650") << columnsOfWidths({100, 100, 100, 100, 100, 100}) << false << true;
        QVector<TListColumn> withEmpty = columnsOfWidths({575});
        withEmpty.append(column(QStringLiteral("Tom"), 50, TReportAlign::Left, true));
        QTest::newRow("an empty column left out") << withEmpty << false << false;
        QTest::newRow("an empty column printed") << withEmpty << true << true;
        QVector<TListColumn> withKey = columnsOfWidths({575});
        withKey.append(column(QString(), 1));
        QTest::newRow("an untitled key column takes no room") << withKey << true << false;
    }
    void narrowOrWide()
    {
        QFETCH(QVector<TListColumn>, columns);
        QFETCH(bool, includeEmpty);
        QFETCH(bool, wide);
        TListLayout layout;
        QCOMPARE(layout.Layout(columns, includeEmpty, 8.0), TListLayout::TResult::Ok);
        QCOMPARE(layout.Geometry().Wide, wide);
        QCOMPARE(layout.Geometry().Left, wide ? 15.0 : 60.0);
        QCOMPARE(layout.Geometry().Right, wide ? 1000.0 : 650.0);
        QCOMPARE(layout.Geometry().HeaderHeight, wide ? 150.0 : 105.0);
        // The whole row stays on one line in both cases here.
        QCOMPARE(layout.LineCount(), 1);
        QCOMPARE(layout.Columns().constFirst().Title.Rect.left(), layout.Geometry().Left);
    }

    void columnsThatDoNotFitContinueIndented()
    {
        // Ten columns of 100 on the wide page: eight fit before 1000, the
        // ninth starts a second line at 15 + 30.
        TListLayout layout;
        QCOMPARE(layout.Layout(columnsOfWidths(QList<int>(10, 100)), false, 8.0), TListLayout::TResult::Ok);
        QVERIFY(layout.Geometry().Wide);
        QCOMPARE(layout.LineCount(), 2);
        const QVector<TListColumnElement> &columns = layout.Columns();
        QCOMPARE(columns.size(), 10);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(columns.at(i).Title.Rect.left(), 15.0 + i * 115.0);
            QCOMPARE(columns.at(i).Title.Rect.top(), 0.0);
            QCOMPARE(columns.at(i).Data.Rect.top(), 0.0);
        }
        QCOMPARE(columns.at(8).Title.Rect.left(), 45.0);
        QCOMPARE(columns.at(9).Title.Rect.left(), 160.0);
        QCOMPARE(columns.at(8).Title.Rect.top(), 25.0);
        QCOMPARE(columns.at(8).Data.Rect.top(), 18.0);
        QCOMPARE(columns.at(8).Data.Rect.left(), 45.0);
        QCOMPARE(layout.TitleBandHeight(), 50.0);
        QCOMPARE(layout.DataBandHeight(), 36.0);
        QCOMPARE(layout.TitleLine().Rect.top(), 42.0);
    }

    void twoLineTitles()
    {
        // Heading and unit on two lines make the element and the band
        // taller; the next line starts 50 lower. A blank second line is one
        // line.
        QVector<TListColumn> columns = columnsOfWidths(QList<int>(10, 100));
        columns[0].Title = QStringLiteral("Tid\r\n(min)");
        columns[1].Title = QStringLiteral("Distans\r(km)");
        columns[2].Title = QStringLiteral("Plats\r ");
        TListLayout layout;
        QCOMPARE(layout.Layout(columns, false, 8.0), TListLayout::TResult::Ok);
        const QVector<TListColumnElement> &elements = layout.Columns();
        QCOMPARE(elements.at(0).Title.Text, QStringLiteral("Tid\n(min)"));
        QCOMPARE(elements.at(0).Title.Rect.height(), 34.0);
        QCOMPARE(elements.at(1).Title.Text, QStringLiteral("Distans\n(km)"));
        QCOMPARE(elements.at(2).Title.Text, QStringLiteral("Plats"));
        QCOMPARE(elements.at(2).Title.Rect.height(), 17.0);
        // Grown once for the two-line titles of line 1, once for line 2.
        QCOMPARE(layout.TitleBandHeight(), 75.0);
        QCOMPARE(elements.at(8).Title.Rect.top(), 50.0);
        QCOMPARE(layout.TitleLine().Rect.top(), 67.0);
        QCOMPARE(layout.DataBandHeight(), 36.0);
        // Titles are bold italic, centred, in the grid's font size.
        QVERIFY(elements.at(0).Title.Font.Bold && elements.at(0).Title.Font.Italic);
        QCOMPARE(elements.at(0).Title.Align, TReportAlign::Centre);
        QCOMPARE(elements.at(0).Title.Font.PointSize, 8.0);
    }

    void untitledAndEmptyColumnsAreSkipped()
    {
        const QVector<TListColumn> columns{column(QStringLiteral("Datum"), 75), column(QString(), 40),
                                           column(QStringLiteral("Puls"), 50, TReportAlign::Right, true),
                                           column(QStringLiteral("Vikt"), 35, TReportAlign::Right),
                                           column(QStringLiteral("Kommentar"), 63, TReportAlign::Centre)};
        TListLayout layout;
        QCOMPARE(layout.Layout(columns, false, 8.0), TListLayout::TResult::Ok);
        QList<int> printed;
        for (const TListColumnElement &element : layout.Columns())
            printed.append(element.Column);
        QCOMPARE(printed, QList<int>({0, 3, 4}));
        // The untitled column takes no room; the columns keep the grid's
        // alignment.
        QCOMPARE(layout.Columns().at(1).Title.Rect.left(), 60.0 + 75 + 15);
        QCOMPARE(layout.Columns().at(1).Data.Align, TReportAlign::Right);
        QCOMPARE(layout.Columns().at(2).Data.Align, TReportAlign::Centre);

        QCOMPARE(layout.Layout(columns, true, 8.0), TListLayout::TResult::Ok);
        printed.clear();
        for (const TListColumnElement &element : layout.Columns())
            printed.append(element.Column);
        QCOMPARE(printed, QList<int>({0, 2, 3, 4}));
    }

    // The last printed column takes the room left to the right edge when it
    // is a left-aligned text, so the comments are not cut at the width the
    // list stored for them; right-aligned numbers and the other columns keep
    // their widths. The title keeps the column's width, so that, centred, it
    // stands over the start of its values rather than far right of them.
    void theLastTextColumnReachesTheRightEdge_data()
    {
        QTest::addColumn<TReportAlign>("align");
        QTest::addColumn<bool>("emptyLast");
        QTest::addColumn<double>("lastWidth");
        QTest::addRow("left text") << TReportAlign::Left << false << 650.0 - (60 + 75 + 15 + 35 + 15);
        QTest::addRow("right-aligned number") << TReportAlign::Right << false << 63.0;
        QTest::addRow("an empty column after it is left out") << TReportAlign::Left << true
                                                              << 650.0 - (60 + 75 + 15 + 35 + 15);
    }

    void theLastTextColumnReachesTheRightEdge()
    {
        QFETCH(TReportAlign, align);
        QFETCH(bool, emptyLast);
        QFETCH(double, lastWidth);
        QVector<TListColumn> columns{column(QStringLiteral("Datum"), 75),
                                    column(QStringLiteral("Vikt"), 35, TReportAlign::Right),
                                    column(QStringLiteral("Kommentar"), 63, align)};
        if (emptyLast)
            columns.append(column(QStringLiteral("Puls"), 50, TReportAlign::Right, true));
        TListLayout layout;
        QCOMPARE(layout.Layout(columns, false, 8.0), TListLayout::TResult::Ok);
        QVERIFY(!layout.Geometry().Wide);
        QCOMPARE(layout.Columns().size(), 3);
        QCOMPARE(layout.Columns().at(0).Data.Rect.width(), 75.0);
        QCOMPARE(layout.Columns().at(1).Data.Rect.width(), 35.0);
        QCOMPARE(layout.Columns().at(2).Data.Rect.left(), 60.0 + 75 + 15 + 35 + 15);
        QCOMPARE(layout.Columns().at(2).Data.Rect.width(), lastWidth);
        QCOMPARE(layout.Columns().at(2).Title.Rect.left(), 60.0 + 75 + 15 + 35 + 15);
        QCOMPARE(layout.Columns().at(2).Title.Rect.width(), 63.0);
    }

    void aColumnWiderThanTheLineStaysOnTheFirstLine()
    {
        TListLayout layout;
        QCOMPARE(layout.Layout(columnsOfWidths({1200, 100}), false, 8.0), TListLayout::TResult::Ok);
        QCOMPARE(layout.Columns().at(0).Title.Rect.topLeft(), QPointF(15.0, 0.0));
        QCOMPARE(layout.Columns().at(1).Title.Rect.topLeft(), QPointF(45.0, 25.0));
        QCOMPARE(layout.LineCount(), 2);
    }

    void columnLimit()
    {
        TListLayout layout;
        QCOMPARE(layout.Layout(columnsOfWidths(QList<int>(60, 10)), false, 8.0), TListLayout::TResult::Ok);
        QCOMPARE(layout.Columns().size(), 60);
        QCOMPARE(layout.Layout(columnsOfWidths(QList<int>(61, 10)), false, 8.0), TListLayout::TResult::TooManyColumns);
        QVERIFY(layout.Columns().isEmpty());
        // Empty columns that are left out do not count.
        QVector<TListColumn> columns = columnsOfWidths(QList<int>(61, 10));
        columns[5].Empty = true;
        QCOMPARE(layout.Layout(columns, false, 8.0), TListLayout::TResult::Ok);
        QCOMPARE(layout.Layout(columns, true, 8.0), TListLayout::TResult::TooManyColumns);
    }

    void pages_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<int>("pages");
        // Portrait: (277 mm - 105 - 25) / 18; landscape: (190 mm - 150 - 25) / 18.
        QTest::newRow("portrait") << QList<int>{75, 100, 120, 35, 63} << 20000 << 50 << 400;
        QTest::newRow("portrait, one row more") << QList<int>{75, 100, 120, 35, 63} << 20001 << 50 << 401;
        QTest::newRow("landscape") << QList<int>{300, 300} << 100 << 30 << 4;
        QTest::newRow("landscape, two lines") << QList<int>(10, 100) << 100 << 14 << 8;
        QTest::newRow("no rows still prints the header") << QList<int>{100} << 0 << 50 << 1;
    }
    void pages()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, rows);
        QFETCH(int, perPage);
        QFETCH(int, pages);
        TListLayout layout;
        QCOMPARE(layout.Layout(columnsOfWidths(widths), false, 8.0), TListLayout::TResult::Ok);
        QCOMPARE(layout.RowsPerPage(), perPage);
        QCOMPARE(layout.PageCount(rows), pages);
    }

    void everyPageHasItsHeaderAndRows()
    {
        const QVector<TListColumn> columns{column(QStringLiteral("Datum"), 75), column(QString(), 1),
                                           column(QStringLiteral("Vikt\r(kg)"), 35, TReportAlign::Right)};
        TListLayout layout;
        QCOMPARE(layout.Layout(columns, true, 8.0), TListLayout::TResult::Ok);
        const auto cell = [](int col, int row) { return QStringLiteral("c%1r%2").arg(col).arg(row); };
        const int rows = 120;
        QStringList seen;
        for (int page = 0; page < layout.PageCount(rows); ++page) {
            const QVector<TReportElement> elements = layout.PageElements(page, rows, QStringLiteral("Aktiviteter"),
                                                                         QStringLiteral("2024-05-14 9:05:00"), cell);
            const QStringList pageTexts = texts(elements);
            QCOMPARE(pageTexts.mid(0, 5), QStringList({QStringLiteral("Aktiviteter"), QStringLiteral("Tid: 2024-05-14 9:05:00"),
                                                        QStringLiteral("Sida: %1").arg(page + 1), QStringLiteral("Datum"),
                                                        QStringLiteral("Vikt\n(kg)")}));
            seen += pageTexts.mid(5);
            // The header's places: the title's top 75, the time's and page's
            // 30 above the header's bottom; the page number ends at the edge.
            QCOMPARE(elements.at(0).Rect.top(), 30.0);
            QCOMPARE(elements.at(0).Font.PointSize, 14.0);
            QVERIFY(elements.at(0).Font.Bold);
            QCOMPARE(elements.at(1).Rect.top(), 75.0);
            QCOMPARE(elements.at(2).Rect.right(), 650.0);
            QCOMPARE(elements.at(2).Align, TReportAlign::Right);
            // The first row of the page sits under the title band.
            const TReportElement &firstData = elements.at(6);
            QCOMPARE(firstData.Rect.top(), 105.0 + layout.TitleBandHeight());
        }
        QStringList expected;
        for (int row = 0; row < rows; ++row)
            expected << QStringLiteral("c0r%1").arg(row) << QStringLiteral("c2r%1").arg(row);
        QCOMPARE(seen, expected);
    }

    // Texts wrap within their columns and rows grow to hold them, so that
    // no row overlaps the next; a right-aligned number keeps its one line.
    void textsWrapAndRowsGrow_data()
    {
        QTest::addColumn<QStringList>("cells"); // row 0: place, comment, number; row 1 the same
        QTest::addColumn<QStringList>("placeLines");
        QTest::addColumn<QStringList>("commentLines");
        QTest::addColumn<int>("rowLines");
        QTest::newRow("a two-line comment")
            << QStringList{"Skogen", "Första raden\r\nandra raden", "12.5", "Ån", "Lätt", "3"} << QStringList{"Skogen"}
            << QStringList{"Första raden", "andra raden"} << 2;
        QTest::newRow("a long place")
            << QStringList{"Stretchingpasset i Slottsskogen", "Lätt", "12.5", "Ån", "Lätt", "3"}
            << QStringList{"Stretchingp", "asset i", "Slottsskoge", "n"} << QStringList{"Lätt"} << 4;
        QTest::newRow("a long number stays whole")
            << QStringList{"Ån", "Lätt", "123456789012345678", "Ån", "Lätt", "3"} << QStringList{"Ån"} << QStringList{"Lätt"} << 1;
    }
    void textsWrapAndRowsGrow()
    {
        QFETCH(QStringList, cells);
        QFETCH(QStringList, placeLines);
        QFETCH(QStringList, commentLines);
        QFETCH(int, rowLines);
        TListLayout layout;
        QCOMPARE(layout.Layout({column(QStringLiteral("Plats"), 110), column(QStringLiteral("Kommentar"), 150),
                                column(QStringLiteral("Tal"), 40, TReportAlign::Right)},
                               false, 8.0),
                 TListLayout::TResult::Ok);
        const double line = 12.0;
        layout.MeasureRows(2, [&cells](int column, int row) { return cells.value(row * 3 + column); }, wrapByCharacters, line);
        QCOMPARE(layout.PageCount(2), 1);
        const QVector<TReportElement> data = dataOf(layout, layout.PageElements(0, 2, QStringLiteral("T"), QStringLiteral("t"), {}));
        QCOMPARE(data.size(), 6);
        QCOMPARE(data.at(0).Text, placeLines.join(QLatin1Char('\n')));
        QCOMPARE(data.at(1).Text, commentLines.join(QLatin1Char('\n')));
        QCOMPARE(data.at(2).Text, cells.at(2));
        // Each element is as high as its lines, and the next row starts
        // below the tallest of them.
        double bottom = 0.0;
        for (int e = 0; e < 3; ++e) {
            const int lines = int(data.at(e).Text.count(QLatin1Char('\n'))) + 1;
            QCOMPARE(data.at(e).Rect.height(), TListLayout::ElementHeight + (lines - 1) * line);
            bottom = std::max(bottom, data.at(e).Rect.bottom());
        }
        QCOMPARE(data.at(3).Rect.top() - data.at(0).Rect.top(), TListLayout::DataLineHeight + (rowLines - 1) * line);
        QVERIFY(data.at(3).Rect.top() >= bottom);
    }

    // Rows go on a page while they fit; a row taller than a page goes on
    // over the next, every line of it printed once, in order, and no page
    // holds more than it has room for.
    void aRowTallerThanAPageContinues()
    {
        TListLayout layout;
        QCOMPARE(layout.Layout({column(QStringLiteral("Datum"), 120), column(QStringLiteral("Kommentar"), 300)}, false, 8.0),
                 TListLayout::TResult::Ok);
        QStringList longLines;
        for (int i = 1; i <= 120; ++i)
            longLines.append(QStringLiteral("rad %1").arg(i, 3, 10, QLatin1Char('0')));
        const QStringList comments{QStringLiteral("före"), longLines.join(QStringLiteral("\n")), QStringLiteral("efter")};
        const double line = 12.0;
        layout.MeasureRows(
            3, [&comments](int column, int row) { return column == 0 ? QStringLiteral("2024-01-0%1").arg(row + 1) : comments.at(row); },
            wrapByCharacters, line);
        const double top = layout.Geometry().HeaderHeight + layout.TitleBandHeight();
        const double room = layout.Geometry().PageHeight() - top;
        const int pages = layout.PageCount(3);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList printed;
        for (int page = 0; page < pages; ++page) {
            const QVector<TReportElement> data = dataOf(layout, layout.PageElements(page, 3, QStringLiteral("T"), QStringLiteral("t"), {}));
            for (const TReportElement &element : data) {
                QVERIFY2(element.Rect.bottom() <= top + room + 0.01, qPrintable(element.Text.left(20)));
                if (element.Rect.left() > 190)
                    printed += element.Text.split(QLatin1Char('\n'));
            }
        }
        const QStringList expected = QStringList{QStringLiteral("före")} + longLines + QStringList{QStringLiteral("efter")};
        for (const QString &text : expected)
            QVERIFY2(printed.count(text) == 1, qPrintable(text + QStringLiteral(" printed %1 times").arg(printed.count(text))));
        QCOMPARE(printed, expected);
        // The row before the tall one keeps its page; the tall one starts a
        // page of its own.
        const QVector<TReportElement> first = dataOf(layout, layout.PageElements(0, 3, QStringLiteral("T"), QStringLiteral("t"), {}));
        QCOMPARE(texts(first), (QStringList{QStringLiteral("2024-01-01"), QStringLiteral("före")}));
    }
};

QTEST_GUILESS_MAIN(tst_GenReportLayout)
#include "tst_GenReportLayout.moc"
