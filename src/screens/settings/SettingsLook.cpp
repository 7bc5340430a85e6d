#include "screens/settings/SettingsLook.h"

#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu::settingslook {

QColor distractionRed(qreal opacity)
{
    return QColor::fromRgbF(239 / 255.0, 68 / 255.0, 68 / 255.0, opacity);
}

void paintSwitch(QPainter &painter, const QRectF &capsule, const QColor &color, qreal knobSide, qreal knobShift)
{
    const qreal radius = capsule.height() / 2;
    painter.setPen(QPen(theme::faded(color, 0.4), 1));
    painter.setBrush(theme::faded(color, 0.15));
    painter.drawRoundedRect(capsule.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QPointF centre = capsule.center() + QPointF(knobShift, 0);
    painter.drawEllipse(centre, knobSide / 2, knobSide / 2);
}

} // namespace wenu::settingslook
