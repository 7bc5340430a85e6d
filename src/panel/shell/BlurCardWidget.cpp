/*
 * Draws a rounded, filled and outlined card, and a widget that paints one over its whole area.
 */
#include "panel/shell/BlurCardWidget.h"

#include "panel/shell/ShellColors.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu::panel {

void paintGlassCard(QPainter &painter, const QRectF &box, qreal radius)
{
    QPainterPath card;
    // Inset by half the pen's width, so the outline stays inside the box: a width of 100 gives 0.5
    // to 99.5.
    card.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(card, colors::glassFill());
    painter.setPen(QPen(colors::glassOutline(), 1));
    painter.drawPath(card);
}

void BlurCardWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassCard(painter, rect(), 22);
}

} // namespace wenu::panel
