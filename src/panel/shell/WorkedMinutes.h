#pragma once

#include <QtGlobal>

namespace wenu::panel {

// Whole minutes in a worked-seconds value, truncated toward zero. A value that
// is not finite, negative or too large for the minutes to fit counts as 0.
qint64 wholeWorkedMinutes(double seconds);

} // namespace wenu::panel
