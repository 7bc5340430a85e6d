/*
 * Runs small coroutines that sleep on a ManualClock, whose time moves when a test calls advance().
 * A coroutine runs up to its first sleep as soon as it is called, and an advance resumes the due
 * ones before it returns, so the log can be checked right after it without an event loop.
 */
#include "base/ManualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace wenu;

using namespace std::chrono_literals;

namespace {

const QDateTime start(QDate(2024, 3, 9), QTime(8, 0), Qt::UTC);

// A coroutine that naps `naps` times for `nap` each, recording when it wakes.
QCoro::Task<> napper(QString name, Clock::Duration nap, int naps, ManualClock *clock, QStringList *log)
{
    // Each nap is counted from the moment the one before it ended, so two naps of 250 ms wake at
    // 250 and 500.
    for (int i = 0; i < naps; ++i) {
        co_await sleepFor(nap, *clock);
        *log << QStringLiteral("%1@%2").arg(name).arg(start.msecsTo(clock->now()));
    }
}

// Tests drive sleeping coroutines with ManualClock::advance() alone: the
// coroutine resumes inside the advance that passes its due time.
TEST(SleepFor, resumesInsideTheAdvanceThatPassesItsDueTime)
{
    ManualClock clock(start);
    QStringList log;
    auto task = napper(QStringLiteral("a"), 500ms, 1, &clock, &log);

    EXPECT_FALSE(task.isReady());
    EXPECT_EQ(clock.pendingTimers(), 1);
    clock.advance(499ms);
    EXPECT_TRUE(log.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(log, QStringList{QStringLiteral("a@500")});
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(SleepFor, concurrentAndRepeatedNapsWakeInTimeOrderWithinOneAdvance)
{
    ManualClock clock(start);
    QStringList log;
    auto slow = napper(QStringLiteral("slow"), 250ms, 2, &clock, &log);
    auto quick = napper(QStringLiteral("quick"), 100ms, 4, &clock, &log);

    // One jump covers six wake-ups. Sleeps begun during the advance must still be served by it,
    // and now() must read each due time on the way: the second slow nap starts at 250 and logs
    // 500, not 1000.
    clock.advance(1000ms);

    EXPECT_EQ(log, (QStringList{"quick@100", "quick@200", "slow@250", "quick@300", "quick@400", "slow@500"}));
    EXPECT_TRUE(slow.isReady());
    EXPECT_TRUE(quick.isReady());
}

TEST(SleepFor, zeroDelayStillSuspendsUntilTheClockMoves)
{
    ManualClock clock(start);
    QStringList log;
    auto task = napper(QStringLiteral("z"), 0ms, 1, &clock, &log);
    EXPECT_TRUE(log.isEmpty()) << "a zero sleep yields rather than running on";
    clock.advance(0ms);
    EXPECT_EQ(log, QStringList{QStringLiteral("z@0")});
}

QCoro::Task<> napOnCurrentClock(bool *woke)
{
    co_await sleepFor(1000ms);
    *woke = true;
}

TEST(SleepFor, defaultsToTheCurrentClock)
{
    ManualClock clock(start);
    Clock::setCurrent(&clock);
    bool woke = false;
    auto task = napOnCurrentClock(&woke);
    clock.advance(1000ms);
    // Done before the local clock goes out of scope, so the current clock does not point at a
    // destroyed object.
    Clock::setCurrent(nullptr);
    EXPECT_TRUE(woke);
}

} // namespace
