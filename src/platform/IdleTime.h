#pragma once

#include "platform/InputKind.h"

#include <optional>

namespace wenu {

// How long the user has given no input.
class IdleTime
{
public:
    virtual ~IdleTime() = default;

    // Seconds since the last input of that kind; absent when nothing is known.
    virtual std::optional<double> secondsSince(InputKind kind) = 0;
    // The smallest of the kinds; absent when no kind is known.
    std::optional<double> secondsSinceLastInput();
};

} // namespace wenu
