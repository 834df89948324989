/*
 * Turns the bytes of a delimited text file into records of cells, and reads cell texts as the
 * program's decimal, integer, date and duration formats. TTextRecordReader opens the file and
 * finds its encoding by running a UTF-8 decoder over it in blocks. It then hands out physical
 * lines, or records through cutLine, which keeps an open quoted cell going across line ends. The
 * TextImportValues functions keep no state: DetectEncoding and Decode work on a byte array,
 * DetectSeparator counts candidate separators in a header line, and the Read functions each
 * normalise one cell. ReadInteger builds on ReadDecimal, ReadDate and IsAmbiguousDate share
 * datePart and splitDate, and ReadDuration uses ReadDecimal for its seconds and for plain minutes.
 */
#include "import/TextImportReader.h"


#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace
{
// The UTF-8 byte-order mark; Decode and Open skip exactly these three bytes when a file begins
// with them.
const QByteArray utf8Mark("\xEF\xBB\xBF", 3);
constexpr QChar quote = QLatin1Char('"');

// The characters of Windows-1252 at 0x80..0x9F; the five bytes the code
// page leaves undefined are read as the control characters of Latin-1.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Positions matter: SeparatorIndex and SeparatorOfIndex map them to the separator lists of the
// windows, and DetectSeparator's preference table indexes into this array.
const std::array<QChar, 4> separators = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(':'), QLatin1Char(',')};

// Drops every character QChar::isSpace reports plus U+202F, so "1 234,5" becomes "1234,5" before
// it is read as a number.
QString withoutBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // A space, a no-break space and the narrow one some spreadsheets
        // group thousands with.
        if (!c.isSpace() && c != QChar(0x202F))
            result.append(c);
    }
    return result;
}

// True only for a non-empty run of ASCII 0..9; a sign, a point or digits of another script fail,
// and the empty case lets callers reject a missing part such as the one before ":30".
bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Day, month and year of a date with "." or "/", by the order; false when
// the text is no such date.
bool splitDate(const QString &text, TDateOrder order, int &year, int &month, int &day)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // yyyy-mm-dd is tried first and is never swapped by order; the numbers are not range-checked
    // here, which ReadDate leaves to QDate::isValid.
    QRegularExpressionMatch match = iso.match(text);
    if (match.hasMatch()) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
        return true;
    }
    match = dotted.match(text);
    // Dotted dates are written day first wherever they are written.
    bool dayFirst = true;
    if (!match.hasMatch()) {
        match = slashed.match(text);
        // Only slashed dates follow the order: "03/04/2024" gives day 3, month 4 in DayMonthYear
        // and day 4, month 3 in MonthDayYear.
        dayFirst = order == TDateOrder::DayMonthYear;
    }
    if (!match.hasMatch())
        return false;
    const int first = match.captured(1).toInt();
    const int second = match.captured(2).toInt();
    day = dayFirst ? first : second;
    month = dayFirst ? second : first;
    year = match.captured(3).toInt();
    return true;
}

// The date part of a cell: a time of day after a blank or a "T" is dropped.
QString datePart(const QString &text)
{
    // "2024-03-04T10:00" becomes "2024-03-04" and "4.3.2024 07:15" becomes "4.3.2024"; trimming
    // first means a leading blank cannot cut the whole text away.
    QString date = text.trimmed();
    const qsizetype blank = date.indexOf(QLatin1Char(' '));
    if (blank > 0)
        date.truncate(blank);
    const qsizetype t = date.indexOf(QLatin1Char('T'));
    if (t > 0)
        date.truncate(t);
    return date;
}

