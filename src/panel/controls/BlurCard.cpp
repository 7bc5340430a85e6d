/*
 * Paints the whole widget as a glass card, passing the area to be repainted separately from the
 * card's full rectangle.
 */
#include "panel/controls/BlurCard.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace wenu {

BlurCard::BlurCard(QWidget *parent)
    : QWidget(parent)
{
    // Qt then fills no background of its own, which would show outside the rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlurCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    paintGlassCard(painter, rect(), theme::radius::card, event->rect());
}

} // namespace wenu
