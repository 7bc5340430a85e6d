#include "panel/controls/KeyboardFocus.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace wenu {

bool takesTabFocus(const QWidget *widget)
{
    return widget && !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisible()
        && widget->isEnabled();
}

namespace {

constexpr char destructiveProperty[] = "wenuDestructive";

QWidget *firstStopIn(QWidget *container, bool (*fits)(const QWidget *))
{
    if (!container)
        return nullptr;
    if (takesTabFocus(container) && fits(container))
        return container;
    // The chain runs through the whole window and comes back to its start.
    for (QWidget *next = container->nextInFocusChain(); next && next != container; next = next->nextInFocusChain()) {
        if (container->isAncestorOf(next) && takesTabFocus(next) && fits(next))
            return next;
    }
    return nullptr;
}

} // namespace

QWidget *firstTabStopIn(QWidget *container)
{
    return firstStopIn(container, [](const QWidget *) { return true; });
}

void markDestructive(QWidget *control)
{
    control->setProperty(destructiveProperty, true);
    // Qt hands the focus of a control that hides or is disabled to the next
    // stop in the chain, which may be this one: it passes it on.
    QObject::connect(qApp, &QApplication::focusChanged, control, [control](QWidget *old, QWidget *now) {
        if (now != control || !old || (old->isVisible() && old->isEnabled()))
            return;
        for (QWidget *next = control->nextInFocusChain(); next && next != control; next = next->nextInFocusChain()) {
            if (next->window() == control->window() && takesTabFocus(next) && !isDestructive(next)) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        control->clearFocus();
    });
}

bool isDestructive(const QWidget *control)
{
    return control && control->property(destructiveProperty).toBool();
}

QWidget *openingStopIn(QWidget *container)
{
    return firstStopIn(container, [](const QWidget *stop) { return !isDestructive(stop); });
}

bool focusFirstIn(QWidget *container)
{
    QWidget *first = openingStopIn(container);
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
    // every stop inside it; a group of controls gets such a proxy for the move.
    // A part without a stop of its own (a banner) takes no place in the order.
    std::vector<QWidget *> lent;
    QList<QWidget *> ordered;
    for (QWidget *part : parts) {
        if (!part)
            continue;
        if (part->focusPolicy() != Qt::NoFocus || part->focusProxy()) {
            ordered.append(part);
            continue;
        }
        for (QWidget *next = part->nextInFocusChain(); next && next != part; next = next->nextInFocusChain()) {
            if (part->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus)) {
                part->setFocusPolicy(Qt::TabFocus);
                part->setFocusProxy(next);
                lent.push_back(part);
                ordered.append(part);
                break;
            }
        }
    }
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
    for (QWidget *part : lent) {
        part->setFocusProxy(nullptr);
        part->setFocusPolicy(Qt::NoFocus);
    }
}

} // namespace wenu
