// The list grid: comparison rules, the three-key sort, title clicks through
// the real header, the sort mark, text search with continuation, and the row
// and column operations.

#include "foundation/CompGrid.h"
#include "foundation/Exceptions.h"
#include "foundation/PendingText.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <numeric>

// Registers the three enums so they can be data-table columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(TSortStyle)
Q_DECLARE_METATYPE(TSortDirection)
Q_DECLARE_METATYPE(TColAlignment)

namespace
{
// "Type: message" of what `step` raised, empty when it raised nothing.
QString Raised(const std::function<void()> &step)
{
    // Only the grid's three exception types are caught; anything else escapes and fails the test.
    try {
        step();
    } catch (const EInvalidRow &e) {
        return QStringLiteral("EInvalidRow: ") + e.Message();
    } catch (const EInvalidCol &e) {
        return QStringLiteral("EInvalidCol: ") + e.Message();
    } catch (const EComplexGrid &e) {
        return QStringLiteral("EComplexGrid: ") + e.Message();
    }
    // When nothing was raised the result is the empty text, which the data tables use for "no
    // error".
    return QString();
}

// A grid with one fixed row of titles, one fixed column of row numbers and
// the data rows given, one string per row with the cells separated by "|".
void Fill(TComplexGrid &grid, const QStringList &titles, const QStringList &rows)
{
    // Column 0 is the fixed column of row numbers 1, 2, and so on, so a test can see where each
    // original row went after a sort or a delete.
    grid.BeginUpdate();
    grid.SetColCount(int(titles.size()) + 1);
    grid.SetRowCount(int(rows.size()) + 1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    for (int col = 0; col < titles.size(); ++col)
        grid.SetCells(col + 1, 0, titles[col]);
    for (int row = 0; row < rows.size(); ++row) {
        grid.SetCells(0, row + 1, QString::number(row + 1));
        // For example, "Löpning|2004-03-01|10.00 km" fills columns 1, 2 and 3 of its row.
        const QStringList cells = rows[row].split(QLatin1Char('|'));
        for (int col = 0; col < cells.size(); ++col)
            grid.SetCells(col + 1, row + 1, cells[col]);
    }
    grid.EndUpdate();
}

// The data cells of a column, top to bottom.
QStringList Column(const TComplexGrid &grid, int col)
{
    QStringList cells;
    // Starts below the fixed rows, so the title row is never part of the result.
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
        cells.append(grid.Cells(col, row));
    return cells;
}

TSortRecord OneKey(int col, TSortStyle style, TSortDirection direction = TSortDirection::Ascending)
{
    TSortRecord record;
    // Only the first key is used. -1 in the second and third place means no key there, a value
    // Sort accepts where -2 is refused.
    record.Cols = {col, -1, -1};
    record.Styles[0] = style;
    record.Directions[0] = direction;
    return record;
}

// The grid column's title centre, in the header viewport.
QPoint TitlePoint(TComplexGrid &grid, int col)
{
    QHeaderView *header = grid.horizontalHeader();
    // Header sections start at the first non-fixed column, so grid column 1 is section 0 when one
    // column is fixed.
    const int section = col - grid.FixedCols();
    // x is the middle of the section; y is five pixels down inside the header.
    return QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, 5);
}

void ClickTitle(TComplexGrid &grid, int col)
{
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, TitlePoint(grid, col));
}

enum class Mark { None, Up, Down };

// The sort mark drawn in the title of a grid column, read from the pixels:
// a triangle pointing up has its base (and so a green corner) at the bottom
// left, one pointing down at the top left.
Mark SortMarkOf(TComplexGrid &grid, int col)
{
    QHeaderView *header = grid.horizontalHeader();
    // Grabs what the header viewport shows now, so the mark must already be painted.
    const QImage image = header->viewport()->grab().toImage();
    const int section = col - grid.FixedCols();
    // The right edge of the title; the mark is looked for ten pixels to the left of it.
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
    const QColor green(0, 128, 0);
    // A 3 by 3 neighbourhood allows the mark a pixel of offset, and valid() keeps the probe inside
    // the image.
    const auto greenNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (image.valid(x + dx, y + dy) && image.pixelColor(x + dx, y + dy) == green)
                    return true;
            }
        }
        return false;
    };
    // Green only low means Up and green only high means Down; green at both points or at neither
    // reads as no mark.
    const bool bottomLeft = greenNear(right - 10, 12);
    const bool topLeft = greenNear(right - 10, 4);
    if (bottomLeft && !topLeft)
        return Mark::Up;
    if (topLeft && !bottomLeft)
        return Mark::Down;
    return Mark::None;
}

// The found cells of a search and its continuations; (-1, -1) for a search
// that found nothing.
class TFindRecorder
{
public:
    explicit TFindRecorder(TComplexGrid &grid)
    {
        // m_context is the connections' context: when the recorder is destroyed the connections go
        // with it, so the lambdas never touch a dead recorder.
        QObject::connect(&grid, &TComplexGrid::OnFindSuccess, &m_context,
                         [this](int col, int row) { found.append(QPoint(col, row)); });
        QObject::connect(&grid, &TComplexGrid::OnFindNotSuccess, &m_context,
                         [this] { found.append(QPoint(-1, -1)); });
    }
    // One entry per success or failure signal, in the order they came.
    QList<QPoint> found;

private:
    QObject m_context;
};

// A grid whose column 3 is worked out when read: "Not <key>" for the key in
// column 1. The filler keeps the rows it was asked for, and can be told to
// fail or to leave rows without a text.
class TWaitingGrid
{
public:
    explicit TWaitingGrid(int rows)
    {
        grid.BeginUpdate();
        grid.SetColCount(4);
        grid.SetRowCount(rows + 1);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetCells(1, 0, QStringLiteral("Nyckel"));
        grid.SetCells(2, 0, QStringLiteral("Namn"));
        grid.SetCells(3, 0, QStringLiteral("Not"));
        for (int row = 1; row <= rows; ++row) {
            // Keys and names in orders of their own.
            const int key = (row * 7919) % (rows + 1);
            grid.SetCells(0, row, QString::number(row));
            // With 40 rows the key is 6 * row mod 41, so row 1 gets 6 and row 7 gets 1. For the 5,
            // 40 and 1000 rows used here, every row's key differs, so a note identifies its row.
            grid.SetCells(1, row, QString::number(key));
            // Names are padded to four digits, so their text order is their number order; row 1 of
            // 40 gets N0035.
            grid.SetCells(2, row, QStringLiteral("N%1").arg((row * 7907) % (rows + 1), 4, 10, QLatin1Char('0')));
            // Every note starts out waiting, marked with TPendingText::Mark().
            grid.SetCells(3, row, TPendingText::Mark());
        }
        grid.EndUpdate();
        // The filler gets a list of rows and logs both the rows and the call. It then fills column
        // 3 from each row's key. A failing filler throws before it fills any row, and a skipped
        // key leaves its cell untouched.
        grid.SetPendingFill([this](const QList<int> &rows) {
            asked.append(rows);
            ++calls;
            if (failing)
                throw EComplexGrid(QStringLiteral("Läsfel"));
            for (const int row : rows) {
                const int key = grid.Cells(1, row).toInt();
                if (!skipped.contains(key))
                    grid.SetCells(3, row, NoteOf(key));
            }
        });
    }

    // The text expected for a key: key 6 gives "Not 6".
    static QString NoteOf(int key) { return QStringLiteral("Not %1").arg(key); }

    // Rows whose note is not (yet) worked out.
    int Waiting() const
    {
        int count = 0;
        // Counts the column 3 cells that CellPending still reports, without reading them.
        for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
            count += grid.CellPending(3, row) ? 1 : 0;
        return count;
    }

    TComplexGrid grid;
    QList<int> asked; // every row asked for, call after call
    int calls = 0;
    // Makes the filler throw, which leaves its rows waiting.
    bool failing = false;
    // Keys, not rows, whose note the filler leaves unset.
    QList<int> skipped;
};

