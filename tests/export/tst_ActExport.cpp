// The export of the found activities to text and HTML on a real diary: the
// columns and cells of every activity type, the completion of the listed
// activities in a few queries, the progress, the escapes and separators,
// and the code page of the file.

#include "export/ExportDiary.h"

#include "export/ActExport.h"
#include "export/HtmlExport.h"
#include "export/TextExport.h"
#include "foundation/CorvaleExceptions.h"
#include "support/FileSizeLimit.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// The tab text is the separator of index 0, the text exporter's default: errors() finds it still
// set after refused indexes, and the file written through the app's Export is split on it.
const QString tab = QStringLiteral("\t");

// Gives an exporter the four registers it needs and a fixed title. errors() shows ExportToFile
// refusing with "Export 01" to "Export 04" until activities, exercises, programs and pulses are
// all set, so every exporter here goes through this first. The title returns as the first intro
// line of each file.
void attach(TActExport &exporter, TCorvaleApp &app)
{
    exporter.SetActivities(&app.GetActivities());
    exporter.SetExercises(&app.GetExercises());
    exporter.SetPrograms(&app.GetExercisePrograms());
    exporter.SetPulses(&app.GetPulses());
    exporter.SetTitle(QStringLiteral("Exporterat ifrån Ternvall 2.3.0"));
}

// The file's lines without their CR LF; the text is Latin-1 wherever the
// tests look.
QStringList fileLines(const QByteArray &bytes)
{
    // The split is on CR LF only, so a lone LF inside a cell stays within its line. Since the file
    // ends in CR LF, the split leaves one empty piece at the end: "a\r\nb\r\n" gives "a", "b", ""
    // and then "a", "b" once the empty piece is removed.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The text file's header and rows, cut into cells.
struct TTextExportFile
{
    // The first three lines: the title, the export date and an empty line.
    QStringList intro;
    // The fourth line cut at the separator; empty when the file has no fourth line.
    QStringList header;
    // Each line from the fifth on, cut at the separator.
    QList<QStringList> rows;

    // The separator is the text the exporter used, not its index, so the file is cut the way it
    // was joined.
    TTextExportFile(const QByteArray &bytes, const QString &separator)
    {
        const QStringList lines = fileLines(bytes);
        // mid() returns fewer than three lines when the file is shorter, without failing.
        intro = lines.mid(0, 3);
        if (lines.size() > 3)
            header = lines.at(3).split(separator);
        // The cut ignores quoting, so a quoted cell holding the separator falls into several
        // pieces. For that reason the tests that count cells per row use Replace or texts without
        // the separator.
        for (qsizetype i = 4; i < lines.size(); ++i)
            rows.append(lines.at(i).split(separator));
    }

    // -1 when the caption is absent; the tests use this to prove that a section was left out.
    int Column(const QString &title, int from = 0) const { return int(header.indexOf(title, from)); }
    // The row whose date cell is the date.
    QStringList Row(const QString &date) const
    {
        // The first row with that date is returned; with no such row the empty list makes value()
        // give empty strings.
        for (const QStringList &row : rows)
            if (row.value(0) == date)
                return row;
        return {};
    }
};

int countOf(const QString &text, const QString &piece)
{
    // QString::count counts pieces that do not overlap; here it counts <th> and <td> on one line
    // of the page.
    return int(text.count(piece));
}
} // namespace

