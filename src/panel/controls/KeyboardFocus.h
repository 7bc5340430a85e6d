#pragma once

class QWidget;

namespace wenu {

// Whether Tab would stop at the widget now: shown, enabled and taking focus
// by Tab itself (not through a proxy).
bool takesTabFocus(const QWidget *widget);
// The first control inside container, in its window's Tab order, that takes
// the focus by Tab; none when it holds no such control.
QWidget *firstTabStopIn(QWidget *container);
// Gives the keyboard focus to that control; false when there is none.
bool focusFirstIn(QWidget *container);

} // namespace wenu
