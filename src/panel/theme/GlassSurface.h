#pragma once

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QRectF>

class QPainter;

namespace wenu {

// The glass look shared by the form controls and buttons: a rounded rectangle
// filled and outlined with a 1-point line that lies inside the rectangle.
struct GlassSurface
{
    QColor fill;
    QColor outline;
    qreal radius = 10;
    qreal lineWidth = 1;

    // White at 0.06 outlined white at 0.12, the resting look of every form control.
    static GlassSurface standard();

    void paint(QPainter &painter, const QRectF &rect) const;
};

// A rounded rectangle of radius filled with fill and outlined by a 1-point
// line in outline (none while outline is clear), both just inside rect.
// Leaves the painter antialiased.
void paintRoundedFill(QPainter &painter, const QRectF &rect, qreal radius, const QBrush &fill, const QColor &outline);

// The painted stand-in for the blur material, filling rect (clip first for
// rounded shapes): a dark tint that keeps white text readable.
void paintGlassMaterial(QPainter &painter, const QRectF &rect);
// The one card of the panel: the material in a rounded rectangle outlined by a
// 1-point white line at 0.2 that lies wholly inside it. Given the repaint's
// exposed rectangle, only the band of the card around it is drawn.
void paintGlassCard(QPainter &painter, const QRectF &rect, qreal radius, const QRect &exposed = {});

} // namespace wenu
