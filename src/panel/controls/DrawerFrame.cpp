/*
 * Paints a drawer's backdrop: the border outline, closed into a shape, clips the blur material,
 * and the same outline is then stroked while still open, so the leading edge gets no line.
 */
#include "panel/controls/DrawerFrame.h"

#include "panel/controls/DrawerBorderShape.h"
#include "panel/controls/VisualEffectBlur.h"
#include "panel/theme/QuietPainting.h"
#include "panel/theme/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

DrawerFrame::DrawerFrame(QWidget *parent)
    : QWidget(parent)
{ }

void DrawerFrame::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DrawerBorderShape border{theme::radius::card};
    // A caret's blink or a hover repaints a band of the drawer, not all of it.
    const QRectF bounds =
        cutToRepaint(QRectF(rect()).adjusted(0, 0.5, -0.5, -0.5), event->rect(), border.cornerRadius);
    QPainterPath fill = border.path(bounds);
    fill.closeSubpath();
    painter.save();
    painter.setClipPath(fill, Qt::IntersectClip);
    // The material gets the widget's whole rectangle even when only a band repaints; the clip
    // alone limits what is drawn.
    VisualEffectBlur::paintMaterial(painter, rect());
    painter.restore();
    painter.strokePath(border.path(bounds), QPen(theme::white(0.2), 1));
}

} // namespace wenu
