/*
 * Paints translucent rounded surfaces: a configurable one with fill and outline, a plain rounded
 * fill, and a card that clips a vertical tint to its corners and outlines it. Outlines are inset
 * by half their width to stay inside the given rectangle.
 */
#include "panel/theme/GlassSurface.h"

#include "panel/theme/QuietPainting.h"
#include "panel/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

GlassSurface GlassSurface::standard()
{
    return {theme::white(0.06), theme::white(0.12), theme::radius::glass, 1};
}

void GlassSurface::paint(QPainter &painter, const QRectF &rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path. With lineWidth 1 the path moves in by 0.5 and its radius
    // shrinks by 0.5, so the outer edge keeps the requested radius.
    const qreal inset = lineWidth / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.setPen(outline.alpha() > 0 && lineWidth > 0 ? QPen(outline, lineWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(inner, qMax(0.0, radius - inset), qMax(0.0, radius - inset));
    painter.restore();
}

// Antialiasing stays switched on in the painter afterwards, as the state is not saved here.
void paintRoundedFill(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const QColor &outline)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill);
    if (outline.alpha() > 0)
        painter.strokePath(path, QPen(outline, 1));
}

void paintGlassMaterial(QPainter &painter, const QRectF &rect)
{
    QLinearGradient tint(rect.topLeft(), rect.bottomLeft());
    const QColor base = theme::glassTint();
    tint.setColorAt(0, base.lighter(115));
    tint.setColorAt(1, base);
    painter.fillRect(rect, tint);
}

void paintGlassCard(QPainter &painter, const QRectF &rect, qreal radius, const QRect &exposed)
{
    const QRectF shape = cutToRepaint(rect, exposed, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    QPainterPath card;
    card.addRoundedRect(shape, radius, radius);
    painter.setClipPath(card, Qt::IntersectClip);
    // The material's tint runs over the whole card, whatever band of it is drawn.
    paintGlassMaterial(painter, rect);
    // Drops the clip before the outline is drawn, so the clip does not cut into the stroke's
    // smoothed edge.
    painter.restore();
    painter.setPen(QPen(theme::white(0.2), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.restore();
}

} // namespace wenu
