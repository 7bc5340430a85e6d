#pragma once

class QAccessibleEvent;

namespace wenu {

// Keeps what is typed into a password field off the accessibility bus. Qt's
// line edit masks its text when a screen reader reads it, but its change
// events carry every typed, removed or replaced character in the clear, and
// any process on the bus can listen. Once installed, those events are dropped
// for a line edit whose echo mode is not normal; every other event passes on
// unchanged. Installing it again does nothing.
void guardPasswordsOnAccessibilityBus();
// Whether the guard keeps this event off the bus.
bool carriesConcealedText(const QAccessibleEvent &event);

} // namespace wenu