// Each slot runs on a diary of its own built by TExportDiary; only the output folder lives as long
// as the test object.
class tst_ActExport : public QObject
{
    Q_OBJECT

private:
    // The folder and its files are removed along with the object. Tests reuse names such as
    // "out.txt", so each export overwrites the last one.
    QTemporaryDir m_dir;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a text export to out.txt with the given separator index and Replace setting, and
    // reads it back. columns, when given, receives ColumnCount so that callers can compare it with
    // the cells actually written.
    TTextExportFile ExportText(TCorvaleApp &app, int separator = 0, bool replace = false, const QString &with = QString(),
                               int *columns = nullptr)
    {
        TTextExport exporter;
        attach(exporter, app);
        exporter.SetSeparator(separator);
        exporter.SetReplace(replace, with);
        exporter.ExportToFile(Path(QStringLiteral("out.txt")));
        // ColumnCount is read after the export, since it depends on which activities the export
        // met.
        if (columns)
            *columns = exporter.ColumnCount();
        // The file is cut with exporter.Separator(), the text of the chosen index, so the parser
        // follows whatever the exporter used.
        return TTextExportFile(TExportDiary::ReadFile(Path(QStringLiteral("out.txt"))), exporter.Separator());
    }

private slots:
    // The export completes the listed activities with one query per table;
    // the file is byte for byte the one written after loading every
    // activity on its own, and the activities stay complete.
    void bulkLoadGivesTheFullLoad()
    {
        // TExportDiary is the diary the test builds and searches; App() is its application object.
        TExportDiary d;
        d.AddEveryType();
        const QList<int> numbers = d.SearchAll();
        // AddEveryType gives twelve activities, the same twelve rows the page test takes.
        QCOMPARE(numbers.size(), 12);
        // Each format is written twice, once on the bulk path and once after loading each activity
        // on its own, and the two files are compared.
        for (const QString &format : {QStringLiteral("text"), QStringLiteral("html")}) {
            auto exportFile = [&](const QString &name) {
                // The text variant uses separator 1, the semicolon, with "_" replacing it, so that
                // cells can be compared without quoting.
                std::unique_ptr<TActExport> exporter;
                if (format == QLatin1String("html")) {
                    exporter = std::make_unique<THtmlExport>();
                } else {
                    auto text = std::make_unique<TTextExport>();
                    text->SetSeparator(1);
                    text->SetReplace(true, QStringLiteral("_"));
                    exporter = std::move(text);
                }
                attach(*exporter, d.App());
                exporter->ExportToFile(Path(name));
                return TExportDiary::ReadFile(Path(name));
            };
            // The search is run again so that each format's bulk export starts from the activities
            // the search lists.
            d.SearchAll();
            const QByteArray bulk = exportFile(QStringLiteral("bulk"));
            // After the bulk export each loaded activity reports Stored.
            for (int i = 0; i < d.App().GetLoadedCount(); ++i)
                QCOMPARE(d.App().GetLoadedActivity(i)->GetState(), TActivity::TState::Stored);
            // The session comment as stored, not the list's one-line form.
            const TActivity *ski = nullptr;
            // When several activities match, the last one found is kept.
            for (int i = 0; i < d.App().GetLoadedCount(); ++i)
                if (d.App().GetLoadedActivity(i)->GetActivityCode() == QLatin1String("SKI"))
                    ski = d.App().GetLoadedActivity(i);
            QVERIFY(ski);
            // The stored comment keeps its CR LF. comments() shows the text cell turning each of
            // the two characters into a blank: "Kallt  men fint".
            QCOMPARE(ski->GetSessionComment(), QStringLiteral("Kallt\r\nmen fint"));

            const QList<int> again = d.SearchAll();
            // Each activity is loaded on its own, giving the file that the bulk export must equal.
            for (const int nr : again)
                d.App().LoadActivityDetails(nr);
            const QByteArray single = exportFile(QStringLiteral("single"));
            // Without this check, two empty files would pass the comparison.
            QVERIFY(!bulk.isEmpty());
            QCOMPARE(bulk, single);
        }
    }

    // Every line has one cell under every header, whatever mix of types is
    // exported; the sections of types that are absent are left out.
    void columnCountOfMixedExports_data()
    {
        QTest::addColumn<QString>("mix");
        // For -1 no count is given; only the rule that header, rows and ColumnCount agree is
        // checked.
        QTest::addColumn<int>("expected"); // -1: only the rule
        // With no activity only the common columns remain, 16 in all.
        QTest::newRow("empty") << "empty" << 16;
        // 3+1+1+(2+4*3)+13 = 32. The 4*3 is four lap columns for each of the three marks of run B,
        // the run with the most marks; run A's row has 12 empty cells there.
        QTest::newRow("runs, the longest with 3 marks") << "runs" << 3 + 1 + 1 + (2 + 4 * 3) + 13;
        // 3+1+1+2+10+13 = 30: the run's two columns and ten columns of the measurement, each empty
        // in the other type's row.
        QTest::newRow("run and measurement") << "measure" << 3 + 1 + 1 + 2 + 10 + 13;
        QTest::newRow("every type") << "all" << -1;
    }
    void columnCountOfMixedExports()
    {
        QFETCH(QString, mix);
        QFETCH(int, expected);
        TExportDiary d;
        if (mix == QLatin1String("runs")) {
            d.Run(QStringLiteral("2024-01-01"), QStringLiteral("A"));
            d.Run(QStringLiteral("2024-01-02"), QStringLiteral("B"),
                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")},
                  {QStringLiteral("5.00"), QStringLiteral("10.00"), QStringLiteral("15.00")});
        } else if (mix == QLatin1String("measure")) {
            d.Run(QStringLiteral("2024-01-01"), QStringLiteral("A"));
            auto &m = d.New<TCardioMeasure>("CAM", QStringLiteral("2024-01-02"));
            m.SetMeasure(QStringLiteral("50"));
            d.Save();
        } else if (mix == QLatin1String("all")) {
            d.AddEveryType();
        }
        const int n = int(d.SearchAll().size());
        int columns = 0;
        // Semicolon with Replace, so no cell holds the separator and each row splits exactly.
        const TTextExportFile file = ExportText(d.App(), 1, true, QStringLiteral("_"), &columns);
        if (expected >= 0)
            QCOMPARE(columns, expected);
        // Header and rows both match ColumnCount for every mix, including "all", where no count is
        // given.
        QCOMPARE(int(file.header.size()), columns);
        QCOMPARE(int(file.rows.size()), n);
        for (const QStringList &row : file.rows)
            QCOMPARE(int(row.size()), columns);
        if (mix == QLatin1String("runs")) {
            // The run without marks: 12 empty lap cells after its km time.
            const QStringList row = file.Row(QStringLiteral("2024-01-01"));
            // The caption of the first lap distance; the run without marks must leave the 12 lap
            // cells after it empty.
            const int first = file.Column(QStringLiteral("Mellantidsdistans 1 (km)"));
            QVERIFY(first > 0);
            QCOMPARE(row.mid(first, 12), QStringList(12, QString()));
            // A run-only export has no measurement, program or performance section.
            QCOMPARE(file.Column(QStringLiteral("Konditionsvärde")), -1);
            QCOMPARE(file.Column(QStringLiteral("Program")), -1);
            QCOMPARE(file.Column(QStringLiteral("Prestation")), -1);
            // The lap distances of all marks stand together before the lap times: 1.00, 2.00 and
            // 3.00 km, then the first mark's time 5.00. Distances are written with two decimals.
            QCOMPARE(file.Row(QStringLiteral("2024-01-02")).mid(first, 4),
                     (QStringList{QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("3.00"), QStringLiteral("5.00")}));
        }
        if (mix == QLatin1String("measure")) {
            const int measure = file.Column(QStringLiteral("Konditionsvärde"));
            QCOMPARE(file.Row(QStringLiteral("2024-01-01")).mid(measure, 10), QStringList(10, QString()));
            // The measurement "50" is written with one decimal as "50.0".
            QCOMPARE(file.Row(QStringLiteral("2024-01-02")).value(measure), QStringLiteral("50.0"));
            const int speed = file.Column(QStringLiteral("Hastighet (km/tim)"));
            // The measurement's row leaves the run's two columns starting at the speed empty.
            QCOMPARE(file.Row(QStringLiteral("2024-01-02")).mid(speed, 2), QStringList(2, QString()));
        }
        if (mix == QLatin1String("empty")) {
            // Even the empty export has its date, activity and place captions first.
            QCOMPARE(file.header.mid(0, 3), (QStringList{QStringLiteral("Datum"), QStringLiteral("Aktivitet"), QStringLiteral("Plats")}));
            // The two comments under captions of their own.
            QCOMPARE(file.header.mid(file.header.size() - 2),
                     (QStringList{QStringLiteral("Allmän kommentar"), QStringLiteral("Aktivitetskommentar")}));
        }
        // The intro: the title, today's date and an empty line.
        QCOMPARE(file.intro, (QStringList{QStringLiteral("Exporterat ifrån Ternvall 2.3.0"),
                                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QString()}));
    }

