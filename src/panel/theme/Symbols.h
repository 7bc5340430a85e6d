#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace wenu {

// The panel's icons, named after the system symbols the screens ask for
// ("gearshape", "bell.fill", "chevron.down", …), painted as vector glyphs so
// they stay sharp at any scale and take any colour.
bool isKnownSymbol(const QString &name);
// Every name with a glyph, in the order the painter's table lists them.
QStringList symbolNames();
// Paints the symbol centred in box, its strokes as heavy as weight. An unknown
// name paints a small outlined circle and is reported once: the program logs
// it, the widget tests fail on it (setUnknownSymbolReport).
void paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &color,
                 QFont::Weight weight = QFont::Normal);
using UnknownSymbolReport = std::function<void(const QString &name)>;
// Replaces what a name without a glyph does (none: the log line again) and
// gives the report it replaced.
UnknownSymbolReport setUnknownSymbolReport(UnknownSymbolReport report);

} // namespace wenu
