/*
 * Picks today's tasks out of the full list and measures progress through them. sessionTaskQueue()
 * builds the queue, finished items included; the other functions take such a list and derive what
 * is left, what comes first and how many estimated minutes are done.
 */
#include "screens/worksession/SessionQueue.h"

#include <QSet>

#include <algorithm>

namespace wenu {

namespace {

// A calendar day in a zone as the instants it holds: comparing an item's date
// with them costs no conversion into the zone, for each of tens of thousands.
struct DayBounds
{
    QDateTime start;
    QDateTime end;

    // The end is excluded: midnight belongs to the day it opens. An item without a date is in no
    // day.
    bool holds(const std::optional<QDateTime> &instant) const { return instant && *instant >= start && *instant < end; }
};

} // namespace

QList<Item> sessionTaskQueue(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = now.toTimeZone(zone).date();
    // The end is the next day's own start, not 24 hours on, as a day with a clock change lasts 23
    // or 25 hours.
    const DayBounds day{today.startOfDay(zone), today.addDays(1).startOfDay(zone)};
    // Qt counts Monday as 1 to Sunday as 7; the remainder makes Sunday 0 and leaves the others.
    const qint64 weekday = today.dayOfWeek() % 7;
    // Gathered in a pass of its own, since an instance may stand after its recurring task in the
    // list.
    QSet<QString> instantiated;
    for (const Item &item : tasks) {
        if (item.parentRecurringId && day.holds(item.calendarDate))
            instantiated.insert(*item.parentRecurringId);
    }
    QList<Item> queue;
    for (const Item &item : tasks) {
        // A recurring item without weekdays is judged by its date, like an ordinary one.
        const bool keep = item.recurring && !item.consistencyDays.isEmpty()
            ? item.consistencyDays.contains(weekday) && !instantiated.contains(item.id) && !item.complete
            : day.holds(item.calendarDate);
        if (keep)
            queue << item;
    }
    return queue;
}

QList<Item> remainingQueue(const QList<Item> &queue)
{
    QList<Item> remaining;
    std::copy_if(queue.cbegin(), queue.cend(), std::back_inserter(remaining),
                 [](const Item &item) { return !item.complete; });
    return remaining;
}

std::optional<Item> firstUnfinished(const QList<Item> &queue)
{
    const auto found = std::find_if(queue.cbegin(), queue.cend(), [](const Item &item) { return !item.complete; });
    if (found == queue.cend())
        return std::nullopt;
    return *found;
}

double QueueProgress::fraction() const
{
    // A queue without estimates totals 0, which must not become a divisor.
    return totalMinutes > 0 ? double(completedMinutes) / double(totalMinutes) : 0.0;
}

int QueueProgress::percent() const
{
    return totalMinutes < 1 ? 0 : int(fraction() * 100);
}

QueueProgress queueProgress(const QList<Item> &queue)
{
    QueueProgress progress;
    for (const Item &item : queue) {
        const qint64 minutes = item.expectedMinutes.value_or(0);
        progress.totalMinutes += minutes;
        if (item.complete)
            progress.completedMinutes += minutes;
    }
    return progress;
}

QString formatTimeLeft(qint64 minutes)
{
    // Zero and less both read as done.
    if (minutes < 1)
        return QStringLiteral("done");
    if (minutes < 60)
        return QStringLiteral("%1m left").arg(minutes);
    if (minutes % 60 == 0)
        return QStringLiteral("%1h left").arg(minutes / 60);
    return QStringLiteral("%1h %2m left").arg(minutes / 60).arg(minutes % 60);
}

} // namespace wenu
