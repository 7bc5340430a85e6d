#include "panel/controls/BlurCard.h"

#include "panel/controls/VisualEffectBlur.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

BlurCard::BlurCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlurCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath card;
    card.addRoundedRect(bounds, theme::radius::card, theme::radius::card);
    painter.save();
    painter.setClipPath(card);
    VisualEffectBlur::paintMaterial(painter, bounds);
    painter.restore();
    const QRectF inner = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme::white(0.2), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, theme::radius::card - 0.5, theme::radius::card - 0.5);
}

} // namespace wenu
