#include "platform/IdleTime.h"

#include <algorithm>

namespace wenu {

std::optional<double> IdleTime::secondsSinceLastInput()
{
    std::optional<double> smallest;
    for (InputKind kind : allInputKinds) {
        if (const std::optional<double> seconds = secondsSince(kind))
            smallest = smallest ? std::min(*smallest, *seconds) : *seconds;
    }
    return smallest;
}

} // namespace wenu
