#include "panel/controls/DrawerBorderShape.h"

namespace wenu {

QPainterPath DrawerBorderShape::path(const QRectF &rect) const
{
    const qreal r = cornerRadius;
    QPainterPath outline;
    outline.moveTo(rect.left(), rect.top());
    outline.lineTo(rect.right() - r, rect.top());
    // Qt's arc angles run counter-clockwise with y up: 90° is the top.
    outline.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
    outline.lineTo(rect.right(), rect.bottom() - r);
    outline.arcTo(QRectF(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    outline.lineTo(rect.left(), rect.bottom());
    return outline;
}

} // namespace wenu
