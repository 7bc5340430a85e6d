#include "panel/controls/KeyboardFocus.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <array>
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
    followFocus(control, [control](QWidget *old, QWidget *now) {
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

void followFocus(QWidget *owner, std::function<void(QWidget *, QWidget *)> react)
{
    QObject *whole = owner;
    const QMetaObject *madeAs = owner->metaObject();
    QObject::connect(qApp, &QApplication::focusChanged, owner,
                     [whole, madeAs, react = std::move(react)](QWidget *old, QWidget *now) {
                         if (whole->metaObject() == madeAs)
                             react(old, now);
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

bool moveFocusWithin(QWidget *layer, bool forward)
{
    // A layer going away hands the focus on the way Qt does.
    if (!layer->isVisible())
        return false;
    QWidget *from = QApplication::focusWidget();
    if (!from || !layer->isAncestorOf(from))
        from = layer;
    QWidget *next = from;
    do {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        // A field around its editor is reached through the editor, its own stop in the chain.
        if (next && next != layer && layer->isAncestorOf(next) && !next->focusProxy() && takesTabFocus(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (next && next != from);
    // Nothing else to go to: the focus stays.
    return true;
}

void releaseHiddenFocus(QWidget *part)
{
    QWidget *focused = part ? part->window()->focusWidget() : nullptr;
    if (focused && !focused->isVisible() && (focused == part || part->isAncestorOf(focused)))
        focused->clearFocus();
}

namespace {

// Puts moved right after anchor in the window's focus chain, one widget alone.
// Qt moves no widget without a focus policy, moves a widget whose proxy is a
// child of its own together with what follows it, and gives a policy set on a
// widget with a proxy to the proxy too: both wait without their proxies and
// with a policy lent for the move.
void placeAfter(QWidget *anchor, QWidget *moved)
{
    struct Kept
    {
        QWidget *widget;
        QWidget *proxy;
        Qt::FocusPolicy policy;
    };
    const std::array<Kept, 2> kept{Kept{anchor, anchor->focusProxy(), anchor->focusPolicy()},
                                   Kept{moved, moved->focusProxy(), moved->focusPolicy()}};
    for (const Kept &widget : kept) {
        widget.widget->setFocusProxy(nullptr);
        widget.widget->setFocusPolicy(Qt::TabFocus);
    }
    QWidget::setTabOrder(anchor, moved);
    for (const Kept &widget : kept) {
        widget.widget->setFocusPolicy(widget.policy);
        widget.widget->setFocusProxy(widget.proxy);
    }
}

bool holdsATabStop(const std::vector<QWidget *> &widgets)
{
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
        return !widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus);
    });
}

} // namespace

void setReadingOrder(const QList<QWidget *> &parts)
{
    // Each part comes after the one before with every widget inside it, in the
    // order they had: a widget left elsewhere in the chain that hands the focus
    // on into the part (a field around its editor, a multi-line field's view)
    // would catch Tab or Shift+Tab there and send the focus back into the part.
    // A part without a stop of its own (a banner) takes no place in the order.
    QWidget *end = nullptr;
    for (QWidget *part : parts) {
        if (!part)
            continue;
        // A field's editor moves with the field it stands in for.
        while (part->parentWidget() && part->parentWidget()->focusProxy() == part)
            part = part->parentWidget();
        std::vector<QWidget *> members{part};
        for (QWidget *next = part->nextInFocusChain(); next && next != part; next = next->nextInFocusChain()) {
            if (part->isAncestorOf(next))
                members.push_back(next);
        }
        if (!holdsATabStop(members))
            continue;
        for (QWidget *member : members) {
            if (end)
                placeAfter(end, member);
            end = member;
        }
    }
}

} // namespace wenu