    // Two steps per activity while analysing, one for the intro, one after
    // the header and one per row.
    void progressSteps_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("html");
        // With no activity only the intro step and the header step remain: 3*0+2 = 2.
        QTest::newRow("empty text") << false << false;
        QTest::newRow("every type, text") << true << false;
        QTest::newRow("every type, html") << true << true;
    }
    void progressSteps()
    {
        QFETCH(bool, filled);
        QFETCH(bool, html);
        TExportDiary d;
        if (filled)
            d.AddEveryType();
        const int n = int(d.SearchAll().size());
        int steps = 0;
        // Either exporter is held through the base type; the step count does not depend on the
        // format.
        std::unique_ptr<TActExport> exporter = html ? std::unique_ptr<TActExport>(std::make_unique<THtmlExport>())
                                                    : std::unique_ptr<TActExport>(std::make_unique<TTextExport>());
        attach(*exporter, d.App());
        // The callback is invoked once per progress step, and the lambda counts the calls.
        exporter->ExportToFile(Path(QStringLiteral("steps")), [&] { ++steps; });
        // Two analysis steps and one row step per activity, plus the intro and header steps: for
        // 12 activities, 3*12+2 = 38.
        QCOMPARE(steps, 3 * n + 2);
    }

    // The page: every text of the diary escaped, titles included, plain
    // cells styled once by the page's style sheet (no wrapping, empty cells
    // drawn), and one cell per column in every row.
    void htmlEscapesAndEmptyCells()
    {
        TExportDiary d;
        d.AddEveryType();
        d.SearchAll();
        THtmlExport exporter;
        attach(exporter, d.App());
        // A title with <, > and & checks that the title is escaped like any other text.
        exporter.SetTitle(QStringLiteral("Mina <pass> & mer"));
        exporter.ExportToFile(Path(QStringLiteral("out.html")));
        const QStringList lines = fileLines(TExportDiary::ReadFile(Path(QStringLiteral("out.html"))));
        QCOMPARE(lines.value(0), QStringLiteral("<html>"));
        QCOMPARE(lines.value(11), QStringLiteral("Mina &lt;pass&gt; &amp; mer<br/>"));
        // The table's cols attribute equals ColumnCount.
        QCOMPARE(lines.value(14), QStringLiteral("<table border=1 cols=%1>").arg(exporter.ColumnCount()));
        const QString header = lines.value(15);
        QVERIFY(header.startsWith(QStringLiteral("<thead><tr><th>Datum</th><th>Aktivitet")));
        QCOMPARE(countOf(header, QStringLiteral("<th>")), exporter.ColumnCount());
        // The page has no separator, so the semicolon of the extra exercise's name stays, while <
        // and > are escaped.
        QVERIFY(header.contains(QStringLiteral("<th>Chins;&lt;brett&gt;</th>")));
        QVERIFY(header.contains(QStringLiteral("<th>Dips &amp; co</th>")));
        // In the page, a caption breaks with <br/> before its unit.
        QVERIFY(header.contains(QStringLiteral("<th>Distans<br/> (km)</th>")));
        // Twelve rows, one per activity of AddEveryType.
        const QStringList rows = lines.mid(16, 12);
        for (const QString &row : rows) {
            QVERIFY(row.startsWith(QStringLiteral("<tr><td>")));
            QVERIFY(row.endsWith(QStringLiteral("</td></tr>")));
            QCOMPARE(countOf(row, QStringLiteral("<td>")), exporter.ColumnCount());
        }
        const QString all = rows.join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("<td>Skog;park, &lt;Å&gt;</td>")));
        QVERIFY(all.contains(QStringLiteral("<td>Yoga, \"lugn\" &amp; &lt;stretch&gt;</td>")));
        QVERIFY(all.contains(QStringLiteral("<td>Överkropp &lt;A&gt;</td>")));
        QVERIFY(all.contains(QStringLiteral("<td>IBK &lt;Ö&gt; - AIK: 5-3</td>")));
        QVERIFY(all.contains(QStringLiteral("<td>Spår: dåliga &amp; isiga</td>")));
        // Empty cells are written as bare <td></td>, and the style sheet's empty-cells rule draws
        // them.
        QVERIFY(all.contains(QStringLiteral("<td></td>")));
        QVERIFY(!all.contains(QStringLiteral("nowrap")));
        QCOMPARE(lines.value(6), QStringLiteral("table { empty-cells: show } td, th { white-space: nowrap }"));
        // An unescaped text of the diary must not appear anywhere in the rows.
        QVERIFY(!all.contains(QStringLiteral("<Å>")));
        QCOMPARE(lines.mid(28), (QStringList{QStringLiteral("</table>"), QStringLiteral("</body>"), QStringLiteral("</html>")}));
    }

    // With Replace, a separator inside any text of the diary (a place, an
    // exercise name in the header) becomes the replace text; without it,
    // the text is written as it is.
    void separatorInTexts_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("extra");
        // With the semicolon (1) replaced by "_", "Skog;park, <Å>" becomes "Skog_park, <Å>", and
        // the header caption "Chins;<brett>" becomes "Chins_<brett>".
        QTest::newRow("semicolon by _") << 1 << true << "_" << "Skog_park, <Å>" << "Chins_<brett>";
        // With the comma (3), only the comma of the place is replaced; the semicolons stay.
        QTest::newRow("comma by _") << 3 << true << "_" << "Skog;park_ <Å>" << "Chins;<brett>";
        // The colon (2) with an empty replacement removes colons: the place has none and stays as
        // it is, and "AIK: 5-3" becomes "AIK 5-3".
        QTest::newRow("colon removed") << 2 << true << "" << "Skog;park, <Å>" << "Chins;<brett>";
        // The tab (0) replaced by a blank turns the floorball match's place "Arena\t1" into "Arena
        // 1".
        QTest::newRow("tab by blank") << 0 << true << " " << "Skog;park, <Å>" << "Chins;<brett>";
    }
    void separatorInTexts()
    {
        QFETCH(int, separator);
        QFETCH(bool, replace);
        QFETCH(QString, with);
        QFETCH(QString, place);
        QFETCH(QString, extra);
        TExportDiary d;
        d.AddEveryType();
        d.SearchAll();
        int columns = 0;
        const TTextExportFile file = ExportText(d.App(), separator, replace, with, &columns);
        QCOMPARE(int(file.header.size()), columns);
        for (const QStringList &row : file.rows)
            QCOMPARE(int(row.size()), columns);
        // Cell 2 is the place, after the date and the activity.
        QCOMPARE(file.Row(QStringLiteral("2024-03-01")).value(2), place);
        // On failure the whole header is printed, joined by "|".
        QVERIFY2(file.Column(extra) > 0, qPrintable(file.header.join(QLatin1Char('|'))));
        // The game's text "IBK <Ö> - AIK: 5-3" holds a colon, the place of
        // the floorball match a tab.
        const QStringList game = file.Row(QStringLiteral("2024-03-04"));
        QCOMPARE(game.value(file.Column(QStringLiteral("Match"))),
                 separator == 2 ? QStringLiteral("IBK <Ö> - AIK 5-3") : QStringLiteral("IBK <Ö> - AIK: 5-3"));
        QCOMPARE(game.value(2), separator == 0 ? QStringLiteral("Arena 1") : QStringLiteral("Arena\t1"));
    }

    // A cell that holds the separator, a double quote or a line break is
    // written in double quotes, its own double quotes doubled; every other
    // cell is written byte for byte as it is.
    void quotedCells_data()
    {
        QTest::addColumn<int>("separator");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("line");
        // Without Replace, the place holding the semicolon is quoted. The distance "10" follows as
        // "10.00", then the duration "50.30".
        QTest::newRow("separator in a place") << 1 << false << "Skog;park" << "Lugnt"
                                              << ";\"Skog;park\";10.00;50.30;";
        // A comma or colon is no separator here, so the cell stays bare.
        QTest::newRow("other separators stay bare") << 1 << false << "Skog,park: norr" << "Lugnt"
                                                    << ";Skog,park: norr;10.00;50.30;";
        // Once Replace has removed the separator, the cell needs no quotes.
        QTest::newRow("replaced separator needs no quotes") << 1 << true << "Skog;park" << "Lugnt"
                                                            << ";Skog_park;10.00;50.30;";
        QTest::newRow("tab in a place") << 0 << false << "Arena\t1" << "Lugnt" << "\t\"Arena\t1\"\t10.00\t50.30\t";
        // Replace touches only the separator (comma), not quotes. The comment begins with a quote,
        // so it is quoted and its own quotes are doubled: "\"Tungt\" idag" is written as
        // """Tungt"" idag".
        QTest::newRow("comment starting with a quote") << 3 << true << "Slingan" << "\"Tungt\" idag"
                                                       << "\"\"\"Tungt\"\" idag\"";
        // The quote inside the place alone is enough to quote the cell; each quote is doubled.
        QTest::newRow("quote inside a place") << 2 << false << "Bron \"Väst\"" << "Lugnt"
                                              << ":\"Bron \"\"Väst\"\"\":10.00:50.30:";
        // Once the colon is the separator, the comment "Tid: bra" must be quoted.
        QTest::newRow("colon as separator quotes the comment") << 2 << false << "Slingan" << "Tid: bra" << ":\"Tid: bra\":";
    }
    void quotedCells()
    {
        QFETCH(int, separator);
        QFETCH(bool, replace);
        QFETCH(QString, place);
        QFETCH(QString, comment);
        QFETCH(QString, line);
        TExportDiary d;
        auto &run = d.New<TTimeDistanceActivity>("RUN", QStringLiteral("2024-03-01"), place, comment);
        run.SetDuration(QStringLiteral("50.30"));
        run.SetDistance(QStringLiteral("10"));
        const QStringList none;
        // Two empty lists give the run no lap marks.
        run.SetLaps(&none, &none);
        d.Save();
        d.SearchAll();
        TTextExport exporter;
        attach(exporter, d.App());
        exporter.SetSeparator(separator);
        exporter.SetReplace(replace, QStringLiteral("_"));
        exporter.ExportToFile(Path(QStringLiteral("quoted.txt")));
        // The lines are not trimmed, so the empty piece after the final CR LF counts.
        const QStringList lines = QString::fromLatin1(TExportDiary::ReadFile(Path(QStringLiteral("quoted.txt")))).split(QStringLiteral("\r\n"));
        // Six pieces: three intro lines, the header, the one row and the empty piece at the end.
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines.at(4).contains(line), qPrintable(lines.at(4) + QStringLiteral(" | ") + line));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("2024-03-01")));
    }

    // Program exercises, free held, extra exercises and pulse intervals
    // get columns in the order they are first met, and only when an
    // exported activity holds a value for them.
    void columnsInFirstMetOrder()
    {
        TExportDiary d;
        // AddPulse returns the interval's id; the low interval is added first but met second.
        const qint32 low = d.AddPulse(60, 120);
        const qint32 high = d.AddPulse(150, 180);
        const qint32 program =
            d.AddProgram(QStringLiteral("Ben"), {QStringLiteral("Knäböj"), QStringLiteral("Marklyft"), QStringLiteral("Utfall")});
        // The first run meets the high interval first, so its column comes before the low one.
        d.Run(QStringLiteral("2024-01-01"), QStringLiteral("A"), {}, {}, {high}, {30});
        d.Run(QStringLiteral("2024-01-02"), QStringLiteral("B"), {}, {}, {low, high}, {50, 20});
        // Program slot 1 is "Marklyft", the program's second exercise, so its column is created
        // before that of "Knäböj" in slot 0 of the next workout. Slot 17 carries the extra
        // exercise "Plankan" by name.
        d.Workout(QStringLiteral("2024-01-03"),
                  {{1, {QString(), QStringLiteral("5x5"), QStringLiteral("120")}},
                   {17, {QStringLiteral("Plankan"), QStringLiteral("3x1"), QString()}}},
                  QString::number(program));
        d.Workout(QStringLiteral("2024-01-04"),
                  {{0, {QString(), QStringLiteral("5x5"), QStringLiteral("100")}},
                   {15, {QStringLiteral("Armhävning"), QStringLiteral("3x20"), QString()}},
                   {16, {QStringLiteral("Plankan"), QStringLiteral("2x1"), QString()}}},
                  QString::number(program));
        // A free workout after the program ones still gets its slot.
        d.Workout(QStringLiteral("2024-01-05"), {{4, {QString(), QStringLiteral("3x10"), QStringLiteral("30")}}});
        d.SearchAll();
        int columns = 0;
        const TTextExportFile file = ExportText(d.App(), 0, false, QString(), &columns);
        const QStringList &h = file.header;
        const int pulseHigh = int(h.indexOf(QStringLiteral("Pulsintervall 150-180 (puls)")));
        // The caption pads the lower bound to the width of "150": " 60" yields two blanks after
        // "Pulsintervall".
        const int pulseLow = int(h.indexOf(QStringLiteral("Pulsintervall  60-120 (puls)")));
        QVERIFY(pulseHigh > 0);
        QCOMPARE(pulseLow, pulseHigh + 1);
        const int marklyft = file.Column(QStringLiteral("Marklyft"));
        QVERIFY(marklyft > file.Column(QStringLiteral("Program")));
        // Each exercise takes two columns, sets and weight, so "Knäböj" stands two after
        // "Marklyft".
        QCOMPARE(file.Column(QStringLiteral("Knäböj")), marklyft + 2);
        // "Utfall" is in the program but no workout gives it a value, so it gets no column.
        QCOMPARE(file.Column(QStringLiteral("Utfall")), -1);
        // The caption of the basic exercise in slot 4, used by the free workout.
        const int free = file.Column(TWorkout::BasicExerciseNames().at(4));
        QVERIFY(free > marklyft);
        QCOMPARE(file.Column(QStringLiteral("Plankan")), free + 2);
        // "Plankan" was met on 01-03 and "Armhävning" on 01-04, so their columns follow in that
        // order.
        QCOMPARE(file.Column(QStringLiteral("Armhävning")), free + 4);
        // High interval first: 20 minutes there, 50 in the low one, for the run that met both.
        QCOMPARE(file.Row(QStringLiteral("2024-01-02")).mid(pulseHigh, 2), (QStringList{QStringLiteral("20"), QStringLiteral("50")}));
        QCOMPARE(file.Row(QStringLiteral("2024-01-01")).mid(pulseHigh, 2), (QStringList{QStringLiteral("30"), QString()}));
        const QStringList second = file.Row(QStringLiteral("2024-01-04"));
        QCOMPARE(second.value(file.Column(QStringLiteral("Program"))), QStringLiteral("Ben"));
        // Knäböj's sets, then its weight "100" written as "100.0"; the Marklyft cells of this
        // workout stay empty.
        QCOMPARE(second.mid(marklyft, 4), (QStringList{QString(), QString(), QStringLiteral("5x5"), QStringLiteral("100.0")}));
        QCOMPARE(second.mid(free, 6), (QStringList{QString(), QString(), QStringLiteral("2x1"), QString(), QStringLiteral("3x20"),
                                                   QString()}));
        QCOMPARE(file.Row(QStringLiteral("2024-01-05")).mid(free, 2), (QStringList{QStringLiteral("3x10"), QStringLiteral("30.0")}));
        for (const QStringList &row : file.rows)
            QCOMPARE(int(row.size()), columns);
    }

    // The column of an extra exercise is made from names that differ only
    // in case, and every workout's values stand in it.
    void extraExercisesOfDifferentCase()
    {
        TExportDiary d;
        d.Workout(QStringLiteral("2024-01-01"), {{15, {QStringLiteral("Chins"), QStringLiteral("3x8"), QString()}}});
        d.Workout(QStringLiteral("2024-01-02"), {{17, {QStringLiteral("chins"), QStringLiteral("3x10"), QStringLiteral("5")}}});
        d.SearchAll();
        const TTextExportFile file = ExportText(d.App());
        // "Chins" and "chins" share one column whose caption is the spelling met first.
        QCOMPARE(file.header.filter(QStringLiteral("chins"), Qt::CaseInsensitive), QStringList{QStringLiteral("Chins")});
        const int chins = file.Column(QStringLiteral("Chins"));
        QCOMPARE(file.Row(QStringLiteral("2024-01-01")).mid(chins, 2), (QStringList{QStringLiteral("3x8"), QString()}));
        // The second workout's values go into that column; the weight "5" is written as "5.0".
        QCOMPARE(file.Row(QStringLiteral("2024-01-02")).mid(chins, 2), (QStringList{QStringLiteral("3x10"), QStringLiteral("5.0")}));
    }

    // The comments: line breaks become blanks; the user's words are kept,
    // "Default" included, and a type without a comment of its own has an
    // empty cell rather than the program's placeholder.
    void comments()
    {
        TExportDiary d;
        d.AddEveryType();
        auto &run = d.New<TTimeDistanceActivity>("RUN", QStringLiteral("2024-04-01"));
        run.SetDuration(QStringLiteral("30"));
        run.SetDistance(QStringLiteral("5"));
        const QStringList none;
        run.SetLaps(&none, &none);
        run.SetComment(QStringLiteral("Default"));
        d.Save();
        d.SearchAll();
        const TTextExportFile file = ExportText(d.App(), 1, true, QStringLiteral("_"));
        // The last two columns are the session comment and the activity comment.
        const int session = int(file.header.size()) - 2;
        // The activity comment of an AddEveryType activity is written as it stands.
        QCOMPARE(file.Row(QStringLiteral("2024-03-03")).value(session + 1), QStringLiteral("Default-passet"));
        // A user comment that reads "Default" is kept as written.
        QCOMPARE(file.Row(QStringLiteral("2024-04-01")).value(session + 1), QStringLiteral("Default"));
        QCOMPARE(file.Row(QStringLiteral("2024-03-11")).value(session), QStringLiteral("Pudersnö"));
        // This type has no activity comment of its own, so its cell stays empty.
        QCOMPARE(file.Row(QStringLiteral("2024-03-11")).value(session + 1), QString());
        // The CR and LF each became a blank, leaving two blanks.
        QCOMPARE(file.Row(QStringLiteral("2024-03-02")).value(session), QStringLiteral("Kallt  men fint"));
        // The fixed texts of the common section.
        const QStringList row = file.Row(QStringLiteral("2024-03-01"));
        // The common section writes fixed texts for weather, wind and rest.
        QCOMPARE(row.value(file.Column(QStringLiteral("Väder"))), QStringLiteral("Mulet"));
        QCOMPARE(row.value(file.Column(QStringLiteral("Vindriktning"))), QStringLiteral("Västlig vind"));
        QCOMPARE(row.value(file.Column(QStringLiteral("Vilokvalitet"))), QStringLiteral("Ok vila"));
        QCOMPARE(file.Row(QStringLiteral("2024-03-04")).value(file.Column(QStringLiteral("Prestation"))), QStringLiteral("Bra"));
    }

    void windows1252_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("replaced");
        QTest::newRow("ascii") << "Plats 1;2" << QByteArray("Plats 1;2") << 0;
        QTest::newRow("å ä ö") << "åäöÅÄÖé" << QByteArray("\xe5\xe4\xf6\xc5\xc4\xd6\xe9") << 0;
        QTest::newRow("upper controls of the code page") << "€ – ” ™ Ÿ" << QByteArray("\x80 \x96 \x94 \x99 \x9f") << 0;
        // A character outside the code page is written as "?" and counted once.
        QTest::newRow("outside the code page") << "a → b" << QByteArray("a ? b") << 1;
        // The emoji is a surrogate pair in QString, yet it yields a single "?" and a count of 1.
        QTest::newRow("a pair of surrogates is one character") << QString::fromUtf8("\xf0\x9f\x98\x80!") << QByteArray("?!") << 1;
        // The C1 control is replaced and counted like any character outside the code page.
        QTest::newRow("C1 control") << QString(QChar(0x81)) << QByteArray("?") << 1;
    }
    void windows1252()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(int, replaced);
        int count = 0;
        // The count argument is taken by reference and receives the number of characters replaced.
        QCOMPARE(TActExport::ToWindows1252(text, count), bytes);
        QCOMPARE(count, replaced);
    }

    // The file: CR LF after every line and only there, Windows-1252, and
    // the characters it cannot hold counted.
    void fileEncoding()
    {
        TExportDiary d;
        // The arrow lies outside the code page, while the é of the place is kept.
        d.Run(QStringLiteral("2024-01-01"), QStringLiteral("Café → torget"));
        d.SearchAll();
        TTextExport exporter;
        attach(exporter, d.App());
        exporter.ExportToFile(Path(QStringLiteral("enc.txt")));
        const QByteArray bytes = TExportDiary::ReadFile(Path(QStringLiteral("enc.txt")));
        QCOMPARE(exporter.ReplacedCount(), 1);
        QVERIFY(bytes.contains("Caf\xe9 ? torget"));
        QVERIFY(bytes.contains("Exporterat ifr\xe5n Ternvall 2.3.0\r\n"));
        // Every LF belongs to a CR LF pair; no bare LF is written.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        // Five lines: three intro lines, the header and the one row.
        QCOMPARE(bytes.count("\r\n"), 5);
        QVERIFY(bytes.endsWith("\r\n"));
        // A second export counts anew.
        d.SearchAll();
        // With the activities cleared, the second export writes no row and so has nothing to
        // replace.
        d.App().GetActivities().Clear();
        exporter.ExportToFile(Path(QStringLiteral("enc.txt")));
        // ReplacedCount starts anew with each export instead of adding up.
        QCOMPARE(exporter.ReplacedCount(), 0);
    }

    // The lap speeds and kilometre times are those the entry page shows by
    // the user's setting, under names that say which they are: from the
    // mark before, or "från start".
    void lapValuesAsTheEntryPageShows_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("values");
        // Marks at 2.5 km in 12.10 and 5 km in 25.00: the second lap is
        // 2.5 km in 12.50.
        QTest::newRow("from the mark before")
            << false
            << QStringList{"Mellantidshastighet 1 (km/tim)", "Mellantidshastighet 2 (km/tim)", "Mellantidskilometertid 1 (min/km)",
                           "Mellantidskilometertid 2 (min/km)"}
            << QStringList{"12.33", "11.69", "4.52", "5.08"};
        // The times are minutes and seconds. From the mark before: 2.5 km in 12 min 10 s gives
        // 12.33 km/h and 4 min 52 s per km ("4.52"); the second lap, 2.5 km in 12 min 50 s, gives
        // 11.69 and 5.08. From the start: 5 km in 25 min gives 12.00 and 5.00.
        QTest::newRow("from the start")
            << true
            << QStringList{"Mellantidshastighet 1 från start (km/tim)", "Mellantidshastighet 2 från start (km/tim)",
                           "Mellantidskilometertid 1 från start (min/km)", "Mellantidskilometertid 2 från start (min/km)"}
            << QStringList{"12.33", "12.00", "4.52", "5.00"};
    }
    void lapValuesAsTheEntryPageShows()
    {
        QFETCH(bool, fromStart);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, values);
        TExportDiary d;
        d.Run(QStringLiteral("2024-03-01"), QStringLiteral("Slingan"), {QStringLiteral("2.5"), QStringLiteral("5")},
              {QStringLiteral("12.10"), QStringLiteral("25.00")});
        // The user's setting, as the settings window applies it.
        TSettingsValues settings = d.App().GetSettings();
        settings.LapCalc = fromStart ? TSettingsValues::TLapCalc::Total : TSettingsValues::TLapCalc::LapByLap;
        d.App().ApplySettings(settings);
        d.SearchAll();
        // The export goes through the app, so the app's lap setting is what reaches the exporter;
        // the file is read back with the tab.
        d.App().Export(Path(QStringLiteral("laps.txt")), QStringLiteral("Exporterat"), {}, false, false, QString(), 0);
        const TTextExportFile file(TExportDiary::ReadFile(Path(QStringLiteral("laps.txt"))), tab);
        QStringList found;
        // std::as_const stops the range loop from detaching the shared QStringList.
        for (const QString &title : std::as_const(titles)) {
            QVERIFY2(file.Column(title) > 0, qPrintable(title + QStringLiteral(" in ") + file.header.join(QLatin1Char('|'))));
            found.append(file.Row(QStringLiteral("2024-03-01")).value(file.Column(title)));
        }
        QCOMPARE(found, values);
    }

    // A file that cannot be written to its end (a full disk) leaves an
    // older file of its name as it was, and no part of the new one beside
    // it; a complete export takes the older file's place.
    void failedWriteKeepsOlderFile_data()
    {
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("older");
        QTest::newRow("text over an older file") << false << true;
        QTest::newRow("text, no older file") << false << false;
        QTest::newRow("html over an older file") << true << true;
        QTest::newRow("html, no older file") << true << false;
    }
    void failedWriteKeepsOlderFile()
    {
        QFETCH(bool, html);
        QFETCH(bool, older);
        TExportDiary d;
        d.AddEveryType();
        d.SearchAll();
        TTextExport text;
        THtmlExport page;
        // One reference serves both formats; each exporter outlives the test's exports.
        TActExport &exporter = html ? static_cast<TActExport &>(page) : text;
        attach(exporter, d.App());
        // A folder of its own, so the file listings see only this test's files.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("aktiviteter.txt"));
        const QByteArray olderBytes("Datum;Aktivitet\r\n2020-01-01;Promenad\r\n");
        if (older) {
            // QFile closes and flushes when the block ends.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(olderBytes);
        }
        // A first export completes every activity, so that the one on the
        // full disk reads nothing of the diary.
        exporter.ExportToFile(folder.filePath(QStringLiteral("first.txt")));
        const QByteArray complete = TExportDiary::ReadFile(folder.filePath(QStringLiteral("first.txt")));
        // The complete file must be larger than the 1000-byte limit below, or the limited export
        // would not fail.
        QVERIFY(complete.size() > 2000);
        // Removed so that the folder holds only the target file, if any.
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("first.txt"))));
        {
            // The limit covers only the braced block, since the later export at full size
            // succeeds; Active() is checked so that the test fails rather than passes when no
            // limit could be set.
            TFileSizeLimit disk(1000);
            QVERIFY(disk.Active());
            // The failed write surfaces as EExport.
            QVERIFY_THROWS_EXCEPTION(EExport, exporter.ExportToFile(path));
        }
        // Hidden is listed as well, so a hidden partial file would also fail the check.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 older ? QStringList{QStringLiteral("aktiviteter.txt")} : QStringList());
        if (older)
            QCOMPARE(TExportDiary::ReadFile(path), olderBytes);
        // Without the limit, the same exporter writes the complete file in place of the older one,
        // leaving no other file.
        exporter.ExportToFile(path);
        QCOMPARE(TExportDiary::ReadFile(path), complete);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("aktiviteter.txt")});
    }

    void errors()
    {
        TExportDiary d;
        d.SearchAll();
        TTextExport exporter;
        // Returns the EExport message, or an empty text when the export succeeds.
        auto failure = [&] {
            try {
                exporter.ExportToFile(Path(QStringLiteral("err.txt")));
            } catch (const EExport &e) {
                return e.Message();
            }
            return QString();
        };
        // Each missing register has its own message, checked in order: activities, exercises,
        // programs, pulses.
        QCOMPARE(failure(), QStringLiteral("Export 01"));
        exporter.SetActivities(&d.App().GetActivities());
        QCOMPARE(failure(), QStringLiteral("Export 02"));
        exporter.SetExercises(&d.App().GetExercises());
        QCOMPARE(failure(), QStringLiteral("Export 03"));
        exporter.SetPrograms(&d.App().GetExercisePrograms());
        QCOMPARE(failure(), QStringLiteral("Export 04"));
        exporter.SetPulses(&d.App().GetPulses());
        QCOMPARE(failure(), QString());
        // Indexes outside 0 to 3 are refused.
        for (const int index : {-1, 4}) {
            QVERIFY_THROWS_EXCEPTION(EExport, exporter.SetSeparator(index));
            // A refused index leaves the separator as it was, the tab.
            QCOMPARE(exporter.Separator(), tab);
        }
        // A file that cannot be made.
        QVERIFY_THROWS_EXCEPTION(EExport, exporter.ExportToFile(Path(QStringLiteral("no/such/folder/err.txt"))));
        // A folder's path cannot be opened as a file, which also raises EExport.
        QVERIFY_THROWS_EXCEPTION(EExport, exporter.ExportToFile(m_dir.path()));
    }
};

QTEST_MAIN(tst_ActExport)
#include "tst_ActExport.moc"
