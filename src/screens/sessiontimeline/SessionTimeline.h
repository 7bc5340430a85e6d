#pragma once

#include "model/WorkSession.h"
#include "state/worksession/SessionCompletedTask.h"
#include "state/worksession/SessionNotification.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace wenu {

struct TimelineStart
{
    bool operator==(const TimelineStart &) const = default;
};
struct TimelineEnd
{
    bool operator==(const TimelineEnd &) const = default;
};

// One event of a session's timeline, seconds from its start.
struct TimelineEvent
{
    using Payload =
        std::variant<SessionCompletedTask, SessionNotification, WorkSessionDistraction, TimelineStart, TimelineEnd>;

    qint64 timestamp = 0;
    Payload payload;

    bool operator==(const TimelineEvent &) const = default;
};

// The session's events by time: the start at 0, the milestones, the
// distractions, the completed tasks (each at the running sum of the task
// durations so far) and the end at elapsed; equal times keep that order.
QList<TimelineEvent> timelineEvents(qint64 elapsed, const QList<SessionNotification> &notifications,
                                    const QList<WorkSessionDistraction> &distractions,
                                    const QList<SessionCompletedTask> &completed);

enum class TimelineTone { task, milestone, distraction, session };

// How an event reads and looks in the list.
struct TimelineLook
{
    QString title;
    std::optional<QString> subtitle;
    TimelineTone tone;
    QString symbol;

    bool operator==(const TimelineLook &) const = default;
};
TimelineLook timelineLook(const TimelineEvent &event);

// Where a position in seconds lies along a bar of the session, as a share of
// it: the elapsed time counts as 1 when under 2; not clamped.
double timelineFraction(qint64 seconds, qint64 elapsed);

} // namespace wenu
