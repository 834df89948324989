#pragma once

#include <QStringList>

// The texts of the conditions a session is stored with: the weather, the
// wind direction and the sleep are stored as positions 1.. of their lists
// (0 for none), the performance as its index 0..4. The entry pages and the
// export both show them from here.
namespace ConditionTexts
{
const QStringList &Weather();
const QStringList &WindDirections();
const QStringList &Sleep();
// "Mycket dåligt" .. "Mycket bra".
const QStringList &Performance();
}
