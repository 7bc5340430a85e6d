#include "panel/controls/FootFade.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace wenu {

FootFade::FootFade(QWidget *target, int height)
    : QGraphicsEffect(target)
    , m_target(target)
    , m_height(height)
{
    target->setGraphicsEffect(this);
}

// The repaint's region in the target's coordinates: Qt clips the painter's
// engine to it, in device pixels. Rendering the whole target instead would
// repaint every child on each frame of one child's animation.
QRegion FootFade::exposed(const QPainter &painter) const
{
    const QRect whole = m_target->rect();
    const QRegion clip = painter.paintEngine() ? painter.paintEngine()->systemClip() : QRegion();
    bool invertible = false;
    const QTransform toTarget = painter.deviceTransform().inverted(&invertible);
    if (clip.isEmpty() || !invertible)
        return whole;
    QRegion region;
    for (const QRect &area : clip)
        region += toTarget.mapRect(QRectF(area)).toAlignedRect();
    return region & whole;
}

void FootFade::draw(QPainter *painter)
{
    const QRect whole = m_target->rect();
    const QRegion asked = exposed(*painter);
    const int bandTop = std::max(0, whole.height() - m_height);
    const QRegion above = asked & QRect(0, 0, whole.width(), bandTop);
    const QRect band(0, bandTop, whole.width(), whole.height() - bandTop);
    // While the effect draws, rendering the target paints it plainly. A
    // region renders with its bounding rectangle's corner at the offset given.
    if (!above.isEmpty())
        m_target->render(painter, above.boundingRect().topLeft(), above, QWidget::DrawChildren);
    const QRegion bandAsked = asked & band;
    if (bandAsked.isEmpty())
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap foot(band.size() * ratio);
    foot.setDevicePixelRatio(ratio);
    foot.fill(Qt::transparent);
    m_target->render(&foot, bandAsked.boundingRect().topLeft() - band.topLeft(), bandAsked, QWidget::DrawChildren);
    {
        QPainter mask(&foot);
        QLinearGradient fade(0, 0, 0, band.height());
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(1, Qt::transparent);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.fillRect(QRect(QPoint(), band.size()), fade);
    }
    painter->drawPixmap(band.topLeft(), foot);
}

} // namespace wenu
