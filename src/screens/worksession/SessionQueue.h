#pragma once

#include "model/Item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wenu {

// Today's tasks of a running session: what `now` makes today in `zone`. Items
// dated today stay, done or not; a recurring task for today's weekday comes
// while unfinished and only until today's instance of it exists. The order of
// tasks is kept.
QList<Item> sessionTaskQueue(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone);
// The unfinished items of a queue, in its order.
QList<Item> remainingQueue(const QList<Item> &queue);
std::optional<Item> firstUnfinished(const QList<Item> &queue);

// Progress through a queue in estimated minutes; items without an estimate
// never move it.
struct QueueProgress
{
    qint64 totalMinutes = 0;
    qint64 completedMinutes = 0;

    double fraction() const;
    // Truncated, never rounded up: 2 of 3 minutes is 66 %.
    int percent() const;
    qint64 minutesLeft() const { return totalMinutes - completedMinutes; }

    bool operator==(const QueueProgress &) const = default;
};
QueueProgress queueProgress(const QList<Item> &queue);

// "done", "45m left", "1h 30m left", "2h left".
QString formatTimeLeft(qint64 minutes);

} // namespace wenu
