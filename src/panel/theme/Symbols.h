#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace wenu {

// The panel's icons, named after the system symbols the screens ask for
// ("gearshape", "bell.fill", "chevron.down", …), painted as vector glyphs so
// they stay sharp at any scale and take any colour.
bool isKnownSymbol(const QString &name);
// Paints the symbol centred in box, its strokes as heavy as weight; an unknown
// name paints a small outlined circle so the gap is visible.
void paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &color,
                 QFont::Weight weight = QFont::Normal);

} // namespace wenu
