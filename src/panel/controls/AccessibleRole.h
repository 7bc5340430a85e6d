#pragma once

#include <QAccessible>

class QWidget;

namespace wenu {

// Gives a widget that paints its own content the accessible role a screen
// reader should announce (a painted greeting reads as static text, not as an
// empty pane). Its accessible name and description carry the words.
void setAccessibleRole(QWidget *widget, QAccessible::Role role);

} // namespace wenu
