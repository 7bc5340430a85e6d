#include "shell/input/SwipeMonitor.h"
#include "shell/input/SwipeTracker.h"

#include "base/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

struct ScrollEvent
{
    double dx;
    double dy;
    ScrollPhase phase;
    SwipeStep expected;
};

struct GestureCase
{
    const char *name;
    bool consume;
    std::vector<ScrollEvent> events;
};

using P = ScrollPhase;
constexpr SwipeStep pass{false, Swipe::none};
constexpr SwipeStep drop{true, Swipe::none};
constexpr SwipeStep right{false, Swipe::right};
constexpr SwipeStep left{false, Swipe::left};
constexpr SwipeStep dropRight{true, Swipe::right};

} // namespace

TEST(SwipeTracker, FiresOncePerGestureAndSwallowsOnlyWhenAsked)
{
    const GestureCase cases[] = {
        {"10, 8, 5 fire right at the third event, once",
         false,
         {{10, 1, P::began, pass},
          {8, 1, P::changed, pass},
          {5, 1, P::changed, right},
          {30, 0, P::changed, pass},
          {1, 0, P::ended, pass}}},
        {"12 over 10 is not horizontal, 12.1 over 10 is",
         false,
         {{12, 10, P::began, pass}, {12.1, 10, P::changed, pass}, {8, 0, P::changed, right}}},
        {"exactly 20 fires right", false, {{20, 0, P::began, right}}},
        {"exactly -20 fires left", false, {{-15, 0, P::began, pass}, {-5, 0, P::changed, left}}},
        {"consuming starts above 2, includes the end, never vertical",
         true,
         {{2, 0, P::began, pass},
          {3, 0, P::changed, drop},
          {0, 5, P::changed, pass},
          {16, 0, P::changed, dropRight},
          {1, 0, P::ended, drop},
          {3, 0, P::changed, drop}}},
        {"not consuming: nothing dropped, swipes still fire",
         false,
         {{3, 0, P::began, pass}, {18, 0, P::changed, right}}},
        {"a vertical end stops swallowing but keeps the sum",
         true,
         {{5, 0, P::began, drop}, {0, 9, P::ended, pass}, {15, 0, P::changed, dropRight}}},
        {"momentum after the end starts a new sum",
         false,
         {{25, 0, P::began, right}, {0.5, 0, P::ended, pass}, {12, 0, P::none, pass}, {12, 0, P::none, right}}},
        {"may-begin resets like began", false, {{15, 0, P::began, pass}, {15, 0, P::mayBegin, pass}}},
    };
    for (const GestureCase &c : cases) {
        SwipeTracker tracker;
        int index = 0;
        for (const ScrollEvent &event : c.events)
            EXPECT_EQ(tracker.handle(event.dx, event.dy, event.phase, c.consume), event.expected)
                << c.name << ", event " << index++;
    }
}

TEST(SwipeMonitor, StartsANewGestureAfterAPauseWhenTheSourceHasNoPhases)
{
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    SwipeMonitor monitor(clock);
    QSignalSpy rights(&monitor, &SwipeMonitor::rightSwipe);
    QSignalSpy lefts(&monitor, &SwipeMonitor::leftSwipe);
    monitor.handleScroll(30, 0, ScrollPhase::none, true);
    EXPECT_EQ(rights.size(), 0) << "stopped monitors see nothing";

    monitor.start();
    monitor.start(); // a restart, not a second monitor
    for (int i = 0; i < 6; ++i) {
        monitor.handleScroll(5, 0, ScrollPhase::none, true);
        clock.advance(20ms);
    }
    EXPECT_EQ(rights.size(), 1) << "one continuous gesture fires once";
    clock.advance(SwipeMonitor::gesturePause);
    monitor.handleScroll(-25, 0, ScrollPhase::none, true);
    EXPECT_EQ(lefts.size(), 1);

    monitor.setShouldConsumeGestures(true);
    clock.advance(SwipeMonitor::gesturePause);
    EXPECT_TRUE(monitor.handleScroll(5, 0, ScrollPhase::none, true));
    monitor.stop();
    EXPECT_FALSE(monitor.handleScroll(5, 0, ScrollPhase::none, true));
}
