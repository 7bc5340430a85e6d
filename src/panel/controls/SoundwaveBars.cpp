/*
 * Paints a centred row of rounded bars, each with its height held in an AnimatedValue of its own.
 * Showing the widget starts a loop on every bar and hiding it puts them back at rest height, so an
 * owner drives it through visibility alone. Painting just reads the heights of the moment.
 */
#include "panel/controls/SoundwaveBars.h"

#include "panel/theme/Animation.h"

#include <QPainter>

namespace wenu {

namespace {
constexpr SoundwaveBars::BarMotion motions[] = {
    {6, 3, 400}, {10, 4, 350}, {14, 5, 450}, {8, 3, 380}, {5, 2, 420}, {8, 3, 400},
};
constexpr qreal barWidth = 2;
constexpr qreal barGap = 2;
} // namespace

SoundwaveBars::SoundwaveBars(int barCount, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Five bars fill this width exactly: 5 * 2 for the bars plus 4 * 2 for the gaps is 18. The
    // height matches the tallest entry in motions, 14.
    setFixedSize(18, 14);
    for (int i = 0; i < qMax(0, barCount); ++i)
        m_bars.append(new AnimatedValue(this, motionOf(i).restHeight));
}

SoundwaveBars::BarMotion SoundwaveBars::motionOf(int index)
{
    // A negative index takes the first entry, and 9 takes the last, at index 5.
    return motions[qBound(0, index, int(std::size(motions)) - 1)];
}

qreal SoundwaveBars::barHeight(int index) const
{
    // value() gives null for an index out of range, so such a bar counts as 0 high.
    return m_bars.value(index) ? m_bars[index]->value() : 0;
}

QSize SoundwaveBars::sizeHint() const
{
    return QSize(18, 14);
}

void SoundwaveBars::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A second show event with no hide between leaves the running loops alone.
    if (m_animating)
        return;
    m_animating = true;
    for (int i = 0; i < m_bars.size(); ++i) {
        const BarMotion motion = motionOf(i);
        m_bars[i]->loop(motion.restHeight, motion.animatingHeight, motion.durationMs, QEasingCurve::InOutQuad, true,
                        100 * i);
    }
}

void SoundwaveBars::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Out of sight the loops would keep the animation timer and repaints going.
    m_animating = false;
    for (int i = 0; i < m_bars.size(); ++i)
        m_bars[i]->setValue(motionOf(i).restHeight);
}

void SoundwaveBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    const qreal total = m_bars.size() * barWidth + qMax(0, int(m_bars.size()) - 1) * barGap;
    // Three bars total 10, so in a width of 18 they start at 4.
    const qreal left = (width() - total) / 2;
    for (int i = 0; i < m_bars.size(); ++i) {
        const qreal h = barHeight(i);
        painter.drawRoundedRect(QRectF(left + i * (barWidth + barGap), (height() - h) / 2, barWidth, h), 1, 1);
    }
}

} // namespace wenu
