#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace wenu {

// A soft shadow under a rounded rectangle: faint copies grown by up to blur,
// moved down by offset, together about as dark as opacity.
void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, qreal blur, qreal offset, qreal opacity);

} // namespace wenu
