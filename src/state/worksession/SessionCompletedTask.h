#pragma once

#include <QString>

namespace wenu {

// A task completed during the running work session. id is the stored
// session-task row's id, or the item's id when nothing was stored.
struct SessionCompletedTask
{
    QString id;
    QString name;
    qint64 durationSeconds = 0;

    bool operator==(const SessionCompletedTask &) const = default;
};

} // namespace wenu
