/*
 * Fills the rectangle with a diagonal gradient, from muted blue at the top left to mauve at the
 * bottom right.
 */
#include "panel/fake/StandInDesktop.h"

#include <QLinearGradient>
#include <QPainter>

namespace wenu::panel {

void paintStandInDesktop(QPainter &painter, const QRect &rect)
{
    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0, QColor(58, 82, 128));
    sky.setColorAt(1, QColor(132, 96, 140));
    painter.fillRect(rect, sky);
}

} // namespace wenu::panel
