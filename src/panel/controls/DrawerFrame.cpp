#include "panel/controls/DrawerFrame.h"

#include "panel/controls/DrawerBorderShape.h"
#include "panel/controls/VisualEffectBlur.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

DrawerFrame::DrawerFrame(QWidget *parent)
    : QWidget(parent)
{ }

void DrawerFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DrawerBorderShape border{theme::radius::card};
    const QRectF bounds = QRectF(rect()).adjusted(0, 0.5, -0.5, -0.5);
    QPainterPath fill = border.path(bounds);
    fill.closeSubpath();
    painter.save();
    painter.setClipPath(fill);
    VisualEffectBlur::paintMaterial(painter, rect());
    painter.restore();
    painter.strokePath(border.path(bounds), QPen(theme::white(0.2), 1));
}

} // namespace wenu
