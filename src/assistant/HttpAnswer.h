#pragma once

#include "base/Clock.h"

#include <QByteArray>

namespace wenu {

// The HTTP answer of an assistant request, as far as it was read.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    // The body broke off or went past the size bound: `body` holds only its start.
    bool bodyIncomplete = false;
    Clock::Duration elapsed{};

    bool operator==(const HttpAnswer &) const = default;
};

} // namespace wenu
