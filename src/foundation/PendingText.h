#pragma once

#include <QString>

// The text of a list cell that is worked out only when it is read (see
// TStringGrid::SetPendingFill). It is known by the address of its
// characters, which every copy shares, so no text a user typed or the diary
// holds can be taken for it.
namespace TPendingText
{
inline const QString &Mark()
{
    static const QString mark = QStringLiteral("\u2026");
    return mark;
}

inline bool Is(const QString &text)
{
    return text.size() == 1 && text.constData() == Mark().constData();
}
} // namespace TPendingText