const QStringList findTitles{QStringLiteral("Namn"), QStringLiteral("Plats"), QStringLiteral("Anteckning")};
// Five rows for the find tests, as (column, row): Anna at (1,1), anna-lena at (3,2), anna at (1,3)
// and "Anna och Anna" at (3,4). The places vary case and å across Umeå, Ånge, umeå and Luleå.
const QStringList findRows{
    QStringLiteral("Anna|Umeå|löpning"),   QStringLiteral("Bertil|Ånge|anna-lena"),
    QStringLiteral("anna|Umeå|cykel"),     QStringLiteral("Cecilia|umeå|Anna och Anna"),
    QStringLiteral("David|Luleå|åsa"),
};
} // namespace

class tst_CompGrid : public QObject
{
    Q_OBJECT

private slots:
    // The stretch column fills what the others leave of the view, follows
    // the view's width and keeps the width it was given (which is what the
    // list stores); it is never shown narrower than that width.
    void stretchColumnFillsTheView()
    {
        TComplexGrid grid;
        grid.BeginUpdate();
        grid.SetColCount(4);
        grid.SetFixedCols(0);
        grid.SetRowCount(3);
        grid.SetFixedRows(1);
        for (int col = 0; col < 4; ++col)
            grid.SetColWidths(col, 60);
        // Column 3 is one pixel wide, so the stretch column gets the view width less 60, 60 and 1.
        grid.SetColWidths(3, 1);
        grid.EndUpdate();
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetStretchCol(2);
        auto *header = grid.horizontalHeader();
        // In a 600-wide view, sections 0, 1 and 3 take 121 pixels and column 2 gets the rest.
        QCOMPARE(header->sectionSize(2), grid.viewport()->width() - 60 - 60 - 1);
        // The stored width stays 60; only the shown section grows.
        QCOMPARE(grid.ColWidths(2), 60);

        grid.resize(900, 200);
        // QTRY waits for the resize to reach the header.
        QTRY_COMPARE(header->sectionSize(2), grid.viewport()->width() - 121);
        QCOMPARE(grid.ColWidths(2), 60);

        // Narrower than the others need: the column keeps its own width.
        grid.resize(150, 200);
        // At 150 wide the rest is under 60, so the section falls back to the stored 60.
        QTRY_COMPARE(header->sectionSize(2), 60);

        // A column made wider than what is left is shown at its width.
        grid.resize(600, 200);
        grid.SetColWidths(2, 700);
        // The stored 700 is wider than the rest and is shown as it is.
        QCOMPARE(header->sectionSize(2), 700);
        // -1 turns stretching off, after which the section follows the stored width exactly.
        grid.SetStretchCol(-1);
        grid.SetColWidths(2, 80);
        QCOMPARE(header->sectionSize(2), 80);
    }

    // -----------------------------------------------------------------
    // Comparison rules: each pair is compared on its own and sorted in a
    // grid column, both ways.

    void comparison_data()
    {
        QTest::addColumn<TSortStyle>("style");
        QTest::addColumn<QString>("first");  // ascending, this comes first
        QTest::addColumn<QString>("second");

        const auto num = TSortStyle::Numeric;
        const auto alpha = TSortStyle::Alphabetic;
        const auto date = TSortStyle::Date;
        // Numbers compare by value; as text, 10 km would come before 9 km.
        QTest::newRow("9 km before 10 km") << num << "9 km" << "10 km";
        QTest::newRow("10.00 km before 10.5 km") << num << "10.00 km" << "10.5 km";
        // A number comes before an empty cell, and before text with no number, however large it
        // is.
        QTest::newRow("number before empty") << num << "99999" << "";
        QTest::newRow("number before text") << num << "12345678901234" << "okänd";
        // Equal numbers fall back to the rest: a comes before b, and an empty rest comes before "
        // km".
        QTest::newRow("12a before 12b") << num << "12a" << "12b";
        QTest::newRow("same number, shorter rest first") << num << "12" << "12 km";
        QTest::newRow("-5 before 3") << num << "-5" << "3";
        // The blank between - and 5 leaves no number, so "- 5" is text and comes after 3.
        QTest::newRow("sign needs a digit") << num << "3" << "- 5";
        QTest::newRow("blanks before the number") << num << "  4" << "5";
        // Among cells without a number, the empty one comes first.
        QTest::newRow("empty before other text") << num << "" << "abc";
        // Alphabetic: ä sorts after z, and Ä comes before ä because å, ä and ö are not folded the
        // way a to z are.
        QTest::newRow("Zebra before ärta") << alpha << "Zebra" << "ärta";
        QTest::newRow("Ärta before ärta") << alpha << "Ärta" << "ärta";
        QTest::newRow("a to z ignore case") << alpha << "apple" << "BANAN";
        // A prefix comes before any longer text that starts with it.
        QTest::newRow("prefix first") << alpha << "Umeå" << "Umeålopp";
        // Dates compare by day, not by text, and 2004-1-2 is read as a date with a one-digit month
        // and day.
        QTest::newRow("dates by day") << date << "2004-01-02" << "2004-10-01";
        QTest::newRow("one-digit month as date") << date << "2004-1-2" << "2004-01-03";
        // Month 13 makes 2004-13-01 no date, so both are compared as text, where 1 comes before 2.
        QTest::newRow("non-date compared as text") << date << "2004-13-01" << "2004-2-01";
        // A valid date comes before a text that is no date.
        QTest::newRow("date before word") << date << "2004-05-01" << "igår";
    }

    void comparison()
    {
        QFETCH(TSortStyle, style);
        QFETCH(QString, first);
        QFETCH(QString, second);

        // Swapping the arguments flips the sign, and so does Descending.
        QVERIFY(TSorting::CompareTexts(first, second, style, TSortDirection::Ascending, false) < 0);
        QVERIFY(TSorting::CompareTexts(second, first, style, TSortDirection::Ascending, false) > 0);
        QVERIFY(TSorting::CompareTexts(first, second, style, TSortDirection::Descending, false) > 0);

        TComplexGrid grid;
        // The rows go in as second, then first, so the ascending sort has to move them and the
        // descending sort moves them back.
        Fill(grid, {QStringLiteral("Värde")}, {second, first});
        grid.Sort(OneKey(1, style));
        QCOMPARE(Column(grid, 1), QStringList({first, second}));
        grid.Sort(OneKey(1, style, TSortDirection::Descending));
        QCOMPARE(Column(grid, 1), QStringList({second, first}));
    }

    void equalTexts_data()
    {
        QTest::addColumn<TSortStyle>("style");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");

        QTest::newRow("case ignored") << TSortStyle::Alphabetic << false << "apple" << "APPLE" << 0;
        // With case respected, APPLE comes before apple.
        QTest::newRow("case respected") << TSortStyle::Alphabetic << true << "APPLE" << "apple" << -1;
        // With case ignored, å still compares as greater than Å: only a to z are folded.
        QTest::newRow("å has no case here") << TSortStyle::Alphabetic << false << "å" << "Å" << 1;
        // 10 and 10.00 are the same value with the same empty rest.
        QTest::newRow("10 equals 10.00") << TSortStyle::Numeric << false << "10" << "10.00" << 0;
        // The rest is compared with the case flag, so KM comes before km.
        QTest::newRow("rest with case flag") << TSortStyle::Numeric << true << "5 KM" << "5 km" << -1;
        // Both spell 2 January 2004 and are equal as dates.
        QTest::newRow("same date, other spelling") << TSortStyle::Date << false << "2004-1-2" << "2004-01-02" << 0;
    }

    void equalTexts()
    {
        QFETCH(TSortStyle, style);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int c = TSorting::CompareTexts(a, b, style, TSortDirection::Ascending, caseSensitive);
        // Only the sign of the result is checked.
        QCOMPARE(c < 0 ? -1 : (c > 0 ? 1 : 0), sign);
    }

    void numberAndRest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("rest");

