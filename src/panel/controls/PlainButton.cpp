/*
 * Supplies the behaviour that buttons with a custom look share: hover tracking, a focus ring and
 * pressing by Return. Pointer events go through setHovering, which starts the easing and tells
 * listeners; event adds the ring after the subclass has painted. The free functions connect
 * actions to a button and set its state silently.
 */
#include "panel/controls/PlainButton.h"

#include "panel/controls/FocusRing.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace wenu {

PlainButton::PlainButton(QWidget *parent, int hoverDurationMs)
    : QAbstractButton(parent)
    , m_hoverDurationMs(hoverDurationMs)
    , m_hover(new AnimatedValue(this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PlainButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void PlainButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

void PlainButton::paintEvent(QPaintEvent *)
{ }

QRectF PlainButton::focusRingRect() const
{
    return rect();
}

bool PlainButton::event(QEvent *event)
{
    // The base dispatches to paintEvent, so it must run before the ring is drawn.
    const bool handled = QAbstractButton::event(event);
    // Over whatever the subclass painted, so every look gets the same ring.
    if (event->type() == QEvent::Paint && hasFocus() && m_focusRingRadius >= 0) {
        QPainter painter(this);
        const QRectF ring = focusRingRect();
        // Caps the radius at half the shorter side: 14 on a 40 by 20 button becomes 10.
        paintFocusRing(painter, ring, qMin(m_focusRingRadius, qMin(ring.width(), ring.height()) / 2));
    }
    return handled;
}

void PlainButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeats are left out so that holding Return doesn't click again and again here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void onClick(QAbstractButton *button, std::function<void()> action)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        // Calling an empty std::function would throw.
        if (action)
            action();
    });
}

void onToggle(QAbstractButton *button, std::function<void(bool)> action)
{
    QObject::connect(button, &QAbstractButton::toggled, button, [action = std::move(action)](bool checked) {
        if (action)
            action(checked);
    });
}

void showChecked(QAbstractButton *button, bool checked)
{
    // Without this, setChecked would emit toggled and run the owner's action as if the user had
    // asked.
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
    button->update();
}

void PlainButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    // Set before the signal, so a listener that calls isHovering gets the new state.
    m_hovering = hovering;
    m_hover->animateTo(hovering ? 1 : 0, m_hoverDurationMs);
    update();
    Q_EMIT hoveringChanged(hovering);
}

} // namespace wenu
