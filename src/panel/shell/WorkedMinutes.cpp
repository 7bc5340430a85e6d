#include "panel/shell/WorkedMinutes.h"

#include <cmath>
#include <limits>

namespace wenu::panel {

qint64 wholeWorkedMinutes(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    const double minutes = std::trunc(seconds / 60);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (minutes >= 9223372036854775808.0)
        return 0;
    return static_cast<qint64>(minutes);
}

} // namespace wenu::panel
