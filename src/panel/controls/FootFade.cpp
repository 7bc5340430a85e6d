#include "panel/controls/FootFade.h"

#include <QLinearGradient>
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

void FootFade::draw(QPainter *painter)
{
    const QRect whole = m_target->rect();
    const int bandTop = std::max(0, whole.height() - m_height);
    const QRect above(0, 0, whole.width(), bandTop);
    const QRect band(0, bandTop, whole.width(), whole.height() - bandTop);
    // While the effect draws, rendering the target paints it plainly.
    if (!above.isEmpty())
        m_target->render(painter, QPoint(), QRegion(above), QWidget::DrawChildren);
    if (band.isEmpty())
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap foot(band.size() * ratio);
    foot.setDevicePixelRatio(ratio);
    foot.fill(Qt::transparent);
    m_target->render(&foot, QPoint(), QRegion(band), QWidget::DrawChildren);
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
