// Reading delimited text files: the encoding and separator of a file, its
// records as RFC 4180 cuts them, and the values of the cells in the
// program's formats.

#include "import/TextImportReader.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Writes the bytes to a new file in the directory and returns its path; the file name comes from a
// counter shared by every call, so two calls in one directory never overwrite each other (first
// table1.csv, then table2.csv). A failed open or a short write aborts the whole test run, so no
// case ever reads a partly written file.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    static int serial = 0;
    const QString path = dir.filePath(QStringLiteral("table%1.csv").arg(++serial));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Every record of the file as "line: cell|cell|...".
QStringList records(const QString &path, QChar separator)
{
    // A file that cannot be opened yields the single entry "not opened", so the comparison fails
    // with a readable list instead of an empty one.
    TTextRecordReader reader;
    if (!reader.Open(path))
        return {QStringLiteral("not opened")};
    // The separator is set after Open and before the first ReadRecord, so every record of the file
    // is cut with it.
    reader.SetSeparator(separator);
    QStringList result;
    TTextRecord record;
    // Each record is shown with the line it starts on, so a record whose quoted cell spans two
    // lines makes the next record's number skip one. An unterminated record is prefixed with "open
    // ".
    while (reader.ReadRecord(record))
        result.append(QStringLiteral("%1%2: %3").arg(record.Unterminated ? QStringLiteral("open ") : QString()).arg(record.Line).arg(record.Cells.join(QLatin1Char('|'))));
    return result;
}
} // namespace

class tst_TextImportReader : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
    void separator_data();
    void separator();
    void quoting_data();
    void quoting();
    void decimals_data();
    void decimals();
    void dates_data();
    void dates();
    void durations_data();
    void durations();
};

// The encoding goes into its column as an int, because the test compares int(reader.Encoding())
// against it; firstLine is the first line as decoded, without its line end.
void tst_TextImportReader::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("firstLine");

    const int utf8 = int(TTextEncoding::Utf8);
    const int cp1252 = int(TTextEncoding::Windows1252);
    // The three-byte UTF-8 mark must not appear in the decoded line, and neither may the \r\n.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF" "L\xC3\xB6pning;\xE2\x82\xAC\r\n") << utf8
                                     << QStringLiteral("Löpning;€");
    QTest::newRow("utf-8 without mark") << QByteArray("L\xC3\xB6pning;\xC3\xA5\n") << utf8 << QStringLiteral("Löpning;å");
    // Under Windows-1252, 0x80 is the euro sign, 0x96 the en dash, 0xE5 å and 0xF6 ö, as the
    // expected line shows.
    QTest::newRow("windows-1252") << QByteArray("L\xF6pning;\x80 \x96 \xE5\r\n") << cp1252 << QStringLiteral("Löpning;€ – å");
    // Bytes below 0x80 only are reported as UTF-8.
    QTest::newRow("plain ascii") << QByteArray("Date,Time\r\n") << utf8 << QStringLiteral("Date,Time");
    // One stray byte far down the file makes the whole file Windows-1252.
    QTest::newRow("late windows byte") << (QByteArray("Datum;Plats\r\n") + QByteArray(3 << 20, 'a') + QByteArray("\r\n\xE4\r\n"))
                                       << cp1252 << QStringLiteral("Datum;Plats");
}

// The same bytes are checked twice: through the reader opened on the file, and through
// DetectEncoding on the raw bytes. The two must agree.
void tst_TextImportReader::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, firstLine);

    QTemporaryDir dir;
    TTextRecordReader reader;
    QVERIFY(reader.Open(writeFile(dir, bytes)));
    QCOMPARE(int(reader.Encoding()), encoding);
    QString line;
    QVERIFY(reader.ReadLine(line));
    QCOMPARE(line, firstLine);
    QCOMPARE(int(TextImportValues::DetectEncoding(bytes)), encoding);
}

void tst_TextImportReader::separator_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("separator");

    QTest::newRow("tab") << QStringLiteral("Datum\tAktivitet\tTid (min)") << QStringLiteral("\t");
    QTest::newRow("semicolon") << QStringLiteral("Datum;Aktivitet;Distans (km)") << QStringLiteral(";");
    QTest::newRow("comma") << QStringLiteral("Date,Activity,Distance") << QStringLiteral(",");
    QTest::newRow("colon") << QStringLiteral("Datum:Aktivitet:Plats") << QStringLiteral(":");
    // The commas lie inside quoted headings and do not count, so the two semicolons outside the
    // quotes decide.
    QTest::newRow("comma inside quotes") << QStringLiteral("\"Tid, min\";\"Puls, medel\";Datum") << QStringLiteral(";");
    // One colon inside a heading loses to the two commas that divide the columns.
    QTest::newRow("a colon in a heading") << QStringLiteral("Date,Time (h:mm:ss),Distance") << QStringLiteral(",");
    // A header with none of the candidate characters gives a tab.
    QTest::newRow("one column") << QStringLiteral("Datum") << QStringLiteral("\t");
}

