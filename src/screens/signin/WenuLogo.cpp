#include "screens/signin/WenuLogo.h"

#include "panel/theme/Theme.h"
#include "screens/signin/SignInLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

// Room around the tile for its shadow (radius 10, 5 down).
constexpr int shadowRoom = 12;

} // namespace

WenuLogo::WenuLogo(int side, qreal cornerRadius, bool shadow, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_radius(cornerRadius)
    , m_shadow(shadow)
{
    const int room = shadow ? shadowRoom : 0;
    setFixedSize(side + 2 * room, side + 2 * room);
    setAccessibleName(QStringLiteral("Wenu"));
}

void WenuLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal room = m_shadow ? shadowRoom : 0;
    const QRectF tile(room, room, m_side, m_side);

    if (m_shadow)
        paintSoftShadow(painter, tile, m_radius, 20, 5, 0.4);

    QPainterPath shape;
    shape.addRoundedRect(tile, m_radius, m_radius);
    QLinearGradient glass(tile.topLeft(), tile.bottomRight());
    glass.setColorAt(0, theme::accent());
    glass.setColorAt(1, theme::accentGradientEnd());
    painter.fillPath(shape, glass);
    QLinearGradient shine(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    shine.setColorAt(0, theme::white(0.35));
    shine.setColorAt(1, theme::white(0));
    painter.fillPath(shape, shine);
    painter.strokePath(shape, QPen(theme::white(0.35), 1));

    const qreal u = m_side / 24.0;
    QPainterPath mark;
    mark.moveTo(tile.left() + 5 * u, tile.top() + 7.5 * u);
    mark.lineTo(tile.left() + 8.5 * u, tile.top() + 17 * u);
    mark.lineTo(tile.left() + 12 * u, tile.top() + 10 * u);
    mark.lineTo(tile.left() + 15.5 * u, tile.top() + 17 * u);
    mark.lineTo(tile.left() + 19 * u, tile.top() + 7.5 * u);
    painter.strokePath(mark, QPen(Qt::white, 2.2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace wenu
