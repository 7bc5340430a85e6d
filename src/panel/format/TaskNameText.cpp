/*
 * Swaps a blank name for "Untitled"; all_of holds for an empty string too.
 */
#include "panel/format/TaskNameText.h"

#include <algorithm>

namespace wenu {

QString shownTaskName(const QString &name)
{
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.isSpace(); }))
        return QStringLiteral("Untitled");
    return name;
}

} // namespace wenu
