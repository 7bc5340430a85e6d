#include "panel/controls/BlurCard.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

BlurCard::BlurCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void BlurCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGlassCard(painter, rect(), theme::radius::card);
}

} // namespace wenu
