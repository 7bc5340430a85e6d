#pragma once

#include <QString>

namespace wenu {

// What a screen shows and says of a task's name: the name, or "Untitled" for
// one that is empty or only blanks, which would leave a row, a card or a line
// that cannot be told apart. The stored name stays as it was typed.
QString shownTaskName(const QString &name);

} // namespace wenu
