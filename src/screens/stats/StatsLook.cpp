/*
 * Gives the statistics widgets their shared colours and painted shapes. Tones map to theme
 * colours, and the paint functions save and restore the painter, so a caller keeps its own pen,
 * brush and hints.
 */
#include "screens/stats/StatsLook.h"

#include "panel/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wenu::statslook {

QColor goldColor(qreal opacity)
{
    return QColor::fromRgbF(1.0, 215 / 255.0, 0, opacity);
}

QColor toneColor(StatsTone tone, qreal opacity)
{
    switch (tone) {
    case StatsTone::highlight: return theme::accent(opacity);
    case StatsTone::success: return theme::successGreen(opacity);
    case StatsTone::warning: return theme::warningRed(opacity);
    case StatsTone::orange: return theme::systemOrange(opacity);
    }
    // Reached only by a value outside the four cases, which then looks like highlight.
    return theme::accent(opacity);
}

void paintPanel(QPainter &painter, const QRectF &rect, qreal radius, qreal fillOpacity, qreal outlineOpacity)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a point in on each side, so the outline, 1 wide and centred on the path, stays inside
    // rect.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, theme::white(fillOpacity));
    painter.strokePath(shape, QPen(theme::white(outlineOpacity), 1));
    painter.restore();
}

void paintShareBar(QPainter &painter, const QRectF &track, qreal share, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = track.height() / 2;
    painter.setBrush(theme::white(0.1));
    painter.drawRoundedRect(track, radius, radius);
    // A share of 1.3 fills the whole track and a negative one leaves it empty, so the bar never
    // runs past its track.
    const qreal width = track.width() * std::clamp(share, 0.0, 1.0);
    if (width > 0) {
        QLinearGradient gradient(track.topLeft(), track.bottomLeft());
        gradient.setColorAt(0, color.lighter(125));
        gradient.setColorAt(1, color);
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(width, track.height())), radius, radius);
    }
    painter.restore();
}

} // namespace wenu::statslook
