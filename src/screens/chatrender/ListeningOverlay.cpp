/*
 * Paints a vertical accent gradient whose opacity follows one animated value. Showing the widget
 * sets that value looping, hiding it puts the value back to 0, and each paint reads whatever it
 * holds at that moment, so the widget's visibility alone drives the effect.
 */
#include "screens/chatrender/ListeningOverlay.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace wenu {

namespace { }

ListeningOverlay::ListeningOverlay(QWidget *parent)
    : QWidget(parent)
    , m_pulse(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

qreal ListeningOverlay::pulse() const
{
    return m_pulse->value();
}

void ListeningOverlay::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void ListeningOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A further show event with no hide in between leaves the running loop alone instead of
    // starting it over.
    if (m_pulsing)
        return;
    m_pulsing = true;
    if (AnimatedValue::animationsEnabled())
        m_pulse->loop(0, 1, theme::motion::listeningPulse, true);
    else
        m_pulse->setValue(1); // without animations the tint rests fully shown
}

void ListeningOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Out of sight the loop would keep the animation timer and repaints going.
    m_pulsing = false;
    m_pulse->setValue(0);
}

void ListeningOverlay::paintEvent(QPaintEvent *)
{
    const qreal opacity = m_pulse->value();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    // The stops follow the current height: at 300 high they fall at y 0, 100, 200 and 300. The
    // painter's opacity multiplies their alpha, so at a pulse of 0.5 the bottom edge's 0.2 shows
    // as 0.1.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, theme::accent(0));
    gradient.setColorAt(1.0 / 3, theme::accent(0.05));
    gradient.setColorAt(2.0 / 3, theme::accent(0.12));
    gradient.setColorAt(1, theme::accent(0.2));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
}

} // namespace wenu
