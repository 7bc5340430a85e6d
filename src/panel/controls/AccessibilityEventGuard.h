#pragma once

class QAccessibleEvent;

namespace wenu {

// Stands between Qt's accessibility events and the bus, for two faults of
// Qt's line edits and for hidden widgets. A line edit's change events carry
// every typed, removed or replaced character in the clear, even in password
// mode, where any process on the bus can listen: those are dropped for a line
// edit whose echo mode is not normal. And taking the focus, a line edit
// reports its caret before it reports the focus, which a screen reader (Orca)
// takes as the focus having arrived already, so it never says which field it
// is: caret and selection events of the control taking the focus wait until
// its focus is announced. A hidden widget's name or description changing
// tells a screen reader nothing it can reach, and a drawer built ahead of its
// opening names all its controls while the person may be busy elsewhere:
// those are dropped too. Every other event passes on unchanged. Installing it
// again does nothing.
void installAccessibilityEventGuard();
// Whether the guard keeps this event off the bus for the text it carries.
bool carriesConcealedText(const QAccessibleEvent &event);
// Whether the guard keeps this event off the bus as a hidden widget's renaming.
bool renamesAHiddenWidget(const QAccessibleEvent &event);

} // namespace wenu
