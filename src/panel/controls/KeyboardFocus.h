#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace wenu {

// Whether Tab would stop at the widget now: shown, enabled and taking focus
// by Tab itself (not through a proxy).
bool takesTabFocus(const QWidget *widget);
// The first control inside container, in its window's Tab order, that takes
// the focus by Tab; none when it holds no such control.
QWidget *firstTabStopIn(QWidget *container);
// A control whose press cannot be taken back or takes the person out of
// where they are (delete, sign out, end the session) acts only once the person
// moved to it: nothing that opens gives it the focus, nor does Qt when the
// control that had it hides.
void markDestructive(QWidget *control);
bool isDestructive(const QWidget *control);
// Where the focus goes as container opens: its first Tab stop that is no
// destructive control; none when it holds no such stop.
QWidget *openingStopIn(QWidget *container);
// Gives the keyboard focus to that control; false when there is none.
bool focusFirstIn(QWidget *container);
// Tab (forward) or Shift+Tab moves the focus round the stops inside layer, a
// dialog laid over what it hides, and never on to what lies under it. For the
// layer's focusNextPrevChild, which Qt asks as Tab passes up from the control
// and as the layer hides with the focus: false then, for Qt's own move.
bool moveFocusWithin(QWidget *layer, bool forward);
// Calls react(old, now) on every move of the keyboard focus while owner is
// whole: Qt also moves the focus as it lets go of owner's children, inside
// owner's base destructor, where owner is no longer what it was made as.
void followFocus(QWidget *owner, std::function<void(QWidget *old, QWidget *now)> react);
// Qt leaves the focus on a control whose container it hides when no other
// control of the window can take it, where it would still take keys: this
// takes it away from anything inside part that is no longer shown.
void releaseHiddenFocus(QWidget *part);
// Tab goes through the parts in this order, each part with all its own stops
// in theirs; a part may be a single control, a field or a group of controls.
void setReadingOrder(const QList<QWidget *> &parts);

} // namespace wenu
