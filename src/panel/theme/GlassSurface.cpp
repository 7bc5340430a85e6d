#include "panel/theme/GlassSurface.h"

#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

GlassSurface GlassSurface::standard()
{
    return {theme::white(0.06), theme::white(0.12), theme::radius::glass, 1};
}

void GlassSurface::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = lineWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.setPen(outline.alpha() > 0 && lineWidth > 0 ? QPen(outline, lineWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(inner, qMax(0.0, radius - inset), qMax(0.0, radius - inset));
    painter.restore();
}

} // namespace wenu
