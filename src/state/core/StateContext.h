#pragma once

#include "base/Clock.h"
#include "state/core/WriteResult.h"

#include <QString>

#include <functional>

namespace wenu {

class ServiceError;

// What every feature state shares: the clock, and where a user-visible
// failure goes (the application state's error message, shown in an alert).
struct StateContext
{
    Clock &clock;
    std::function<void(const QString &message)> reportError;

    // phrase + the error's description, as the alert shows it.
    void reportFailure(const char *phrase, const ServiceError &error) const;
    // The same for a write, whose caller also gets the message.
    WriteRefusal reportRefusal(const char *phrase, const ServiceError &error) const;
};

// phrase + the error's description, as a refused write's message.
WriteRefusal refusalOf(const char *phrase, const ServiceError &error);

} // namespace wenu