void tst_TextImportReader::separator()
{
    QFETCH(QString, header);
    QFETCH(QString, separator);
    // DetectSeparator's character is wrapped in a QString so that it compares with the
    // one-character column.
    QCOMPARE(QString(TextImportValues::DetectSeparator(header)), separator);
}

void tst_TextImportReader::quoting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("expected");

    // Two separators in a row give an empty cell, shown as nothing between the pipes.
    QTest::newRow("plain") << QByteArray("a;b;c\r\n1;;3\r\n") << QStringLiteral(";")
                           << QStringList{QStringLiteral("1: a|b|c"), QStringLiteral("2: 1||3")};
    // Inside quotes, the separator belongs to the cell and a doubled quote becomes one quote.
    QTest::newRow("quoted separator and quotes")
        << QByteArray("\"Skog;park\";\"Han sa \"\"hej\"\"\";x\n") << QStringLiteral(";")
        << QStringList{QStringLiteral("1: Skog;park|Han sa \"hej\"|x")};
    QTest::newRow("line break inside quotes")
        << QByteArray("2024-01-02,\"rad ett\r\nrad tv\xC3\xA5\",5\r\n2024-01-03,x,6\r\n") << QStringLiteral(",")
        << QStringList{QStringLiteral("1: 2024-01-02|rad ett\r\nrad två|5"), QStringLiteral("3: 2024-01-03|x|6")};
    // The empty line still counts as record 2 with no text. The last line is read although it has
    // no line end.
    QTest::newRow("empty line and last line without end")
        << QByteArray("a\tb\n\nc\td") << QStringLiteral("\t")
        << QStringList{QStringLiteral("1: a|b"), QStringLiteral("2: "), QStringLiteral("3: c|d")};
    // A quote in a cell that does not begin with a quote is kept as an ordinary character.
    QTest::newRow("quote inside an unquoted cell") << QByteArray("5\" sn\xC3\xB6,b\n") << QStringLiteral(",")
                                                   << QStringList{QStringLiteral("1: 5\" snö|b")};
    // The file ends before the closing quote, so the record is flagged Unterminated. The bare \n
    // inside the quotes comes back as \r\n in the cell.
    QTest::newRow("file ends inside quotes") << QByteArray("a,\"b\nc") << QStringLiteral(",")
                                             << QStringList{QStringLiteral("open 1: a|b\r\nc")};
}

void tst_TextImportReader::quoting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, separator);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QCOMPARE(records(writeFile(dir, bytes), separator.at(0)), expected);
}

void tst_TextImportReader::decimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("integer");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("value");

    QTest::newRow("point") << QStringLiteral("12.5") << false << true << QStringLiteral("12.5");
    QTest::newRow("comma") << QStringLiteral("12,5") << false << true << QStringLiteral("12.5");
    // Blanks are dropped, including the one between thousands, along with the plus sign, and the
    // comma becomes a point: " +1 012,25 " gives "1012.25".
    QTest::newRow("blanks and plus") << QStringLiteral(" +1 012,25 ") << false << true << QStringLiteral("1012.25");
    QTest::newRow("negative") << QStringLiteral("-3,5") << false << true << QStringLiteral("-3.5");
    // A cell of blanks only counts as read, with an empty value.
    QTest::newRow("empty") << QStringLiteral("  ") << false << true << QString();
    QTest::newRow("text") << QStringLiteral("tolv") << false << false << QString();
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << false << QString();
    QTest::newRow("whole") << QStringLiteral("145") << true << true << QStringLiteral("145");
    // ReadInteger accepts "145,0" as 145 because its decimals are zero, and refuses "145,5".
    QTest::newRow("whole with zero decimals") << QStringLiteral("145,0") << true << true << QStringLiteral("145");
    QTest::newRow("whole with decimals") << QStringLiteral("145,5") << true << false << QString();
}

void tst_TextImportReader::decimals()
{
    QFETCH(QString, text);
    QFETCH(bool, integer);
    QFETCH(bool, read);
    QFETCH(QString, value);

    // The preset text lets the test prove that a refused read leaves the output untouched.
    QString result = QStringLiteral("unchanged");
    const bool done = integer ? TextImportValues::ReadInteger(text, result) : TextImportValues::ReadDecimal(text, result);
    QCOMPARE(done, read);
    QCOMPARE(result, read ? value : QStringLiteral("unchanged"));
}

