#pragma once

#include "export/ActExport.h"

// The export as delimited text: the title, today's date, an empty line, the
// header line and one line per activity, the cells separated by a tab, ";",
// ":" or ",". With Replace set, every separator inside a text of the diary
// is replaced by the replace text first. A cell that still holds the
// separator, a double quote or a line break is then written in double
// quotes with its own double quotes doubled, as a reader of delimited text
// (RFC 4180) expects, so that no text can split a line or join it with the
// next; every other cell is written as it is.
class TTextExport : public TActExport
{
public:
    TTextExport();

    // 0 a tab, 1 ";", 2 ":", 3 ","; any other index raises "Export 05".
    void SetSeparator(int index);
    void SetReplace(bool replace, const QString &replaceText);
    QString Separator() const { return m_separator; }

protected:
    void WriteIntro() override;
    QString HeaderSeparator() const override { return m_separator; }
    QString RowSeparator() const override { return m_separator; }
    QString TransformText(const QString &value) const override;
    QString QuoteCell(const QString &cell) const override;

private:
    bool m_replace = false;
    QString m_replaceText;
};
