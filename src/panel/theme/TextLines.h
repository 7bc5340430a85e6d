#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace wenu {

// text cut to width with an ellipsis where it ends, the ellipsis on the side
// the text is cut: a name in a right-to-left script loses its left end, and
// the ellipsis stands there too, not beside the name's first letters.
QString elidedLine(const QFont &font, const QString &text, double width);
QString elidedLine(const QFontMetricsF &metrics, const QString &text, double width);

// text broken into lines no wider than width, between words where it can (a
// word wider than a line breaks anywhere), at most maxLines of them (0: any
// number); when more would follow, the last line shown ends in an ellipsis.
QStringList wrappedLines(const QFont &font, const QString &text, double width, int maxLines);

} // namespace wenu
