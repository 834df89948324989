/*
 * Writes the activity export as delimited text: the separator is chosen by index, texts can have
 * their separators replaced, and QuoteCell encloses any cell that could split a line. The base
 * TActExport writes the header and the rows through these overrides, and WriteIntro puts the
 * title, the date and a blank line first.
 */
#include "export/TextExport.h"

#include "foundation/CorvaleExceptions.h"
#include "foundation/PGUtils.h"

#include <QDate>

TTextExport::TTextExport()
{
    m_separator = QStringLiteral("\t");
}

void TTextExport::SetSeparator(int index)
{
    static const QStringList separators = {QStringLiteral("\t"), QStringLiteral(";"), QStringLiteral(":"), QStringLiteral(",")};
    if (index < 0 || index >= separators.size())
        throw EExport(QStringLiteral("Export 05"));
    m_separator = separators.at(index);
}

void TTextExport::SetReplace(bool replace, const QString &replaceText)
{
    m_replace = replace;
    m_replaceText = replaceText;
}

QString TTextExport::TransformText(const QString &value) const
{
    if (!m_replace)
        return value;
    return TTulloUtilString::ReplaceAll(value, m_separator, m_replaceText);
}

QString TTextExport::QuoteCell(const QString &cell) const
{
    const QChar quote = QLatin1Char('"');
    // Example with ";": a;b becomes "a;b" and say "hi" becomes "say ""hi"""; a cell without these
    // characters stays unquoted.
    if (!cell.contains(m_separator) && !cell.contains(quote) && !cell.contains(QLatin1Char('\r'))
        && !cell.contains(QLatin1Char('\n')))
        return cell;
    QString quoted = cell;
    quoted.replace(quote, QStringLiteral("\"\""));
    return quote + quoted + quote;
}

void TTextExport::WriteIntro()
{
    // The title is a line of one cell, read by the same reader.
    WriteLine(QuoteCell(TransformText(m_title)));
    WriteLine(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    WriteLine(QString());
    TActExport::WriteIntro();
}
