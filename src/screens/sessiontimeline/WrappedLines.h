#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace wenu {

// text broken into lines no wider than width, at most maxLines of them (0:
// any number); when more would follow, the last line shown ends in an ellipsis.
QStringList wrappedLines(const QFont &font, const QString &text, double width, int maxLines);

} // namespace wenu
