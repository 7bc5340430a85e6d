/*
 * Watches mouse events on their way to window objects and compares each press with the one before
 * it. A press that comes soon and close enough to form a double click, yet resolves to a different
 * widget, is swallowed. The verdict is kept per button, so the double-click event and release that
 * follow share the press's fate.
 */
#include "panel/frame/SecondClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace wenu::panel {

namespace {

// The widget a press on this window goes to, as the window hands it on.
QWidget *widgetUnder(QWindow *window, const QPointF &place)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            // childAt gives null when the point hits no child, so the top-level widget itself is
            // then the target.
            QWidget *child = top->childAt(place.toPoint());
            return child ? child : top;
        }
    }
    return nullptr;
}

} // namespace

SecondClickGuard::SecondClickGuard(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

SecondClickGuard::~SecondClickGuard()
{
    qApp->removeEventFilter(this);
}

bool SecondClickGuard::landsElsewhere(const QMouseEvent &press, const QWidget *target) const
{
    if (!m_last || m_last->button != press.button())
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    // The interval is exclusive: at 400 ms, a gap of 399 still pairs and 400 does not. Times are
    // unsigned, so one running backwards wraps to a huge gap and ends the pair.
    if (press.timestamp() - m_last->time >= ulong(hints->mouseDoubleClickInterval()))
        return false;
    const QPointF moved = press.globalPosition() - m_last->place;
    if (qAbs(moved.x()) > hints->mouseDoubleClickDistance() || qAbs(moved.y()) > hints->mouseDoubleClickDistance())
        return false;
    // A first target that is gone was replaced too.
    return m_last->target != target;
}

bool SecondClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        || !watched->isWindowType())
        return false;
    const auto &mouse = *static_cast<QMouseEvent *>(event);
    if (type != QEvent::MouseButtonPress) {
        if (!m_swallowed.testFlag(mouse.button()))
            return false;
        // A double-click event leaves the flag set because its release is still to come; the
        // release clears it.
        if (type == QEvent::MouseButtonRelease)
            m_swallowed.setFlag(mouse.button(), false);
        return true;
    }
    QWidget *target = widgetUnder(static_cast<QWindow *>(watched), mouse.position());
    // The comparison must run before m_last is overwritten. Swallowed presses are remembered too:
    // after A then B in quick succession, a third click on B matches B and gets through.
    const bool swallow = landsElsewhere(mouse, target);
    m_last = Press{mouse.timestamp(), mouse.globalPosition(), mouse.button(), target};
    m_swallowed.setFlag(mouse.button(), swallow);
    return swallow;
}

} // namespace wenu::panel
