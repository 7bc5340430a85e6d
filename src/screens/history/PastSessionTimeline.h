#pragma once

#include "model/WorkSession.h"
#include "screens/sessiontimeline/SessionTimeline.h"

namespace wenu {

// The events of a stored session by time: the start at 0, its distractions,
// its milestones, its completed tasks (each at the running sum of the task
// durations so far, untitled ones as "Task") and the end at the stored
// duration (0 without one); equal times keep that order.
QList<TimelineEvent> buildPastSessionEvents(const WorkSessionWithDetails &session);

} // namespace wenu
