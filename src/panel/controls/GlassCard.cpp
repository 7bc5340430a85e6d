/*
 * Paints one glass surface over the widget's whole rectangle, in two colours fixed at
 * construction; child widgets then draw on top of it.
 */
#include "panel/controls/GlassCard.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

GlassCard::GlassCard(const QColor &fill, const QColor &outline, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_outline(outline)
{ }

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassSurface{m_fill, m_outline, theme::radius::glass, 1}.paint(painter, rect());
}

} // namespace wenu
