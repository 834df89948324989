#pragma once

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

// Reading delimited text files (spreadsheets saved as text, and the
// program's own text export) without widgets: the file's encoding and
// separator, its records cut into cells as RFC 4180 describes, and the
// value texts of the cells turned into the program's value formats.

enum class TTextEncoding { Utf8, Windows1252 };

// How the day, month and year of a date with "." or "/" stand. Dates of
// the form yyyy-mm-dd are read the same in every order.
enum class TDateOrder { DayMonthYear, MonthDayYear };

// One record of the file: its cells and the line number (1 = the file's
// first line) where it starts; a quoted cell may span several lines.
struct TTextRecord
{
    int Line = 0;
    QStringList Cells;
    // Set when the file ends inside a quoted cell.
    bool Unterminated = false;
};

namespace TextImportValues
{
// UTF-8 when the bytes start with its byte-order mark or are valid UTF-8,
// else Windows-1252.
TTextEncoding DetectEncoding(const QByteArray &bytes);
// The bytes as text; a UTF-8 byte-order mark is dropped.
QString Decode(const QByteArray &bytes, TTextEncoding encoding);
// The separator the header line is cut by: of tab, ";", "," and ":", the one
// occurring most often outside quotes (the first of that order on a tie); a
// tab when none occurs.
QChar DetectSeparator(const QString &headerLine);
// The separator's index in the order the windows list them: 0 a tab, 1
// ";", 2 ":", 3 ","; and back.
int SeparatorIndex(QChar separator);
QChar SeparatorOfIndex(int index);

// The value texts in the program's formats. Each returns false, leaving
// `result` alone, for a text it cannot read; an empty (blank) text is read
// as no value, an empty result.
//
// A decimal number with "." or "," as decimal sign ("12,5" gives "12.5");
// blanks and a leading "+" are dropped.
bool ReadDecimal(const QString &text, QString &result);
// A whole number (a decimal part of zeros is allowed: "145,0").
bool ReadInteger(const QString &text, QString &result);
// A date as yyyy-mm-dd, dd.mm.yyyy or d/m/yyyy (m/d/yyyy in MonthDayYear),
// a time of day after it ignored, to "yyyy-MM-dd".
bool ReadDate(const QString &text, TDateOrder order, QString &result);
// True when a date text could be read in both orders with different days
// (3/4/2024), so that the user must choose.
bool IsAmbiguousDate(const QString &text);
// A duration given as minutes (decimal minutes allowed: "41.5"), "mm:ss" or
// "h:mm:ss", to the program's duration encoding: minutes, then the seconds
// as two decimals ("41:30" gives "41.30", "1:02:03" gives "62.03").
bool ReadDuration(const QString &text, QString &result);
} // namespace TextImportValues

// Reads the records of a delimited text file one at a time, so that a file
// of any length is read in a bounded amount of memory.
class TTextRecordReader
{
public:
    TTextRecordReader() = default;
    TTextRecordReader(const TTextRecordReader &) = delete;
    TTextRecordReader &operator=(const TTextRecordReader &) = delete;

    // Opens the file; false with ErrorString() when it cannot be read. The
    // encoding is detected here unless set afterwards by SetEncoding.
    bool Open(const QString &fileName);
    QString ErrorString() const { return m_file.errorString(); }
    TTextEncoding Encoding() const { return m_encoding; }
    void SetEncoding(TTextEncoding encoding) { m_encoding = encoding; }
    void SetSeparator(QChar separator) { m_separator = separator; }
    QChar Separator() const { return m_separator; }

    // Back to the start of the file (after a byte-order mark).
    void Rewind();
    // The next physical line as text without its line end; false at the end.
    bool ReadLine(QString &line);
    // The next record, which may span lines when a quoted cell holds line
    // breaks; false at the end of the file. Empty lines give a record with no
    // cells.
    bool ReadRecord(TTextRecord &record);
    // The line number of the next line to be read (1-based).
    int NextLine() const { return m_lineNumber + 1; }
    // How far into the file the reader is, 0..1000.
    int Permille() const;

private:
    QString Decode(const QByteArray &bytes) const;

    QFile m_file;
    TTextEncoding m_encoding = TTextEncoding::Utf8;
    QChar m_separator = QLatin1Char('\t');
    qint64 m_start = 0;
    int m_lineNumber = 0;
};
