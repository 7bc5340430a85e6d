#pragma once

class QAccessibleEvent;

namespace wenu {

// Stands between Qt's accessibility events and the bus, for two faults of
// Qt's line edits. Their change events carry every typed, removed or replaced
// character in the clear, even in password mode, where any process on the bus
// can listen: those are dropped for a line edit whose echo mode is not normal.
// And taking the focus, a line edit reports its caret before it reports the
// focus, which a screen reader (Orca) takes as the focus having arrived
// already, so it never says which field it is: caret and selection events of
// the control taking the focus wait until its focus is announced. Every other
// event passes on unchanged. Installing it again does nothing.
void installAccessibilityEventGuard();
// Whether the guard keeps this event off the bus for the text it carries.
bool carriesConcealedText(const QAccessibleEvent &event);

} // namespace wenu
