/*
 * Draws three dots in a row, each with its own animated value that sets both its size and its
 * opacity. Showing the widget starts the three loops with staggered delays, and hiding it returns
 * the values to 0. The look passed at construction fixes the geometry and timing for the widget's
 * lifetime.
 */
#include "screens/chatrender/LoadingDotsView.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

LoadingDotsView::Look LoadingDotsView::chatLook()
{
    Look look;
    look.color = theme::accent();
    return look;
}

LoadingDotsView::LoadingDotsView(QWidget *parent)
    : LoadingDotsView(chatLook(), parent)
{ }

LoadingDotsView::LoadingDotsView(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Waiting for a reply"));
    for (auto &dot : m_dots)
        dot = new AnimatedValue(this, 0);
    // Needs m_look to be set already, since the size comes from it: diameter 6 and spacing 6 give
    // 30 by 6.
    setFixedSize(sizeHint());
}

qreal LoadingDotsView::dotProgress(int index) const
{
    // An index outside the three dots reads as 0, the resting state.
    return index >= 0 && index < int(m_dots.size()) ? m_dots[index]->value() : 0;
}

QSize LoadingDotsView::sizeHint() const
{
    return QSize(qCeil(m_look.diameter * 3 + m_look.spacing * 2), qCeil(m_look.diameter));
}

void LoadingDotsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animating)
        return;
    m_animating = true;
    // Dot i waits i delay steps, so the first starts at once and the third after two steps.
    for (int i = 0; i < int(m_dots.size()); ++i) {
        // Without animations the dots rest in the look they pulse to.
        if (AnimatedValue::animationsEnabled())
            m_dots[i]->loop(0, 1, m_look.motion, true, i * m_look.delayStep);
        else
            m_dots[i]->setValue(1);
    }
}

void LoadingDotsView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Out of sight the loops would keep the animation timer and repaints going.
    m_animating = false;
    for (AnimatedValue *dot : m_dots)
        dot->setValue(0);
}

void LoadingDotsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = m_look.diameter / 2;
    for (int i = 0; i < int(m_dots.size()); ++i) {
        const qreal t = m_dots[i]->value();
        // Blends from the resting value to 1: with a rest scale of 0.4 and a rest opacity of 0.3,
        // t at 0.5 gives 0.7 and 0.65.
        const qreal scale = m_look.restScale + (1 - m_look.restScale) * t;
        const qreal opacity = m_look.restOpacity + (1 - m_look.restOpacity) * t;
        // Centres keep their full-size spacing, at x 3, 15 and 27 for the default look, so a dot
        // shrinks in place.
        const QPointF centre(radius + i * (m_look.diameter + m_look.spacing), height() / 2.0);
        painter.setBrush(theme::faded(m_look.color, opacity));
        painter.drawEllipse(centre, radius * scale, radius * scale);
    }
}

} // namespace wenu
