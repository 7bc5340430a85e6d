#pragma once

#include "panel/controls/KeyboardFocus.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace wenu::keys {

// What a screen reader hears of a widget: its accessible name (a painted
// group's is its own), else the unnamed role it would read.
inline QString spokenName(QWidget *widget)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
    const QString name = spoken ? spoken->text(QAccessible::Name) : widget->accessibleName();
    return name.isEmpty() ? QStringLiteral("<unnamed %1>").arg(widget->metaObject()->className()) : name;
}

// The names of the controls Tab reaches from start on, start first, as far as
// the chain goes inside within (or count stops).
inline QStringList tabStopNames(QWidget *start, QWidget *within, int count = 40)
{
    QStringList names;
    QWidget *stop = start;
    for (int i = 0; i < count && stop; ++i) {
        names.append(spokenName(stop));
        QWidget *next = stop->nextInFocusChain();
        while (next && next != start && !(within->isAncestorOf(next) && takesTabFocus(next)))
            next = next->nextInFocusChain();
        stop = next == start ? nullptr : next;
    }
    return names;
}

} // namespace wenu::keys
