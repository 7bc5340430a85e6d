#pragma once

#include <QString>

namespace wenu {

// A milestone of the running work session; timestamp is the session second it was raised at.
struct SessionNotification
{
    QString id;
    qint64 timestamp = 0;
    QString message;

    bool operator==(const SessionNotification &) const = default;
};

} // namespace wenu
