#pragma once

#include "model/Item.h"
#include "model/WorkSession.h"
#include "screens/stats/logic/StatsCalendar.h"

#include <QList>

namespace wenu {

// A busy year of tasks and work sessions ending today, the same on every run:
// what the gallery shows and the benchmark counts. Sessions come newest first.
QList<Item> sampleYearOfTasks(const StatsCalendar &calendar, int count = 10'000);
QList<WorkSessionWithDetails> sampleYearOfSessions(const StatsCalendar &calendar, int count = 2'000);

} // namespace wenu
