#pragma once

#include "screens/stats/logic/StatsCalendar.h"

#include <QWidget>

#include <functional>

namespace wenu {

class StatsPage;
class StatsSource;

// The two statistics pages, each over its own view logic (a child of the page)
// that starts loading at once: the page shows what the view decides and hands
// it the clicks. source must outlive the page; onBack leaves it; the calendar
// is the system's unless one is given.
using StatsCalendarSource = std::function<StatsCalendar()>;
StatsPage *makeTaskStatsPage(StatsSource &source, std::function<void()> onBack, QWidget *parent = nullptr,
                             StatsCalendarSource calendar = {});
StatsPage *makeWorkSessionStatsPage(StatsSource &source, std::function<void()> onBack, QWidget *parent = nullptr,
                                    StatsCalendarSource calendar = {});

} // namespace wenu