// Cuts one line of a record into cells, carrying an open quoted cell over
// to the next line in `cell` and `inQuotes`.
void cutLine(const QString &line, QChar separator, QStringList &cells, QString &cell, bool &inQuotes, bool &cellQuoted)
{
    // A quote opens a quoted cell only as the cell's first character and only once per cell, so
    // a"b keeps its quote and "ab"c reads as abc; inside quotes a doubled quote gives one quote
    // and the separator is plain text, so "x;y";z cut by ";" gives the cells x;y and z.
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (inQuotes) {
            if (c == quote) {
                if (i + 1 < n && line.at(i + 1) == quote) {
                    cell.append(quote);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell.append(c);
            }
            continue;
        }
        // The cell in progress is not appended when the line ends; the caller adds the last cell
        // once the whole record is read.
        if (c == separator) {
            cells.append(cell);
            cell.clear();
            cellQuoted = false;
        } else if (c == quote && cell.isEmpty() && !cellQuoted) {
            inQuotes = true;
            cellQuoted = true;
        } else {
            cell.append(c);
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------

TTextEncoding TextImportValues::DetectEncoding(const QByteArray &bytes)
{
    // A byte-order mark settles it without decoding; otherwise the whole array is decoded once and
    // any invalid sequence makes it Windows-1252.
    if (bytes.startsWith(utf8Mark))
        return TTextEncoding::Utf8;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder finds the faults only while the text is made.
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? TTextEncoding::Windows1252 : TTextEncoding::Utf8;
}

QString TextImportValues::Decode(const QByteArray &bytes, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8) {
        // A view skips the three mark bytes without building a second array.
        const QByteArrayView view = bytes.startsWith(utf8Mark) ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
        return QString::fromUtf8(view);
    }
    // Each byte gives exactly one character, so the string is sized up front and filled in place:
    // bytes below 0x80 and from 0xA0 up take the code point of the same number (0xE9 gives
    // U+00E9), and 0x80..0x9F are looked up in upperControls.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *target = text.data();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        *target++ = (b >= 0x80 && b < 0xA0) ? QChar(upperControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QChar TextImportValues::DetectSeparator(const QString &headerLine)
{
    // Quotes toggle a flag so that separators inside a quoted heading are not counted; a doubled
    // quote toggles twice and leaves the state as it was.
    std::array<int, 4> counts{};
    bool inQuotes = false;
    for (const QChar c : headerLine) {
        if (c == quote)
            inQuotes = !inQuotes;
        if (inQuotes)
            continue;
        for (std::size_t i = 0; i < separators.size(); ++i) {
            if (c == separators[i])
                ++counts[i];
        }
    }
    // Tab, ";", "," and then ":", the last being the likeliest inside a
    // heading ("Tid (h:mm:ss)").
    static constexpr std::array<std::size_t, 4> preference = {0, 1, 3, 2};
    // Starting at the tab and replacing only on a strictly greater count sends a tie to whichever
    // comes first in preference: with tab 0, ";" 3 and "," 3 the result is ";", and with no
    // separator at all it stays the tab.
    std::size_t best = 0;
    for (const std::size_t i : preference) {
        if (counts[i] > counts[best])
            best = i;
    }
    return separators[best];
}

int TextImportValues::SeparatorIndex(QChar separator)
{
    for (std::size_t i = 0; i < separators.size(); ++i) {
        if (separators[i] == separator)
            return int(i);
    }
    // A character outside the list maps to 0, the tab.
    return 0;
}

QChar TextImportValues::SeparatorOfIndex(int index)
{
    // Indices out of range are clamped, so -1 gives the tab and 7 gives ",".
    return separators.at(std::size_t(std::clamp(index, 0, 3)));
}

bool TextImportValues::ReadDecimal(const QString &text, QString &result)
{
    // Trace for " +1 234,5": the blanks go ("+1234,5"), then the plus, the comma becomes a point,
    // the whole part "1234" and the fraction "5" are digits, and the result is "1234.5". A comma
    // used for thousands fails: "1,234.5" becomes "1.234.5", whose fraction "234.5" is not all
    // digits.
    QString value = withoutBlanks(text);
    if (value.isEmpty()) {
        result.clear();
        return true;
    }
    if (value.startsWith(QLatin1Char('+')))
        value.remove(0, 1);
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    const bool negative = value.startsWith(QLatin1Char('-'));
    const QString digits = negative ? value.mid(1) : value;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Either part may be empty but not both, so "-.5" and "5." pass as they stand while "." and
    // "-" fail.
    if ((whole.isEmpty() && fraction.isEmpty()) || (!whole.isEmpty() && !allDigits(whole))
        || (point >= 0 && !fraction.isEmpty() && !allDigits(fraction)))
        return false;
    result = value;
    return true;
}

bool TextImportValues::ReadInteger(const QString &text, QString &result)
{
    QString value;
    if (!ReadDecimal(text, value))
        return false;
    // "145,0" arrives as "145.0" and is cut to "145"; "145.5" fails on its non-zero fraction, and
    // a blank cell passes through as an empty result.
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < value.size(); ++i) {
            if (value.at(i) != QLatin1Char('0'))
                return false;
        }
        value.truncate(point);
    }
    // "-.0" passes ReadDecimal and would be cut to a bare sign, so that is refused here.
    if (value == QLatin1String("-"))
        return false;
    result = value;
    return true;
}

bool TextImportValues::ReadDate(const QString &text, TDateOrder order, QString &result)
{
    // A blank cell gives an empty result and true; otherwise splitDate and QDate::isValid must
    // both succeed, so "31.02.2024" fails and "4.3.2024" gives "2024-03-04".
    const QString date = datePart(text);
    if (date.isEmpty()) {
        result.clear();
        return true;
    }
    int year = 0, month = 0, day = 0;
    if (!splitDate(date, order, year, month, day) || !QDate::isValid(year, month, day))
        return false;
    result = QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

bool TextImportValues::IsAmbiguousDate(const QString &text)
{
    const QString date = datePart(text);
    // Only slashed dates depend on the order. "3/4/2024" reads as two different dates and counts,
    // "13/4/2024" fails as month-first, and "4/4/2024" is the same both ways, so neither of those
    // two counts.
    if (!date.contains(QLatin1Char('/')))
        return false;
    QString dayFirst, monthFirst;
    return ReadDate(date, TDateOrder::DayMonthYear, dayFirst) && ReadDate(date, TDateOrder::MonthDayYear, monthFirst)
           && dayFirst != monthFirst;
}

bool TextImportValues::ReadDuration(const QString &text, QString &result)
{
    QString value = withoutBlanks(text);
    if (value.isEmpty()) {
        result.clear();
        return true;
    }
    // A duration in a cell formatted as a time of day, as a spreadsheet in
    // an English locale writes one: "12:52:14 AM" is 52 min 14 s.
    int clockHours = -1;
    const QString upper = value.toUpper();
    if (value.contains(QLatin1Char(':')) && (upper.endsWith(QLatin1String("AM")) || upper.endsWith(QLatin1String("PM")))) {
        // The suffix is cut from the blank-free text, so "1:05 PM" becomes "1:05" with clockHours
        // 12, and further on "13:05:00".
        clockHours = upper.endsWith(QLatin1String("PM")) ? 12 : 0;
        value.chop(2);
    }
    qint64 seconds = 0;
    if (clockHours >= 0) {
        const QStringList parts = value.split(QLatin1Char(':'));
        // The clock hour must be 1..12, followed by minutes alone or by minutes and seconds.
        if (parts.size() < 2 || parts.size() > 3 || !allDigits(parts.at(0)) || parts.at(0).toInt() < 1 || parts.at(0).toInt() > 12)
            return false;
        // The hour 12 is the first of its half of the day.
        value = QString::number(parts.at(0).toInt() % 12 + clockHours) + QLatin1Char(':') + parts.mid(1).join(QLatin1Char(':'));
        if (parts.size() == 2)
            value += QStringLiteral(":00");
    }
    if (value.contains(QLatin1Char(':'))) {
        // Parts are read from the right: the last is seconds and each earlier one is worth 60
        // times the one after it, so "1:02:03" gives 3 + 2*60 + 1*3600 = 3723 seconds.
        const QStringList parts = value.split(QLatin1Char(':'));
        if (parts.size() > 3)
            return false;
        // The seconds may carry a decimal part, rounded to whole seconds.
        QString secondsText;
        // An empty last part ("41:") or a negative one fails; an empty earlier part (":30") fails
        // in allDigits below.
        if (!ReadDecimal(parts.constLast(), secondsText) || secondsText.isEmpty() || secondsText.startsWith(QLatin1Char('-')))
            return false;
        const double lastValue = secondsText.toDouble();
        if (lastValue >= 60.0)
            return false;
        // Rounding can reach a whole minute: "41:59.6" gives 60 + 41*60 = 2520 seconds, written
        // "42.00".
        seconds = qRound64(lastValue);
        qint64 factor = 60;
        for (qsizetype i = parts.size() - 2; i >= 0; --i) {
            const QString &part = parts.at(i);
            if (!allDigits(part))
                return false;
            const qint64 number = part.toLongLong();
            // Minutes within an hour stay below 60.
            if (parts.size() == 3 && i == 1 && number >= 60)
                return false;
            seconds += number * factor;
            factor *= 60;
        }
    } else {
        QString minutes;
        if (!ReadDecimal(value, minutes) || minutes.startsWith(QLatin1Char('-')))
            return false;
        // Plain minutes: "41.5" or "41,5" gives 41.5 * 60 = 2490 seconds.
        seconds = qRound64(minutes.toDouble() * 60.0);
    }
    // Keeps the minute count below ten digits.
    if (seconds / 60 >= 1000000000)
        return false;
    // Minutes, a point, then the seconds padded to two digits: 2490 seconds gives "41.30" and 3723
    // gives "62.03".
    result = QStringLiteral("%1.%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return true;
}

// ---------------------------------------------------------------------------

bool TTextRecordReader::Open(const QString &fileName)
{
    // Closing first lets one reader be opened again on another file; the separator is not touched
    // here.
    m_file.close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    // Looked through in blocks, so that a large file is never held whole.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // peek leaves the position where it is, so the mark bytes are read with the first block;
    // m_start records where the records begin.
    const QByteArray head = m_file.peek(3);
    m_start = head == utf8Mark ? 3 : 0;
    bool valid = true;
    // One decoder serves every block and keeps its state between them, so a multi-byte sequence
    // split at a block boundary is not taken as a fault; reading stops at the first fault.
    while (valid && !m_file.atEnd()) {
        const QByteArray block = m_file.read(1 << 20);
        if (block.isEmpty())
            break;
        const QString text = decoder.decode(block); // made, so that faults are found
        valid = !decoder.hasError();
    }
    // A file with the mark is taken as UTF-8 even when it holds invalid bytes; without the mark a
    // single fault anywhere makes it Windows-1252.
    m_encoding = valid || m_start == 3 ? TTextEncoding::Utf8 : TTextEncoding::Windows1252;
    // The scan left the position at the fault or at the end; Rewind puts it back after the mark
    // and resets the line count.
    Rewind();
    return true;
}

void TTextRecordReader::Rewind()
{
    m_file.seek(m_start);
    m_lineNumber = 0;
}

QString TTextRecordReader::Decode(const QByteArray &bytes) const
{
    return TextImportValues::Decode(bytes, m_encoding);
}

bool TTextRecordReader::ReadLine(QString &line)
{
    // Each call counts one physical line, so m_lineNumber is the number of the line just read. All
    // trailing CR and LF bytes are stripped, which serves LF and CRLF files alike; a CR in
    // mid-line stays in the text.
    if (!m_file.isOpen() || m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    ++m_lineNumber;
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = Decode(bytes);
    return true;
}

bool TTextRecordReader::ReadRecord(TTextRecord &record)
{
    // The record is reset even when false is returned, and an empty line leaves it with its line
    // number but no cells.
    record.Cells.clear();
    record.Unterminated = false;
    QString line;
    if (!ReadLine(line))
        return false;
    record.Line = m_lineNumber;
    if (line.isEmpty())
        return true;
    QString cell;
    bool inQuotes = false;
    bool cellQuoted = false;
    cutLine(line, m_separator, record.Cells, cell, inQuotes, cellQuoted);
    // While a quoted cell is open, whole further lines are consumed and cellQuoted carries over,
    // so Line stays at the record's first line while NextLine moves past all of them.
    while (inQuotes) {
        if (!ReadLine(line)) {
            // At the end of the file the partial cell is still appended and the record returned,
            // flagged.
            record.Unterminated = true;
            break;
        }
        // A line break inside quotes belongs to the cell.
        cell.append(QStringLiteral("\r\n"));
        cutLine(line, m_separator, record.Cells, cell, inQuotes, cellQuoted);
    }
    // The cell after the last separator is added here: "a;b" gives a and b, and "a;" gives a and
    // an empty cell.
    record.Cells.append(cell);
    return true;
}

int TTextRecordReader::Permille() const
{
    const qint64 size = m_file.size();
    // Position over size in thousandths: 512 KiB read of a 1 MiB file gives 500; an empty file
    // reports 1000, as finished.
    return size <= 0 ? 1000 : int(m_file.pos() * 1000 / size);
}
