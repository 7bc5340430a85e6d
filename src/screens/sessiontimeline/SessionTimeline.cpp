/*
 * Merges a session's notifications, distractions and completed tasks into one list ordered by
 * seconds from the start, framed by start and end events. timelineLook() gives the texts, tone and
 * symbol for one event, and timelineFraction() turns its seconds into a share of the session, so a
 * timeline can be drawn without knowing the payload types.
 */
#include "screens/sessiontimeline/SessionTimeline.h"

#include "panel/format/DurationText.h"
#include "panel/format/TaskNameText.h"

#include <algorithm>

namespace wenu {

QList<TimelineEvent> timelineEvents(qint64 elapsed, const QList<SessionNotification> &notifications,
                                    const QList<WorkSessionDistraction> &distractions,
                                    const QList<SessionCompletedTask> &completed)
{
    QList<TimelineEvent> events{{0, TimelineStart{}}};
    for (const SessionNotification &notification : notifications)
        events << TimelineEvent{notification.timestamp, notification};
    for (const WorkSessionDistraction &distraction : distractions)
        events << TimelineEvent{distraction.timestampSeconds, distraction};
    // Tasks carry a duration but no time of their own here, so each is placed where the durations
    // so far end: 300 and 600 seconds give events at 300 and 900. The order of completed therefore
    // matters.
    qint64 runningSum = 0;
    for (const SessionCompletedTask &task : completed) {
        runningSum += task.durationSeconds;
        events << TimelineEvent{runningSum, task};
    }
    events << TimelineEvent{elapsed, TimelineEnd{}};
    // Stable, so events at the same second keep the order they were added in: the start comes
    // before a notification at 0, and the end after a task that finishes at elapsed.
    std::stable_sort(events.begin(), events.end(),
                     [](const TimelineEvent &a, const TimelineEvent &b) { return a.timestamp < b.timestamp; });
    return events;
}

TimelineLook timelineLook(const TimelineEvent &event)
{
    struct Visitor
    {
        TimelineLook operator()(const SessionCompletedTask &task) const
        {
            return {shownTaskName(task.name), formatCompactDuration(task.durationSeconds), TimelineTone::task,
                    QStringLiteral("checkmark")};
        }
        TimelineLook operator()(const SessionNotification &notification) const
        {
            return {notification.message, std::nullopt, TimelineTone::milestone, QStringLiteral("star.fill")};
        }
        TimelineLook operator()(const WorkSessionDistraction &distraction) const
        {
            // Stays empty when the distraction has no duration, which differs from a duration of
            // 0.
            std::optional<QString> subtitle;
            if (distraction.durationSeconds)
                subtitle = QStringLiteral("Distracted for ") + formatElapsedClock(*distraction.durationSeconds);
            return {distraction.description, subtitle, TimelineTone::distraction,
                    QStringLiteral("exclamationmark.triangle.fill")};
        }
        TimelineLook operator()(const TimelineStart &) const
        {
            return {QStringLiteral("Session Started"), std::nullopt, TimelineTone::session,
                    QStringLiteral("play.fill")};
        }
        TimelineLook operator()(const TimelineEnd &) const
        {
            return {QStringLiteral("Session Ended"), std::nullopt, TimelineTone::session, QStringLiteral("stop.fill")};
        }
    };
    // Each payload type needs its own overload in Visitor; a new one without it does not compile.
    return std::visit(Visitor{}, event.payload);
}

double timelineFraction(qint64 seconds, qint64 elapsed)
{
    // Avoids dividing by zero for a session that has just begun. With 900 elapsed, second 450
    // gives 0.5; the result is not clamped, so seconds past elapsed give more than 1.
    const double total = elapsed < 2 ? 1.0 : double(elapsed);
    return double(seconds) / total;
}

} // namespace wenu
