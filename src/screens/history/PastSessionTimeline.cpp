/*
 * Flattens a stored session into one time-ordered event list. Events are appended by kind, then
 * sorted by their offset in seconds from the start.
 */
#include "screens/history/PastSessionTimeline.h"

#include <algorithm>

namespace wenu {

QList<TimelineEvent> buildPastSessionEvents(const WorkSessionWithDetails &session)
{
    QList<TimelineEvent> events{{0, TimelineStart{}}};
    for (const WorkSessionDistraction &distraction : session.distractions)
        events << TimelineEvent{distraction.timestampSeconds, distraction};
    for (const WorkSessionNotification &notification : session.notifications)
        events << TimelineEvent{
            notification.timestampSeconds,
            SessionNotification{notification.id, notification.timestampSeconds, notification.message}};
    qint64 runningSum = 0;
    // Tasks carry durations but no finish time here, so it is summed up: durations of 300 and 600
    // place them at 300 and 900.
    for (const WorkSessionTask &task : session.tasks) {
        runningSum += task.durationSeconds;
        events << TimelineEvent{
            runningSum,
            SessionCompletedTask{task.id, task.itemName.value_or(QStringLiteral("Task")), task.durationSeconds}};
    }
    events << TimelineEvent{session.base.durationSeconds.value_or(0), TimelineEnd{}};
    // The sort must be stable: it keeps the start ahead of other events at 0 and the end behind
    // those sharing its time.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimelineEvent &a, const TimelineEvent &b) { return a.timestamp < b.timestamp; });
    return events;
}

} // namespace wenu