        // After leading blanks, Number reads an optional sign, digits and one decimal point; Rest
        // is what follows.
        QTest::newRow("number with unit") << " 12.5 km" << true << 12.5 << " km";
        QTest::newRow("negative") << "-5" << true << -5.0 << "";
        QTest::newRow("plus sign") << "+3x" << true << 3.0 << "x";
        QTest::newRow("leading point") << ".5 h" << true << 0.5 << " h";
        QTest::newRow("trailing point") << "5." << true << 5.0 << "";
        QTest::newRow("second point ends the number") << "1.2.3" << true << 1.2 << "";
        // A point with no digit is no number, yet Rest skips the point: ". km" leaves " km".
        QTest::newRow("lone point") << "." << false << TSorting::NoNumber << "";
        QTest::newRow("point before text") << ". km" << false << TSorting::NoNumber << " km";
        // A sign with no digit right after it is no number, and Rest keeps the whole text.
        QTest::newRow("lone sign") << "-" << false << TSorting::NoNumber << "-";
        QTest::newRow("sign before point") << "-.5" << false << TSorting::NoNumber << "-.5";
        QTest::newRow("text") << "abc" << false << TSorting::NoNumber << "abc";
        QTest::newRow("empty") << "" << false << TSorting::NoNumber << "";
    }

    void numberAndRest()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(double, number);
        QFETCH(QString, rest);
        // has starts as the opposite of the expected value, so the test sees whether Number set
        // it.
        bool has = !found;
        QCOMPARE(TSorting::Number(text, &has), number);
        QCOMPARE(has, found);
        QCOMPARE(TSorting::Rest(text), rest);
    }

    // A cell holding a lone decimal point has no number: the sort completes
    // and the cell sorts with the empty ones.
    void loneDecimalPointSortsWithEmptyCells()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Distans")},
             {QStringLiteral("5"), QStringLiteral("."), QStringLiteral("3"), QString(), QStringLiteral("1"),
              QStringLiteral(". km"), QStringLiteral("10")});
        const TSortRecord record = OneKey(1, TSortStyle::Numeric);
        QCOMPARE(Raised([&] { grid.Sort(record); }), QString());
        // Ascending: numbers first, then "." and "", which compare equal (no number, empty rest)
        // and keep their order, then ". km" with its rest.
        QCOMPARE(Column(grid, 1), QStringList({"1", "3", "5", "10", ".", "", ". km"}));
        QCOMPARE(grid.LastSort(), record);

        grid.Sort(OneKey(1, TSortStyle::Numeric, TSortDirection::Descending));
        // Descending is not the plain reverse: ". km" leads, while the equal "." and "" still keep
        // their original order.
        QCOMPARE(Column(grid, 1), QStringList({". km", ".", "", "10", "5", "3", "1"}));
    }

    // Numbers beyond the value that stands for "no number" are still
    // numbers: they sort before the empty cells, not among them.
    void hugeNumbersSortBeforeEmptyCells()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Distans")},
             {QStringLiteral("99999999999"), QString(), QStringLiteral("5"), QStringLiteral("abc"),
              QStringLiteral("10000000000 km"), QStringLiteral("9999999999")});
        grid.Sort(OneKey(1, TSortStyle::Numeric));
        // Values past ten digits stay numbers and sort by value, before the empty cell and the
        // text.
        QCOMPARE(Column(grid, 1), QStringList({"5", "9999999999", "10000000000 km", "99999999999", "", "abc"}));
        grid.Sort(OneKey(1, TSortStyle::Numeric, TSortDirection::Descending));
        QCOMPARE(Column(grid, 1), QStringList({"abc", "", "99999999999", "10000000000 km", "9999999999", "5"}));
    }

    // -----------------------------------------------------------------
    // Sort

    void threeKeysMoveWholeRows()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Aktivitet"), QStringLiteral("Datum"), QStringLiteral("Distans")},
             {QStringLiteral("Löpning|2004-03-01|10.00 km"), QStringLiteral("Cykel|2004-03-01|40.00 km"),
              QStringLiteral("Löpning|2004-02-01|10.00 km"), QStringLiteral("Löpning|2004-03-01|8.50 km"),
              QStringLiteral("Cykel|2004-01-15|40.00 km")});
        TSortRecord record;
        // The keys are distance descending, then activity, then date descending.
        record.Cols = {3, 1, 2};
        record.Styles = {TSortStyle::Numeric, TSortStyle::Alphabetic, TSortStyle::Date};
        record.Directions = {TSortDirection::Descending, TSortDirection::Ascending, TSortDirection::Descending};
        grid.Sort(record);

        // The two 40.00 km rows are both Cykel, so they fall to the date, with 2004-03-01 first;
        // the two 10.00 km Löpning rows are ordered the same way.
        QCOMPARE(Column(grid, 3), QStringList({"40.00 km", "40.00 km", "10.00 km", "10.00 km", "8.50 km"}));
        QCOMPARE(Column(grid, 2), QStringList({"2004-03-01", "2004-01-15", "2004-03-01", "2004-02-01", "2004-03-01"}));
        // The fixed column moves with its row.
        QCOMPARE(Column(grid, 0), QStringList({"2", "5", "1", "3", "4"}));
        QCOMPARE(grid.LastSort(), record);
        // Sorting leaves the row count and the title row as they were.
        QCOMPARE(grid.RowCount(), 6);
        QCOMPARE(grid.Cells(1, 0), QStringLiteral("Aktivitet"));
    }

    void rowsEqualOnAllKeysKeepTheirOrder()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Typ"), QStringLiteral("Nr")},
             {QStringLiteral("b|1"), QStringLiteral("a|2"), QStringLiteral("b|3"), QStringLiteral("a|4"),
              QStringLiteral("B|5")});
        // With case ignored, B equals b. The sort is stable, so the a rows 2 and 4 and the b rows
        // 1, 3 and 5 keep their input order.
        grid.Sort(OneKey(1, TSortStyle::Alphabetic));
        QCOMPARE(Column(grid, 2), QStringList({"2", "4", "1", "3", "5"}));
    }

    void invalidSortColumns_data()
    {
        QTest::addColumn<int>("col1");
        QTest::addColumn<int>("col2");
        QTest::addColumn<int>("col3");
        QTest::addColumn<QString>("error");

        // The grid has columns 0 to 2. The first key must lie in that range; the other two may
        // also be -1.
        QTest::newRow("no first key") << -1 << -1 << -1 << "EInvalidCol: Can't sort on first column";
        QTest::newRow("first beyond") << 3 << -1 << -1 << "EInvalidCol: Can't sort on first column";
        QTest::newRow("second beyond") << 1 << 3 << -1 << "EInvalidCol: Can't sort on second column";
        QTest::newRow("second below -1") << 1 << -2 << -1 << "EInvalidCol: Can't sort on second column";
        QTest::newRow("third beyond") << 1 << 2 << 7 << "EInvalidCol: Can't sort on third column";
        // Column 0 is fixed yet is accepted as a key; the empty error means Sort ran.
        QTest::newRow("fixed column is a key") << 0 << -1 << -1 << "";
    }

    // A failed sort still runs AfterSorted, takes its busy cursor back and
    // leaves LastSort as it was.
    void invalidSortColumns()
    {
        QFETCH(int, col1);
        QFETCH(int, col2);
        QFETCH(int, col3);
        QFETCH(QString, error);

        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("b|1"), QStringLiteral("a|2")});
        const TSortRecord before = OneKey(2, TSortStyle::Numeric);
        // A valid sort runs first, so LastSort has a known value to keep when the next one fails.
        grid.Sort(before);
        int after = 0;
        // Connected after that sort, so only the failing call is counted.
        connect(&grid, &TComplexGrid::OnAfterSorted, &grid, [&](bool &) { ++after; });
        TSortRecord record;
        record.Cols = {col1, col2, col3};
        QCOMPARE(Raised([&] { grid.Sort(record); }), error);
        QCOMPARE(after, 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // A good record replaces LastSort; a refused one leaves before in place.
        QCOMPARE(grid.LastSort(), error.isEmpty() ? record : before);
    }

    // With one data row nothing moves and no column is checked, but the
    // record is remembered and its mark drawn.
    void oneDataRowKeepsTheRecord()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Datum"), QStringLiteral("Plats")}, {QStringLiteral("2004-01-01|Umeå")});
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TSortRecord record = OneKey(2, TSortStyle::Alphabetic, TSortDirection::Descending);
        grid.Sort(record);
        QCOMPARE(grid.LastSort(), record);
        // The stored descending key draws a Down mark on column 2 only.
        QCOMPARE(SortMarkOf(grid, 2), Mark::Down);
        QCOMPARE(SortMarkOf(grid, 1), Mark::None);
        // With one data row, a column far outside the grid is not refused, since no column is
        // checked.
        record.Cols = {9, -1, -1};
        QCOMPARE(Raised([&] { grid.Sort(record); }), QString());
    }

    void busyCursorAndItsFlag_data()
    {
        QTest::addColumn<bool>("keepCursor");
        // The bool passed to both handlers arrives true; a handler that sets it false stops the
        // busy cursor.
        QTest::newRow("grid shows the busy cursor") << true;
        QTest::newRow("handler switches it off") << false;
    }

    void busyCursorAndItsFlag()
    {
        QFETCH(bool, keepCursor);
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A")}, {QStringLiteral("b"), QStringLiteral("a")});
        bool busyWhileSorting = false;
        connect(&grid, &TComplexGrid::OnBeforeSorted, &grid, [&](bool &cursor) {
            // Before the sort, the flag arrives true and the handler decides.
            QVERIFY(cursor);
            cursor = keepCursor;
        });
        connect(&grid, &TComplexGrid::OnAfterSorted, &grid, [&](bool &cursor) {
            QVERIFY(cursor);
            // The override cursor is checked from inside AfterSorted, so this records whether it
            // was on during the sort.
            busyWhileSorting = QGuiApplication::overrideCursor() != nullptr;
            cursor = keepCursor;
        });
        grid.Sort(OneKey(1, TSortStyle::Alphabetic));
        QCOMPARE(busyWhileSorting, keepCursor);
        // In both cases no override cursor is left after Sort returns.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(Column(grid, 1), QStringList({"a", "b"}));
    }

    // -----------------------------------------------------------------
    // Title clicks, through the real header

    void titleClicksAfterResetDirections()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Aktivitet"), QStringLiteral("Distans")},
             {QStringLiteral("Löpning|9 km"), QStringLiteral("Cykel|40 km"), QStringLiteral("Löpning|12 km"),
              QStringLiteral("Cykel|10 km")});
        grid.SetColSortStyle(2, TSortStyle::Numeric);
        grid.SetColWidths(1, 120);
        grid.SetColWidths(2, 120);
        // ResetDirections makes the first click on a data column sort ascending, unlike the fresh
        // grid in the next test.
        grid.ResetDirections();
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // The columns are 120 wide, enough room for the mark; 20 is too narrow and 24 is enough,
        // as a later test shows.
        ClickTitle(grid, 2);
        QCOMPARE(Column(grid, 2), QStringList({"9 km", "10 km", "12 km", "40 km"}));
        QCOMPARE(grid.LastSort().Cols, (std::array<int, 3>{2, -1, -1}));
        QCOMPARE(grid.LastSort().Styles[0], TSortStyle::Numeric);
        QCOMPARE(SortMarkOf(grid, 2), Mark::Up);

        // A second click on the same title reverses the direction.
        ClickTitle(grid, 2);
        QCOMPARE(Column(grid, 2), QStringList({"40 km", "12 km", "10 km", "9 km"}));
        QCOMPARE(grid.LastSort().Directions[0], TSortDirection::Descending);
        QCOMPARE(SortMarkOf(grid, 2), Mark::Down);

        // The earlier keys move down and become the tie-breakers.
        ClickTitle(grid, 1);
        // Each click puts its column first and moves the earlier first and second keys down one
        // place. After clicks on 2, 2 and 1, the keys are 1, then 2 descending (from the second
        // click), then 2 ascending (from the first).
        QCOMPARE(grid.LastSort().Cols, (std::array<int, 3>{1, 2, 2}));
        QCOMPARE(grid.LastSort().Directions,
                 (std::array<TSortDirection, 3>{TSortDirection::Ascending, TSortDirection::Descending,
                                                TSortDirection::Ascending}));
        QCOMPARE(grid.LastSort().Styles[1], TSortStyle::Numeric);
        QCOMPARE(Column(grid, 1), QStringList({"Cykel", "Cykel", "Löpning", "Löpning"}));
        // Within each activity the second key, distance descending, decides: Cykel 40 comes before
        // 10, and Löpning 12 before 9.
        QCOMPARE(Column(grid, 2), QStringList({"40 km", "10 km", "12 km", "9 km"}));
        QCOMPARE(SortMarkOf(grid, 1), Mark::Up);
        // Only the first key's column carries a mark.
        QCOMPARE(SortMarkOf(grid, 2), Mark::None);
        // Once the button is released, no title counts as pressed.
        QCOMPARE(grid.PressedColumn(), -1);
    }

    void firstClickOnFreshGridSortsDescending()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Namn")}, {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")});
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // A grid where ResetDirections was never called sorts descending on its first click.
        ClickTitle(grid, 1);
        QCOMPARE(Column(grid, 1), QStringList({"c", "b", "a"}));
    }

    void clicksThatDoNotSort_data()
    {
        QTest::addColumn<bool>("sorting");
        QTest::addColumn<bool>("acrossTitles");
        // A press on one title with the release on another, or a grid whose options lack
        // goSorting, must not sort.
        QTest::newRow("press on one title, release on another") << true << true;
        QTest::newRow("grid without goSorting") << false << false;
    }

    void clicksThatDoNotSort()
    {
        QFETCH(bool, sorting);
        QFETCH(bool, acrossTitles);
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("b|2"), QStringLiteral("a|1")});
        grid.ResetDirections();
        if (!sorting)
            grid.SetOptionsComplex(TCompGridOptions());
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int before = 0;
        // Counts starts of sorting; a refused click must never reach one.
        connect(&grid, &TComplexGrid::OnBeforeSorted, &grid, [&](bool &) { ++before; });
        QWidget *titles = grid.horizontalHeader()->viewport();
        if (acrossTitles) {
            QTest::mousePress(titles, Qt::LeftButton, Qt::NoModifier, TitlePoint(grid, 1));
            // The press alone marks column 1 as pressed.
            QCOMPARE(grid.PressedColumn(), 1);
            QTest::mouseRelease(titles, Qt::LeftButton, Qt::NoModifier, TitlePoint(grid, 2));
        } else {
            ClickTitle(grid, 1);
        }
        QCOMPARE(before, 0);
        // The rows keep their input order, so nothing was sorted.
        QCOMPARE(Column(grid, 1), QStringList({"b", "a"}));
        QCOMPARE(grid.PressedColumn(), -1);
    }

    void narrowColumnSortsWithoutMark()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("b|2"), QStringLiteral("a|1")});
        // 20 pixels leaves no room for the mark, though the sort still happens.
        grid.SetColWidths(1, 20);
        grid.ResetDirections();
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ClickTitle(grid, 1);
        QCOMPARE(Column(grid, 1), QStringList({"a", "b"}));
        QCOMPARE(grid.LastSort().Cols[0], 1);
        QCOMPARE(SortMarkOf(grid, 1), Mark::None);
        // At 24 pixels the mark is drawn, without sorting again.
        grid.SetColWidths(1, 24);
        QCOMPARE(SortMarkOf(grid, 1), Mark::Up);
    }

    // -----------------------------------------------------------------
    // Find

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromCursor");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QList<QPoint>>("found"); // Find, then FindNext until the list ends

        const QPoint none(-1, -1);
        // With case ignored, each matching cell is found once, rows top down and columns left to
        // right: Anna, anna-lena, anna, "Anna och Anna". After that FindNext keeps reporting none
        // rather than starting over, and the cursor is ignored when the search does not start from
        // it.
        QTest::newRow("forward, whole grid, on and on")
            << "anna" << false << false << false << QPoint(2, 4)
            << QList<QPoint>{{1, 1}, {3, 2}, {1, 3}, {3, 4}, none, none};
        // Matching case leaves Anna in (1,1) and "Anna och Anna" in (3,4).
        QTest::newRow("match case") << "Anna" << false << true << false << QPoint(1, 1)
                                    << QList<QPoint>{{1, 1}, {3, 4}, none};
        // Starting from (1,3), the cursor cell is itself searched first.
        QTest::newRow("from cursor finds the cursor cell")
            << "anna" << true << false << false << QPoint(1, 3) << QList<QPoint>{{1, 3}, {3, 4}, none};
        // Starting from (2,3), only the columns after 2 in row 3 are searched, then the search
        // goes on from row 4, so (1,3) is passed over.
        QTest::newRow("from cursor, rest of its row first")
            << "anna" << true << false << false << QPoint(2, 3) << QList<QPoint>{{3, 4}, none};
        // Backwards from the cursor, the search starts in the row above: row 2, then row 1.
        QTest::newRow("backward from cursor skips its row")
            << "anna" << true << false << true << QPoint(1, 3) << QList<QPoint>{{3, 2}, {1, 1}, none, none};
        // Backwards over the whole grid, the search starts at the last row whatever the cursor.
        QTest::newRow("backward, whole grid, from the last row")
            << "Anna" << false << true << true << QPoint(1, 1) << QList<QPoint>{{3, 4}, {1, 1}, none};
        QTest::newRow("backward, whole grid, match in last row only")
            << "åsa" << false << false << true << QPoint(1, 1) << QList<QPoint>{{3, 5}, none};
        // With a to z folded, umeå matches Umeå and umeå, since the u is folded and the å is the
        // same letter.
        QTest::newRow("a to z fold") << "umeå" << false << false << false << QPoint(1, 1)
                                     << QList<QPoint>{{2, 1}, {2, 3}, {2, 4}, none};
        // ånge does not match Ånge, because å and Å are not folded.
        QTest::newRow("å has no case") << "ånge" << false << false << false << QPoint(1, 1)
                                       << QList<QPoint>{none};
        // An empty text finds nothing, and FindNext after it finds nothing too.
        QTest::newRow("empty text") << "" << false << false << false << QPoint(1, 1) << QList<QPoint>{none, none};
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromCursor);
        QFETCH(bool, matchCase);
        QFETCH(bool, backwards);
        QFETCH(QPoint, cursor);
        QFETCH(QList<QPoint>, found);

        TComplexGrid grid;
        Fill(grid, findTitles, findRows);
        // SetRow and SetCol place the cursor, which matters when the search starts from it.
        grid.SetRow(cursor.y());
        grid.SetCol(cursor.x());
        TFindRecorder recorder(grid);
        grid.Find(text, fromCursor, matchCase, backwards, false);
        // Keeps calling FindNext until as many results as expected are recorded; a wrong result
        // then shows up in the comparison.
        while (recorder.found.size() < found.size())
            grid.FindNext();
        QCOMPARE(recorder.found, found);
    }

    // A column kept out of sight (one pixel wide, as the lists' key columns
    // are) is not searched: "3" finds the visible 3, never the hidden key.
    void findSkipsColumnsOutOfSight()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Plats"), QStringLiteral("Nr")},
             {QStringLiteral("Skogen|3"), QStringLiteral("Hamnen|1"), QStringLiteral("Väg 3|2")});
        // Column 2 at one pixel wide is out of sight and not searched: the 3 in it for row 1 is
        // skipped, and Väg 3 at (1,3) is found.
        grid.SetColWidths(2, 1);
        TFindRecorder recorder(grid);
        grid.Find(QStringLiteral("3"), false, false, false, false);
        grid.FindNext();
        QCOMPARE(recorder.found, (QList<QPoint>{{1, 3}, {-1, -1}}));
    }

    // Choosing a cell moves the search position: FindNext goes on after the
    // chosen row, as after a match there.
    void findNextGoesOnFromTheChosenRow()
    {
        TComplexGrid grid;
        Fill(grid, findTitles, findRows);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        TFindRecorder recorder(grid);
        grid.Find(QStringLiteral("anna"), false, false, false, false);
        QCOMPARE(recorder.found, QList<QPoint>{QPoint(1, 1)});

        // Model row 2 is grid row 3, since the model leaves out the fixed row.
        const QModelIndex third = grid.model()->index(2, 0);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(third).center());
        QCOMPARE(grid.Row(), 3);
        // Choosing the cell moved the search position to row 3.
        QCOMPARE(grid.FindPosRow(), 3);
        grid.FindNext();
        // FindNext goes on after row 3, so anna at (1,3) is passed and (3,4) is found.
        QCOMPARE(recorder.found.last(), QPoint(3, 4));
    }

    // A sort keeps the current cell where it is without asking for it, so a
    // search that has run out stays out.
    void sortingKeepsTheSearchPosition()
    {
        TComplexGrid grid;
        Fill(grid, findTitles, findRows);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(2);
        int asked = 0;
        connect(&grid, &TComplexGrid::OnSelectCell, &grid, [&](int, int, bool &) { ++asked; });
        TFindRecorder recorder(grid);
        // Starting from row 2, Luleå is found at (2,5); the FindNext after it runs out.
        grid.Find(QStringLiteral("Luleå"), true, false, false, false);
        grid.FindNext();
        // The sort by place keeps the current row without asking OnSelectCell, and the search that
        // ran out stays out.
        grid.Sort(OneKey(2, TSortStyle::Alphabetic));
        grid.FindNext();
        QCOMPARE(recorder.found, (QList<QPoint>{{2, 5}, {-1, -1}, {-1, -1}}));
        QCOMPARE(asked, 0);
        QCOMPARE(grid.Row(), 2);
    }

    void findInSelectionOnly()
    {
        TComplexGrid grid;
        Fill(grid, findTitles, findRows);
        grid.SetRow(4);
        grid.SetCol(1);
        // With row 4 current and column 1, the selection is that row's data cells, columns 1 to 3.
        QCOMPARE(grid.Selection(), (TGridRect{1, 4, 3, 4}));
        TFindRecorder recorder(grid);
        // With the last argument true, only the selection is searched: umeå and Anna are found in
        // row 4, and Luleå in row 5 is not.
        grid.Find(QStringLiteral("umeå"), false, false, false, true);
        grid.Find(QStringLiteral("anna"), false, false, false, true);
        grid.Find(QStringLiteral("Luleå"), false, false, false, true);
        QCOMPARE(recorder.found, (QList<QPoint>{{2, 4}, {3, 4}, {-1, -1}}));
    }

    // -----------------------------------------------------------------
    // Rows and columns

    void deleteOnlyDataRow()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Datum"), QStringLiteral("Plats")}, {QStringLiteral("2004-01-01|Umeå")});
        grid.Sort(OneKey(1, TSortStyle::Date));
        QCOMPARE(grid.LastSort().Cols[0], 1);
        QSignalSpy deleted(&grid, &TComplexGrid::OnRowDeleted);

        // Deleting the only data row empties it instead, since the grid keeps at least one data
        // row. The sort record is cleared and OnRowDeleted still fires once.
        grid.DeleteRow(1);
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        for (int col = 0; col < grid.ColCount(); ++col)
            QCOMPARE(grid.Cells(col, 1), QString());
        QCOMPARE(grid.Cells(1, 0), QStringLiteral("Datum"));
        QCOMPARE(grid.LastSort(), TSortRecord());
        QCOMPARE(deleted.count(), 1);
    }

    void deleteRow()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A")}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        grid.Sort(OneKey(1, TSortStyle::Alphabetic));
        // Row 2 goes and the rows below move up, so the row numbers left are 1 and 3; the sort
        // record stays.
        grid.DeleteRow(2);
        QCOMPARE(Column(grid, 1), QStringList({"a", "c"}));
        QCOMPARE(Column(grid, 0), QStringList({"1", "3"}));
        QCOMPARE(grid.LastSort().Cols[0], 1);
    }

    void rowAndColumnErrors_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("error");

        // The grid has rows 0 to 3 and columns 0 to 2: row or column 0 is fixed, and 4 or 3 is one
        // past the end.
        QTest::newRow("delete title row") << 0 << 0 << "EInvalidRow: Can't delete before fixed rows";
        QTest::newRow("delete beyond") << 0 << 4 << "EInvalidRow: Can at most delete the last grid row";
        QTest::newRow("insert at title row") << 1 << 0 << "EInvalidRow: Can't insert before fixed rows";
        QTest::newRow("insert beyond") << 1 << 4 << "EInvalidRow: Can at most insert before the last grid row";
        QTest::newRow("clear title row") << 2 << 0 << "EInvalidRow: Can't clear fixed rows";
        QTest::newRow("delete fixed column") << 3 << 0 << "EInvalidCol: Can't delete fixed columns";
        QTest::newRow("delete column beyond") << 3 << 3 << "EInvalidCol: Can at most delete the last grid column";
        QTest::newRow("insert at fixed column") << 4 << 0 << "EInvalidCol: Can't insert before fixed columns";
        QTest::newRow("insert column beyond")
            << 4 << 3 << "EInvalidCol: Can at most insert before the last grid column";
        QTest::newRow("clear fixed column") << 5 << 0 << "EInvalidCol: Can't clear fixed columns";
        QTest::newRow("style of missing column") << 6 << 3 << "EInvalidCol: Invalid column number";
        QTest::newRow("direction of missing column") << 7 << 3 << "EInvalidCol: Invalid column number";
        QTest::newRow("alignment of missing column") << 8 << 3 << "EInvalidCol: Invalid column number";
    }

    void rowAndColumnErrors()
    {
        QFETCH(int, operation);
        QFETCH(int, index);
        QFETCH(QString, error);
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")},
             {QStringLiteral("a|1"), QStringLiteral("b|2"), QStringLiteral("c|3")});
        // The array order must match the operation numbers in the data, from 0 for DeleteRow to 8
        // for SetColAlignment.
        const std::function<void()> operations[] = {
            [&] { grid.DeleteRow(index); },       [&] { grid.InsertRow(index); },
            [&] { grid.ClearRow(index); },        [&] { grid.DeleteColumn(index); },
            [&] { grid.InsertColumn(index); },    [&] { grid.ClearColumn(index); },
            [&] { grid.SetColSortStyle(index, 1); }, [&] { grid.SetColDirection(index, true); },
            [&] { grid.SetColAlignment(index, 2); },
        };
        QCOMPARE(Raised(operations[operation]), error);
        // A refused operation leaves the data untouched.
        QCOMPARE(Column(grid, 1), QStringList({"a", "b", "c"}));
    }

    void insertRowMovesDataCells()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("a|1"), QStringLiteral("b|2")});
        QSignalSpy inserted(&grid, &TComplexGrid::OnRowInserted);
        // A blank row goes in before row 1, and every data row moves down one.
        grid.InsertRow(1);
        QCOMPARE(grid.RowCount(), 4);
        QCOMPARE(Column(grid, 1), QStringList({"", "a", "b"}));
        QCOMPARE(Column(grid, 2), QStringList({"", "1", "2"}));
        QCOMPARE(inserted.count(), 1);
    }

    void columnPropertiesMoveWithColumns()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("a|b|c")});
        grid.SetColSortStyle(2, TSortStyle::Numeric);
        grid.SetColAlignment(2, TColAlignment::Right);
        grid.SetColWidths(3, 77);
        QSignalSpy inserted(&grid, &TComplexGrid::OnColInserted);
        QSignalSpy deleted(&grid, &TComplexGrid::OnColDeleted);

        // Inserting at 2 moves B, with its cells, style and alignment, to column 3, and C's width
        // of 77 to column 4. The new column 2 gets the default style and alignment.
        grid.InsertColumn(2);
        QCOMPARE(grid.ColCount(), 5);
        QCOMPARE(grid.Cells(3, 0), QStringLiteral("B"));
        QCOMPARE(grid.Cells(3, 1), QStringLiteral("b"));
        QCOMPARE(grid.Cells(2, 1), QString());
        QCOMPARE(grid.GetColSortStyle(3), TSortStyle::Numeric);
        QCOMPARE(grid.GetColAlignment(3), TColAlignment::Right);
        QCOMPARE(grid.GetColSortStyle(2), TSortStyle::Alphabetic);
        QCOMPARE(grid.GetColAlignment(2), TColAlignment::Left);
        QCOMPARE(grid.ColWidths(4), 77);

        // Deleting the new column brings B back to column 2 with its numeric style.
        grid.DeleteColumn(2);
        QCOMPARE(grid.ColCount(), 4);
        QCOMPARE(grid.Cells(2, 0), QStringLiteral("B"));
        QCOMPARE(grid.GetColSortStyle(2), TSortStyle::Numeric);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(deleted.count(), 1);

        // The last non-fixed column is emptied, not deleted.
        grid.DeleteColumn(3);
        grid.DeleteColumn(2);
        QCOMPARE(grid.ColCount(), 2);
        // Column 1 is the last non-fixed column, so it is emptied below its title and ColCount
        // stays 2. OnColDeleted still fires, four times in all.
        grid.DeleteColumn(1);
        QCOMPARE(grid.ColCount(), 2);
        QCOMPARE(grid.Cells(1, 0), QStringLiteral("A"));
        QCOMPARE(grid.Cells(1, 1), QString());
        QCOMPARE(deleted.count(), 4);
    }

    void columnProperties()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("a|1")});
        // Beyond the grid every property reads as its default.
        QCOMPARE(grid.GetColSortStyle(9), TSortStyle::Alphabetic);
        QCOMPARE(grid.GetColDirection(9), false);
        QCOMPARE(grid.GetColAlignment(9), TColAlignment::Left);
        // Stored bytes outside the known values.
        grid.SetColSortStyle(1, 5);
        QCOMPARE(grid.GetColSortStyle(1), TSortStyle::Date);
        grid.SetColAlignment(1, 7);
        QCOMPARE(grid.GetColAlignment(1), TColAlignment::Right);
        grid.SetColAlignment(2, 2);
        QCOMPARE(grid.GetColAlignment(2), TColAlignment::Centre);

        // ResetDirections leaves the fixed column false and sets the data columns true.
        grid.ResetDirections();
        QCOMPARE(grid.GetColDirection(0), false);
        QCOMPARE(grid.GetColDirection(2), true);

        // Shrinking drops a column's properties; growing again gives defaults.
        grid.SetColCount(2);
        grid.SetColCount(3);
        QCOMPARE(grid.GetColAlignment(2), TColAlignment::Left);
        QCOMPARE(grid.GetColDirection(2), false);
        // Column 1 was kept through the shrink, so it keeps its Date style.
        QCOMPARE(grid.GetColSortStyle(1), TSortStyle::Date);
    }

    void clearing()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("a|1"), QStringLiteral("b|2")});
        grid.Sort(OneKey(1, TSortStyle::Alphabetic));
        // ClearRow empties the data cells of row 1 but leaves its fixed row number.
        grid.ClearRow(1);
        QCOMPARE(grid.Cells(1, 1), QString());
        QCOMPARE(grid.Cells(0, 1), QStringLiteral("1"));
        // ClearColumn keeps the title, and neither clear drops the sort record.
        grid.ClearColumn(2);
        QCOMPARE(Column(grid, 2), QStringList({"", ""}));
        QCOMPARE(grid.Cells(2, 0), QStringLiteral("B"));
        QCOMPARE(grid.LastSort().Cols[0], 1);
        // ClearCells empties every data cell, keeps the fixed column and forgets the sort record.
        grid.ClearCells();
        QCOMPARE(Column(grid, 1), QStringList({"", ""}));
        QCOMPARE(Column(grid, 0), QStringList({"1", "2"}));
        QCOMPARE(grid.LastSort(), TSortRecord());
    }

    void rowCountKeepsOneDataRow()
    {
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A")}, {QStringLiteral("a"), QStringLiteral("b")});
        // Asking for one row still keeps one data row below the title, so RowCount becomes 2.
        grid.SetRowCount(1);
        QCOMPARE(grid.RowCount(), 2);
        QCOMPARE(grid.FixedRows(), 1);
        QCOMPARE(grid.Cells(1, 0), QStringLiteral("A"));
    }

    void keysInsertAndDeleteRows_data()
    {
        QTest::addColumn<bool>("options");
        QTest::addColumn<int>("rowsAfterInsert");
        QTest::addColumn<int>("rowsAfterDelete");
        // With goInsertRow and goDeleteRow set, Ctrl+Insert adds a row and Ctrl+Delete takes one
        // away; without them neither key changes anything.
        QTest::newRow("with the options") << true << 4 << 3;
        QTest::newRow("without them") << false << 3 << 3;
    }

    void keysInsertAndDeleteRows()
    {
        QFETCH(bool, options);
        QFETCH(int, rowsAfterInsert);
        QFETCH(int, rowsAfterDelete);
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("A")}, {QStringLiteral("a"), QStringLiteral("b")});
        if (options)
            grid.SetOptionsComplex(TCompGridOption::goInsertRow | TCompGridOption::goDeleteRow);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Row 2 is current. After both keys, a and b remain in order, so the row removed is the
        // blank one that was inserted.
        grid.SetRow(2);
        QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(grid.RowCount(), rowsAfterInsert);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(grid.RowCount(), rowsAfterDelete);
        QCOMPARE(Column(grid, 1), QStringList({"a", "b"}));
    }

    // -----------------------------------------------------------------
    // Drawing and the current cell

    void multiLineCellsFollowTheAlignment_data()
    {
        QTest::addColumn<TColAlignment>("alignment");
        QTest::newRow("right") << TColAlignment::Right;
        QTest::newRow("left") << TColAlignment::Left;
        QTest::newRow("centre") << TColAlignment::Centre;
    }

    void multiLineCellsFollowTheAlignment()
    {
        QFETCH(TColAlignment, alignment);
        TComplexGrid grid;
        Fill(grid, {QStringLiteral("Kommentar"), QStringLiteral("Nr")},
             {QStringLiteral("WWW\r\nWWW|x"), QStringLiteral("y|z")});
        grid.SetColWidths(1, 240);
        grid.SetColAlignment(1, alignment);
        const int lineHeight = grid.fontMetrics().height();
        // Row 1 is made two lines high, plus some room.
        grid.SetRowHeights(1, 2 * lineHeight + 6);
        // Row 2 is made current, which leaves row 1 out of the current cell.
        grid.SetRow(2);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Model index (0, 0) is grid cell (1, 1), since the model leaves out the fixed row and
        // column.
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        const QImage image = grid.viewport()->grab().toImage();
        // The colour at the cell's top-left corner is taken as its background.
        const QColor background = image.pixelColor(cell.left() + 1, cell.top() + 1);
        // The inked columns of each line band.
        QList<int> minX{cell.right(), cell.right()}, maxX{cell.left(), cell.left()};
        for (int line = 0; line < 2; ++line) {
            // Each band is one line high and starts two pixels below the cell top.
            const int top = cell.top() + 2 + line * lineHeight;
            for (int y = top; y < top + lineHeight; ++y) {
                for (int x = cell.left(); x < cell.right() - 1; ++x) {
                    if (image.pixelColor(x, y) != background) {
                        minX[line] = std::min(minX[line], x);
                        maxX[line] = std::max(maxX[line], x);
                    }
                }
            }
        }
        const int width = grid.fontMetrics().horizontalAdvance(QStringLiteral("WWW"));
        for (int line = 0; line < 2; ++line) {
            QVERIFY2(maxX[line] > minX[line], "line not drawn");
            // The middle of the inked span, measured from the cell's left edge. In a 240-wide
            // cell, if WWW were 30 wide, a right-aligned line would have to centre past 210.
            const int centre = (minX[line] + maxX[line]) / 2 - cell.left();
            switch (alignment) {
            case TColAlignment::Right:
                QVERIFY(centre > cell.width() - width);
                break;
            case TColAlignment::Left:
                QVERIFY(centre < width);
                break;
            case TColAlignment::Centre:
                // A centred line must lie within 6 pixels of the cell's middle.
                QVERIFY(std::abs(centre - cell.width() / 2) < 6);
                break;
            }
        }
    }

    void refusedCellIsNotChosen()
    {
        TComplexGrid grid;
        Fill(grid, findTitles, findRows);
        QList<QPoint> asked;
        // The handler records every cell it is asked about and refuses column 3.
        connect(&grid, &TComplexGrid::OnSelectCell, &grid, [&](int col, int row, bool &canSelect) {
            asked.append(QPoint(col, row));
            canSelect = col != 3;
        });
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.SetRow(1);
        // SetRow may itself ask the handler, so the record only starts empty from here.
        asked.clear();

        const auto click = [&](int col, int row) {
            const QModelIndex index = grid.model()->index(row - grid.FixedRows(), col - grid.FixedCols());
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(index).center());
        };
        // Clicking the refused (3,4) asks once and changes nothing: the cursor and the selection
        // stay on row 1.
        click(3, 4);
        QCOMPARE(grid.Row(), 1);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.Selection().Top, 1);
        QCOMPARE(asked, QList<QPoint>{QPoint(3, 4)});
        // A click on the allowed (2,4) moves the cursor and the selection there.
        click(2, 4);
        QCOMPARE(grid.Row(), 4);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(grid.Selection().Top, 4);
    }

    // -----------------------------------------------------------------
    // Cells worked out when read

    // A waiting cell moves with its row: whatever reorders or shifts the
    // rows before the texts are read, each row reads the text of its own
    // key, and one read fills every waiting cell at once.
    void waitingCellsStayWithTheirRows_data()
    {
        using TChange = std::function<void(TComplexGrid &)>;
        QTest::addColumn<TChange>("change");
        // Whether the change itself reads the waiting texts.
        QTest::addColumn<bool>("reads");
        // Only the sort on column 3 needs the waiting texts, so only that change calls the filler.
        QTest::newRow("nothing") << TChange([](TComplexGrid &) {}) << false;
        QTest::newRow("sort by name") << TChange([](TComplexGrid &grid) { grid.Sort(OneKey(2, TSortStyle::Alphabetic)); })
                                      << false;
        QTest::newRow("sort by the waiting column")
            << TChange([](TComplexGrid &grid) { grid.Sort(OneKey(3, TSortStyle::Alphabetic, TSortDirection::Descending)); })
            << true;
        // The inserted row has no key, so its note must read as empty.
        QTest::newRow("insert row") << TChange([](TComplexGrid &grid) { grid.InsertRow(3); }) << false;
        QTest::newRow("delete row") << TChange([](TComplexGrid &grid) { grid.DeleteRow(2); }) << false;
        QTest::newRow("insert and delete a column") << TChange([](TComplexGrid &grid) {
            grid.InsertColumn(3);
            grid.DeleteColumn(3);
        }) << false;
    }

    void waitingCellsStayWithTheirRows()
    {
        QFETCH(std::function<void(TComplexGrid &)>, change);
        QFETCH(bool, reads);
        // 40 rows whose keys, 1 to 40, are shuffled over the rows.
        TWaitingGrid w(40);
        change(w.grid);
        // Before any read, there is one filler call if the change read the texts and none
        // otherwise.
        QCOMPARE(w.calls, reads ? 1 : 0);
        QStringList notes;
        for (int row = 1; row < w.grid.RowCount(); ++row) {
            const QString key = w.grid.Cells(1, row);
            // Each row's note matches its own key, and a row without a key reads as empty.
            QCOMPARE(w.grid.Cells(3, row), key.isEmpty() ? QString() : TWaitingGrid::NoteOf(key.toInt()));
            notes.append(w.grid.Cells(3, row));
        }
        // Reading every row took one filler call in all, so that call filled every waiting row.
        QCOMPARE(w.calls, 1);
        QCOMPARE(w.Waiting(), 0);
        // After the descending sort by column 3, the notes read in non-increasing text order.
        if (w.grid.LastSort().Cols[0] == 3) {
            for (int i = 1; i < notes.size(); ++i)
                QVERIFY2(notes[i - 1] >= notes[i], qPrintable(notes[i - 1] + QLatin1Char('/') + notes[i]));
        }
    }

    // The view reads the rows it paints and some around them, not the whole
    // grid; a find reads the rest, each row once.
    void theViewReadsTheRowsItShows()
    {
        const int rows = 1000;
        TWaitingGrid w(rows);
        w.grid.resize(400, 300);
        w.grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.grid));
        // A repaint makes the view read what it paints.
        w.grid.viewport()->repaint();
        QVERIFY(!w.asked.isEmpty());
        // Fewer than 300 of the 1000 rows were asked for, and the last row still waits.
        QVERIFY2(w.asked.size() < 300, qPrintable(QString::number(w.asked.size())));
        // Model row 0, column 2 is grid cell (3, 1), which has been filled already.
        QCOMPARE(w.grid.model()->index(0, 2).data().toString(), TWaitingGrid::NoteOf(w.grid.Cells(1, 1).toInt()));
        QVERIFY(w.grid.CellPending(3, rows));

        // Making row 1000 current and repainting reads the rows at the end, yet other rows still
        // wait.
        w.grid.SetRow(rows);
        w.grid.viewport()->repaint();
        QCOMPARE(w.grid.model()->index(rows - 1, 2).data().toString(), TWaitingGrid::NoteOf(w.grid.Cells(1, rows).toInt()));
        QVERIFY(w.Waiting() > 0);

        TFindRecorder recorder(w.grid);
        // The key of row 500 is 545 (500 * 7919 mod 1001). No other key up to 1000 gives a note
        // containing "Not 545", so the case-matching find stops at that row.
        const QString key = w.grid.Cells(1, rows / 2);
        w.grid.Find(TWaitingGrid::NoteOf(key.toInt()), false, true, false, false);
        QCOMPARE(recorder.found, QList<QPoint>{QPoint(3, rows / 2)});
        QCOMPARE(w.Waiting(), 0);
        QList<int> asked = w.asked;
        // The find filled every row still waiting and asked for each row only once: the sorted log
        // has no repeat and exactly 1000 entries.
        std::sort(asked.begin(), asked.end());
        QCOMPARE(std::adjacent_find(asked.begin(), asked.end()), asked.end());
        QCOMPARE(asked.size(), rows);
    }

    // A filler that fails leaves the cells waiting for the next read: a read
    // through Cells passes the error on, the view shows the cell empty. A
    // cell the filler leaves without a text reads as empty, and is not asked
    // for again.
    void failedAndSkippedCells()
    {
        TWaitingGrid w(5);
        // With the filler throwing, a read through Cells passes on its EComplexGrid, the model
        // shows an empty text, and all five notes still wait.
        w.failing = true;
        QCOMPARE(Raised([&] { w.grid.Cells(3, 2); }), QStringLiteral("EComplexGrid: Läsfel"));
        QCOMPARE(w.grid.model()->index(1, 2).data().toString(), QString());
        QCOMPARE(w.Waiting(), 5);

        w.failing = false;
        // Row 4's key, which is 2 in a five-row grid, is skipped.
        w.skipped = {w.grid.Cells(1, 4).toInt()};
        // The log of the failed calls is dropped, so only the next read is checked.
        w.asked.clear();
        // Row 2's key is 4, so it reads as Not 4, and that single call asks for all five rows.
        QCOMPARE(w.grid.Cells(3, 2), TWaitingGrid::NoteOf(w.grid.Cells(1, 2).toInt()));
        // The skipped cell reads as empty and is not asked for again, so the log still holds each
        // row once.
        QCOMPARE(w.grid.Cells(3, 4), QString());
        QCOMPARE(w.Waiting(), 0);
        QCOMPARE(w.asked, (QList<int>{1, 2, 3, 4, 5}));
    }

    // Whatever the texts, a sort puts the rows in the order a stable sort by
    // the text comparison gives: texts repeated, equal but for case or
    // blanks, empty, numbers with units, dates among other texts.
    void sortFollowsTheTextComparison_data()
    {
        QTest::addColumn<TSortStyle>("style");
        QTest::addColumn<TSortDirection>("direction");
        QTest::addColumn<bool>("caseSensitive");
        QTest::newRow("alphabetic") << TSortStyle::Alphabetic << TSortDirection::Ascending << false;
        QTest::newRow("alphabetic, descending") << TSortStyle::Alphabetic << TSortDirection::Descending << false;
        QTest::newRow("alphabetic, case sensitive") << TSortStyle::Alphabetic << TSortDirection::Ascending << true;
        QTest::newRow("numeric") << TSortStyle::Numeric << TSortDirection::Ascending << false;
        QTest::newRow("numeric, descending") << TSortStyle::Numeric << TSortDirection::Descending << false;
        QTest::newRow("date") << TSortStyle::Date << TSortDirection::Ascending << false;
        QTest::newRow("date, descending") << TSortStyle::Date << TSortDirection::Descending << true;
    }

    void sortFollowsTheTextComparison()
    {
        QFETCH(TSortStyle, style);
        QFETCH(TSortDirection, direction);
        QFETCH(bool, caseSensitive);
        const QStringList pool{QStringLiteral("Göteborg"),   QStringLiteral("göteborg"),   QStringLiteral("Åre"),
                               QStringLiteral("Åre "),       QString(),                    QStringLiteral(" "),
                               QStringLiteral("Slottsskogen"), QStringLiteral("10 km"),    QStringLiteral("9.5 km"),
                               QStringLiteral("12"),         QStringLiteral("."),          QStringLiteral("x"),
                               QStringLiteral("2004-03-01"), QStringLiteral("2003-12-31"), QStringLiteral("2004-3-1"),
                               QStringLiteral("1999-02-30")};
        // A fixed seed gives the same 2000 rows on every run.
        QRandomGenerator random(4711);
        const int rows = 2000;
        TComplexGrid grid;
        grid.BeginUpdate();
        grid.SetColCount(3);
        grid.SetRowCount(rows + 1);
        QStringList texts;
        for (int row = 1; row <= rows; ++row) {
            texts.append(pool.at(int(random.bounded(pool.size()))));
            grid.SetCells(1, row, texts.last());
            // Column 2 holds each row's original number, which shows where the row went.
            grid.SetCells(2, row, QString::number(row));
        }
        grid.EndUpdate();

        // The reference order is the original row numbers, stably sorted by CompareTexts on their
        // texts. The grid sort must reproduce it exactly, ties included.
        QList<int> expected(rows);
        std::iota(expected.begin(), expected.end(), 1);
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            return TSorting::CompareTexts(texts.at(x - 1), texts.at(y - 1), style, direction, caseSensitive) < 0;
        });
        TSortRecord record = OneKey(1, style, direction);
        // The case flag is set per key, and only the first key's flag is set.
        record.CaseSensitive[0] = caseSensitive;
        grid.Sort(record);
        QList<int> sorted;
        for (const QString &nr : Column(grid, 2))
            sorted.append(nr.toInt());
        QCOMPARE(sorted, expected);
    }

    void fillAndSortMany()
    {
        // A grid of a few thousand rows sorts by three keys and keeps every
        // row whole.
        TComplexGrid grid;
        const int rows = 3000;
        grid.BeginUpdate();
        grid.SetColCount(4);
        grid.SetRowCount(rows + 1);
        // With no fixed column, column 0, the row number, is itself the third key.
        grid.SetFixedCols(0);
        for (int row = 1; row <= rows; ++row) {
            grid.SetCells(0, row, QString::number(row));
            // Row 1 gives 19 km (7919 mod 50) and the date 2004-2-2. Months and days may have one
            // digit, and every date is valid because the days stop at 28.
            grid.SetCells(1, row, QStringLiteral("%1 km").arg((row * 7919) % 50));
            grid.SetCells(2, row, QStringLiteral("2004-%1-%2").arg(row % 12 + 1).arg(row % 28 + 1));
            // Column 3 is three times the row number, so a row that stayed whole still pairs it
            // with its column 0.
            grid.SetCells(3, row, QString::number(row * 3));
        }
        grid.EndUpdate();
        TSortRecord record;
        record.Cols = {1, 2, 0};
        record.Styles = {TSortStyle::Numeric, TSortStyle::Date, TSortStyle::Numeric};
        record.Directions = {TSortDirection::Ascending, TSortDirection::Descending, TSortDirection::Ascending};
        grid.Sort(record);
        for (int row = 1; row <= rows; ++row)
            QCOMPARE(grid.Cells(3, row).toInt(), grid.Cells(0, row).toInt() * 3);
        // Each neighbouring pair must compare strictly less on the three keys in turn; column 0 is
        // unique, so no pair can tie.
        for (int row = 2; row <= rows; ++row) {
            int c = TSorting::CompareTexts(grid.Cells(1, row - 1), grid.Cells(1, row), TSortStyle::Numeric,
                                           TSortDirection::Ascending, false);
            if (c == 0)
                c = TSorting::CompareTexts(grid.Cells(2, row - 1), grid.Cells(2, row), TSortStyle::Date,
                                           TSortDirection::Descending, false);
            if (c == 0)
                c = TSorting::CompareTexts(grid.Cells(0, row - 1), grid.Cells(0, row), TSortStyle::Numeric,
                                           TSortDirection::Ascending, false);
            QVERIFY2(c < 0, qPrintable(QStringLiteral("rows %1 and %2").arg(row - 1).arg(row)));
        }
    }
};

QTEST_MAIN(tst_CompGrid)
#include "tst_CompGrid.moc"
