/*
 * Animates a row of bars from a repeating clock timer that runs between the show and hide events.
 * Each tick advances the animation time and asks for a repaint, and paintEvent computes the bars
 * from that time alone. Hiding keeps the time, so the wave resumes where it stopped.
 */
#include "panel/controls/WaveformView.h"

#include <QPainter>

#include <cmath>

namespace wenu {

namespace {
constexpr qreal barWidth = 3;
constexpr qreal barGap = 4;
constexpr qreal rowHeight = 24;
constexpr std::chrono::milliseconds tick{50};
} // namespace

WaveformView::WaveformView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(int(rowHeight));
}

WaveformView::~WaveformView()
{
    // The timer's callback uses this object, so it is cancelled before the members go.
    stopTimer();
}

qreal WaveformView::barHeight(double animationTime, int index)
{
    // At time 0, bar 0 has height 4 and bar 1 about 0.565 × 20 + 4 = 15.3.
    return std::abs(std::sin(2 * animationTime + 0.6 * index)) * 20 + 4;
}

QSize WaveformView::sizeHint() const
{
    // 14 × 3 + 13 × 4 = 94 wide.
    return QSize(int(barCount * barWidth + (barCount - 1) * barGap), int(rowHeight));
}

void WaveformView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A repeated show event must not leave two timers running, which would double the speed.
    stopTimer();
    m_timer = Clock::current().repeating(tick, this, [this] {
        // Equals the 50 ms tick in seconds; change both together to keep the wave's pace.
        m_animationTime += 0.05;
        update();
    });
}

void WaveformView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopTimer();
}

void WaveformView::stopTimer()
{
    if (m_timer)
        m_timer->cancel();
}

void WaveformView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal total = barCount * barWidth + (barCount - 1) * barGap;
    const qreal left = (width() - total) / 2;
    const qreal middle = height() / 2.0;
    for (int i = 0; i < barCount; ++i) {
        const qreal h = barHeight(m_animationTime, i);
        const QRectF bar(left + i * (barWidth + barGap), middle - h / 2, barWidth, h);
        painter.drawRoundedRect(bar, barWidth / 2, barWidth / 2);
    }
}

} // namespace wenu
