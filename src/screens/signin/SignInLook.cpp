#include "screens/signin/SignInLook.h"

#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

void paintSoftShadow(QPainter &painter, const QRectF &shape, qreal radius, qreal blur, qreal offset, qreal opacity)
{
    constexpr int steps = 10;
    for (int step = steps; step >= 1; --step) {
        const qreal grow = blur / 2 * step / steps;
        QPainterPath layer;
        layer.addRoundedRect(shape.translated(0, offset).adjusted(-grow, -grow, grow, grow), radius + grow,
                             radius + grow);
        painter.fillPath(layer, theme::black(opacity / steps * (1 - step / (steps + 1.0))));
    }
}

} // namespace wenu