void tst_TextImportReader::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("ambiguous");

    const int dmy = int(TDateOrder::DayMonthYear);
    const int mdy = int(TDateOrder::MonthDayYear);
    // An ISO date is read the same way whatever the order; any time after a space or a 'T' is
    // dropped.
    QTest::newRow("iso") << QStringLiteral("2024-03-07") << mdy << QStringLiteral("2024-03-07") << false;
    QTest::newRow("iso with time") << QStringLiteral("2024-03-07 06:15:00") << dmy << QStringLiteral("2024-03-07") << false;
    QTest::newRow("iso with T") << QStringLiteral("2024-03-07T06:15:00Z") << dmy << QStringLiteral("2024-03-07") << false;
    // Dotted dates are read day first even when the order says month first, as the next row shows.
    QTest::newRow("dotted") << QStringLiteral("07.03.2024") << dmy << QStringLiteral("2024-03-07") << false;
    QTest::newRow("dotted whatever the order") << QStringLiteral("7.3.2024") << mdy << QStringLiteral("2024-03-07") << false;
    // 7/3/2024 fits both orders, so the order chooses (7 March for day first, 3 July for month
    // first) and the date is reported ambiguous.
    QTest::newRow("slashed day first") << QStringLiteral("7/3/2024") << dmy << QStringLiteral("2024-03-07") << true;
    QTest::newRow("slashed month first") << QStringLiteral("7/3/2024") << mdy << QStringLiteral("2024-07-03") << true;
    // 25 cannot be a month, so only one reading exists and the date is not ambiguous; 4/4 reads
    // the same either way.
    QTest::newRow("slashed with one reading") << QStringLiteral("25/3/2024") << dmy << QStringLiteral("2024-03-25") << false;
    QTest::newRow("same either way") << QStringLiteral("4/4/2024") << mdy << QStringLiteral("2024-04-04") << false;
    // 2023 is not a leap year, so 29 February does not exist.
    QTest::newRow("no such day") << QStringLiteral("2023-02-29") << dmy << QString() << false;
    QTest::newRow("month 13") << QStringLiteral("13/13/2024") << dmy << QString() << false;
    QTest::newRow("text") << QStringLiteral("igår") << dmy << QString() << false;
}

void tst_TextImportReader::dates()
{
    QFETCH(QString, text);
    QFETCH(int, order);
    QFETCH(QString, date);
    QFETCH(bool, ambiguous);

    QString result;
    // ReadDate succeeds exactly when the row gives a date; on failure the result stays as empty as
    // it started.
    QCOMPARE(TextImportValues::ReadDate(text, TDateOrder(order), result), !date.isEmpty());
    QCOMPARE(result, date);
    // IsAmbiguousDate takes no order; it reports whether day and month could swap and give a
    // different date.
    QCOMPARE(TextImportValues::IsAmbiguousDate(text), ambiguous);
}

void tst_TextImportReader::durations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("duration");

    // The result is minutes, a point and two digits of seconds. "41,5" gives 41 min 30 s, so
    // 41.30; "1:02:03" gives 62 min 3 s, so 62.03; 29.6 s rounds to 30.
    QTest::newRow("minutes") << QStringLiteral("45") << QStringLiteral("45.00");
    QTest::newRow("decimal minutes") << QStringLiteral("41,5") << QStringLiteral("41.30");
    QTest::newRow("mm:ss") << QStringLiteral("41:30") << QStringLiteral("41.30");
    QTest::newRow("h:mm:ss") << QStringLiteral("1:02:03") << QStringLiteral("62.03");
    QTest::newRow("long mm:ss") << QStringLiteral("125:07") << QStringLiteral("125.07");
    QTest::newRow("seconds with a fraction") << QStringLiteral("0:41:29.6") << QStringLiteral("41.30");
    // With AM or PM the text is a time of day. 12 AM counts as hour 0, so "12:52:14 AM" is 52.14.
    // Two parts mean hours and minutes, so "1:05 PM" is 13 h 5 min, that is 785.00.
    QTest::newRow("a time of day after midnight") << QStringLiteral("12:52:14 AM") << QStringLiteral("52.14");
    QTest::newRow("a time of day in the morning") << QStringLiteral("01:35:00 AM") << QStringLiteral("95.00");
    QTest::newRow("a time of day after noon") << QStringLiteral("1:05 PM") << QStringLiteral("785.00");
    QTest::newRow("hour 13 with AM") << QStringLiteral("13:05:00 AM") << QStringLiteral("-");
    // Empty text counts as read and leaves an empty result.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("seconds 60") << QStringLiteral("41:60") << QStringLiteral("-");
    QTest::newRow("minutes 60 within an hour") << QStringLiteral("1:60:00") << QStringLiteral("-");
    QTest::newRow("four parts") << QStringLiteral("1:2:3:4") << QStringLiteral("-");
    QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("-");
    QTest::newRow("text") << QStringLiteral("en timme") << QStringLiteral("-");
}

void tst_TextImportReader::durations()
{
    QFETCH(QString, text);
    QFETCH(QString, duration);

    // "-" stands for an untouched result; every row that expects "-" must make ReadDuration return
    // false.
    QString result = QStringLiteral("-");
    QCOMPARE(TextImportValues::ReadDuration(text, result), duration != QLatin1String("-"));
    QCOMPARE(result, duration);
}

QTEST_GUILESS_MAIN(tst_TextImportReader)
#include "tst_TextImportReader.moc"
