#include "base/Clock.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace wenu;

using namespace std::chrono_literals;

// Smoke tests of the real clock through the event loop. They assert what ran,
// never how long it took.
namespace {

TEST(SystemClock, firesThroughTheEventLoopAndSparesCancelledAndOrphanedCalls)
{
    Clock &clock = Clock::current();
    auto context = std::make_unique<QObject>();
    int fired = 0, cancelledFired = 0, orphanFired = 0, repeats = 0;

    const auto single = clock.singleShot(0ms, context.get(), [&] { ++fired; });
    const auto cancelled = clock.singleShot(0ms, nullptr, [&] { ++cancelledFired; });
    auto orphanContext = std::make_unique<QObject>();
    const auto orphan = clock.singleShot(0ms, orphanContext.get(), [&] { ++orphanFired; });
    Clock::TimerPtr repeating;
    repeating = clock.repeating(1ms, context.get(), [&] {
        if (++repeats == 3)
            repeating->cancel();
    });

    EXPECT_TRUE(single->isActive());
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isActive());
    orphanContext.reset();
    EXPECT_FALSE(orphan->isActive());

    // The zero-delay calls are due on the first pass; the repeating one ends
    // after its third call, so it bounds how long this waits.
    QCoro::waitFor(sleepFor(5ms, clock));
    ASSERT_TRUE(waitUntil([&] { return repeats == 3; }));

    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(single->isActive());
    EXPECT_EQ(cancelledFired, 0);
    EXPECT_EQ(orphanFired, 0);
    EXPECT_EQ(repeats, 3);
    EXPECT_FALSE(repeating->isActive());
}

TEST(SystemClock, readsUtcAndAMonotonicTime)
{
    Clock &clock = Clock::current();
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    const auto before = clock.monotonic();
    EXPECT_GE(clock.monotonic(), before);
}

} // namespace
