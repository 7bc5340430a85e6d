#include "panel/controls/KeyboardFocus.h"

#include <QWidget>

namespace wenu {

bool takesTabFocus(const QWidget *widget)
{
    return widget && !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()
        && widget->isEnabled();
}

QWidget *firstTabStopIn(QWidget *container)
{
    if (!container)
        return nullptr;
    if (takesTabFocus(container))
        return container;
    // The chain runs through the whole window and comes back to its start.
    for (QWidget *next = container->nextInFocusChain(); next && next != container; next = next->nextInFocusChain()) {
        if (container->isAncestorOf(next) && takesTabFocus(next))
            return next;
    }
    return nullptr;
}

bool focusFirstIn(QWidget *container)
{
    QWidget *first = firstTabStopIn(container);
    if (!first)
        return false;
    first->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace wenu
