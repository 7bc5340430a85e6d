#include "panel/controls/KeyboardFocus.h"

#include <QWidget>

#include <vector>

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

void releaseHiddenFocus(QWidget *part)
{
    QWidget *focused = part ? part->window()->focusWidget() : nullptr;
    if (focused && !focused->isVisible() && (focused == part || part->isAncestorOf(focused)))
        focused->clearFocus();
}

void setReadingOrder(const QList<QWidget *> &parts)
{
    // Qt moves a widget whose focus proxy is a child of its own together with
    // every stop inside it, and no widget without a focus policy; a group of
    // controls, or a field that passes the focus to its editor, gets such a
    // proxy and a policy for the move.
    // A part without a stop of its own (a banner) takes no place in the order.
    struct Lent
    {
        QWidget *part;
        QWidget *ownProxy;
    };
    std::vector<Lent> lent;
    QList<QWidget *> ordered;
    for (QWidget *part : parts) {
        if (!part)
            continue;
        // A field's editor moves with the field it stands in for: left behind,
        // the field would be a stop of its own, handing the focus back to it.
        while (part->parentWidget() && part->parentWidget()->focusProxy() == part)
            part = part->parentWidget();
        if (part->focusPolicy() != Qt::NoFocus) {
            ordered.append(part);
            continue;
        }
        // A policy given to a widget with a proxy goes to the proxy too: the
        // field's own proxy waits aside while the field lends one.
        QWidget *ownProxy = part->focusProxy();
        part->setFocusProxy(nullptr);
        bool moved = false;
        for (QWidget *next = part->nextInFocusChain(); next && next != part; next = next->nextInFocusChain()) {
            if (part->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus)) {
                part->setFocusPolicy(Qt::TabFocus);
                part->setFocusProxy(next);
                lent.push_back({part, ownProxy});
                ordered.append(part);
                moved = true;
                break;
            }
        }
        if (!moved)
            part->setFocusProxy(ownProxy);
    }
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    for (const Lent &part : lent) {
        part.part->setFocusProxy(nullptr);
        part.part->setFocusPolicy(Qt::NoFocus);
        part.part->setFocusProxy(part.ownProxy);
    }
}

} // namespace wenu
