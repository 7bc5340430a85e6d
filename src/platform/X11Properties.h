#pragma once

#include <QByteArray>
#include <QList>

struct _XDisplay;

namespace wenu {

// Bounded reads of window properties; a missing property or window gives empty.
// No property of interest is larger than these limits, and a hostile client
// cannot make us read more.
QByteArray readByteProperty(_XDisplay *display, unsigned long window, unsigned long property);
QList<unsigned long> readCardinalProperty(_XDisplay *display, unsigned long window, unsigned long property);

} // namespace wenu
