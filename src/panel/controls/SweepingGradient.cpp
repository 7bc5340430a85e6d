/*
 * Paints a soft band of light across a rectangle, at a place set by a phase. The drawing is a free
 * function, so other widgets can use it in their own painting; the widget here only stores a phase
 * and colour and calls it. Nothing here advances the phase.
 */
#include "panel/controls/SweepingGradient.h"

#include "panel/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace wenu {

qreal sweepOffset(qreal width, qreal phase)
{
    const qreal band = 0.6 * width;
    // For a width of 100 the band is 60: phase 0 gives -60, 0.5 gives 50 and 1 gives 160. The band
    // is past the right edge from about 0.73 on, which leaves a pause before a loop starts again.
    return (2 * band + width) * phase - band;
}

void paintSweepingGradient(QPainter &painter, const QRectF &rect, qreal phase, const QColor &color)
{
    const qreal band = 0.6 * rect.width();
    if (band <= 0)
        return;
    const qreal left = rect.left() + sweepOffset(rect.width(), phase);
    QLinearGradient gradient(left, 0, left + band, 0);
    const std::pair<qreal, qreal> stops[] = {{0, 0},      {0.2, 0.05}, {0.4, 0.25}, {0.5, 0.35},
                                             {0.6, 0.25}, {0.8, 0.05}, {1, 0}};
    for (const auto &[at, opacity] : stops)
        gradient.setColorAt(at, theme::faded(color, opacity));
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    // The gradient is fixed to the whole band, so cutting the fill to rect does not shift its
    // colours.
    painter.fillRect(QRectF(left, rect.top(), band, rect.height()).intersected(rect), gradient);
    painter.restore();
}

SweepingGradient::SweepingGradient(QWidget *parent)
    : QWidget(parent)
    , m_color(theme::accent())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SweepingGradient::setShimmerPhase(qreal phase)
{
    m_phase = phase;
    update();
}

void SweepingGradient::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SweepingGradient::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSweepingGradient(painter, rect(), m_phase, m_color);
}

} // namespace wenu
