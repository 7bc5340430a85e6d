#pragma once

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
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

// The names of the controls that Tab (Shift+Tab, backwards), pressed as a
// person presses it, reaches from start on, start first, until the focus comes
// back to start (or count stops). Its window must be the active one.
inline QStringList tabStopNames(QWidget *start, int count = 40, bool backwards = false)
{
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    for (QWidget *stop = QApplication::focusWidget(); stop && names.size() < count;) {
        names.append(spokenName(stop));
        if (backwards)
            QTest::keyClick(stop, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(stop, Qt::Key_Tab);
        stop = QApplication::focusWidget();
        if (stop == start)
            break;
    }
    return names;
}

} // namespace wenu::keys
