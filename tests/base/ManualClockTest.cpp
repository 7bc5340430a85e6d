/*
 * Drives a clock that moves only when told to and checks which timers fire, in what order and at
 * what reading. Each table case schedules named timers, may cancel some or destroy their shared
 * context, advances in steps and compares a log of firings. Callbacks can themselves schedule,
 * cancel or destroy the context, so changes made in the middle of an advance are covered by the
 * same path. Separate tests cover the state of timer handles, wall time moving apart from
 * monotonic time, and a clock installed as the current one.
 */
#include "base/ManualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>

using namespace wenu;

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;

namespace {

// A fixed UTC instant keeps the results independent of the machine's time zone and of daylight
// saving. The offsets in the firing log count from here.
const QDateTime start(QDate(2024, 3, 9), QTime(8, 0), Qt::UTC);

// What a timer's callback does when it fires, after recording "name@ms".
struct Action
{
    // Has no default, unlike the two members below, so {Action::DestroyContext} alone is a
    // complete action.
    enum Kind { Schedule, Cancel, DestroyContext } kind;
    QString target = {}; // the timer to schedule or cancel
    ms delay{0}; // for Schedule
};

struct TimerSpec
{
    QString name;
    ms delay;
    bool repeating = false;
    bool withContext = false; // bound to the case's one context object
    // Carried out in list order, after the firing has been logged.
    QList<Action> onFire = {};
};

struct OrderCase
{
    const char *name;
    QList<TimerSpec> timers;
    QList<ms> advances;
    QStringList fired;
    // A repeating timer stays pending after it fires and counts as one, so {"r", 300ms, true}
    // advanced by 1000 ms fires three times and leaves 1.
    int pendingAfter;
    // Applied once all timers are scheduled and before the first advance.
    QStringList cancelledBefore = {};
    bool destroyContextBefore = false;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as a dump of the struct's bytes.
void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class ManualClockOrder : public ::testing::TestWithParam<OrderCase>
{
protected:
    void schedule(const TimerSpec &spec)
    {
        QObject *context = spec.withContext ? m_context.get() : nullptr;
        // Copies the spec, because one built for a Schedule action is a temporary that is gone
        // long before the timer fires.
        auto fire = [this, spec] { fired(spec); };
        m_timers[spec.name] = spec.repeating ? m_clock.repeating(spec.delay, context, fire)
                                             : m_clock.singleShot(spec.delay, context, fire);
    }

    void fired(const TimerSpec &spec)
    {
        // Both readings can be compared as offsets because no table case calls setNow, which would
        // move wall time away from monotonic time.
        const qint64 wall = start.msecsTo(m_clock.now());
        EXPECT_EQ(wall, m_clock.monotonic().count()) << "now() must read the due time while firing";
        m_log << QStringLiteral("%1@%2").arg(spec.name).arg(wall);
        for (const Action &action : spec.onFire) {
            switch (action.kind) {
            // Sets only name and delay, so a timer scheduled from a callback is a single shot
            // without context or actions of its own.
            case Action::Schedule: schedule(TimerSpec{action.target, action.delay}); break;
            // at() throws for a name that was not scheduled, so a misspelt target fails the case
            // instead of passing unnoticed.
            case Action::Cancel: m_timers.at(action.target)->cancel(); break;
            case Action::DestroyContext: m_context.reset(); break;
            }
        }
    }

    // Declared first and therefore destroyed last, after the timer handles and the context.
    ManualClock m_clock{start};
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::map<QString, Clock::TimerPtr> m_timers;
    QStringList m_log;
};

TEST_P(ManualClockOrder, firesWhatIsDueInOrder)
{
    const OrderCase &c = GetParam();
    for (const TimerSpec &spec : c.timers)
        schedule(spec);
    for (const QString &name : c.cancelledBefore)
        m_timers.at(name)->cancel();
    if (c.destroyContextBefore)
        m_context.reset();

    // The steps add up to where the clock must end, even if the last timer fired earlier. With
    // steps of 1000 and 50 ms, a timer spawned at 100 with a delay of 950 is due at 1050: it
    // misses the first window and fires at the end of the second.
    ms total{0};
    for (ms step : c.advances) {
        m_clock.advance(step);
        total += step;
    }

    EXPECT_EQ(m_log, c.fired);
    EXPECT_EQ(m_clock.pendingTimers(), c.pendingAfter);
    EXPECT_EQ(m_clock.monotonic(), total);
    EXPECT_EQ(m_clock.now(), start.addMSecs(total.count()));
}

Action cancel(const char *target)
{
    return {Action::Cancel, QString::fromLatin1(target)};
}

// The delay counts from the moment the callback runs, not from the start of the advance:
// spawn("s", 50ms) in a timer firing at 100 gives "s@150".
Action spawn(const char *target, ms delay)
{
    return {Action::Schedule, QString::fromLatin1(target), delay};
}

// Timers due at the same moment fire in the order they were scheduled, so one spawned with zero
// delay at 100 comes after a sibling already due at 100, yet within the same advance. In
// contextDestroyedByEarlierCallback, "r" fires at 50; at 100 "a" goes first and destroys the
// context, which drops both "b" and the second firing of "r", leaving only "c" at 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManualClockOrder,
    ::testing::Values(
        OrderCase{"dueOrderNotSchedulingOrder",
                  {{"c", 300ms}, {"a", 100ms}, {"b", 200ms}},
                  {1000ms},
                  {"a@100", "b@200", "c@300"},
                  0},
        OrderCase{"equalDueTimesInSchedulingOrder",
                  {{"x", 50ms}, {"y", 50ms}, {"z", 50ms}},
                  {50ms},
                  {"x@50", "y@50", "z@50"},
                  0},
        OrderCase{"windowEndIsInclusive", {{"a", 100ms}, {"b", 101ms}}, {100ms}, {"a@100"}, 1},
        OrderCase{"zeroDelayWaitsForAnAdvance", {{"a", 0ms}}, {0ms}, {"a@0"}, 0},
        OrderCase{"negativeDelayCountsAsZero", {{"a", -20ms}, {"b", 0ms}}, {0ms}, {"a@0", "b@0"}, 0},
        OrderCase{"scheduledDuringAdvanceFiresInOrder",
                  {{"a", 100ms, false, false, {spawn("s", 50ms)}}, {"b", 200ms}},
                  {1000ms},
                  {"a@100", "s@150", "b@200"},
                  0},
        OrderCase{"scheduledWithZeroDelayFiresAfterEarlierSiblings",
                  {{"a", 100ms, false, false, {spawn("s", 0ms)}}, {"b", 100ms}},
                  {100ms},
                  {"a@100", "b@100", "s@100"},
                  0},
        OrderCase{
            "scheduledBeyondWindowWaits", {{"a", 100ms, false, false, {spawn("s", 950ms)}}}, {1000ms}, {"a@100"}, 1},
        OrderCase{"scheduledBeyondWindowFiresInNextAdvance",
                  {{"a", 100ms, false, false, {spawn("s", 950ms)}}},
                  {1000ms, 50ms},
                  {"a@100", "s@1050"},
                  0},
        OrderCase{"repeatingOncePerElapsedInterval", {{"r", 300ms, true}}, {1000ms}, {"r@300", "r@600", "r@900"}, 1},
        OrderCase{"repeatingAcrossSplitAdvances", {{"r", 100ms, true}}, {150ms, 150ms}, {"r@100", "r@200", "r@300"}, 1},
        OrderCase{"repeatingInterleavesWithSingleShots",
                  {{"r", 250ms, true}, {"s", 600ms}},
                  {1000ms},
                  {"r@250", "r@500", "s@600", "r@750", "r@1000"},
                  1},
        OrderCase{"cancelledBeforeAdvance",
                  {{"a", 100ms}, {"b", 200ms}, {"r", 50ms, true}},
                  {1000ms},
                  {"b@200"},
                  0,
                  {"a", "r"}},
        OrderCase{"repeatingCancelsItself", {{"r", 100ms, true, false, {cancel("r")}}}, {1000ms}, {"r@100"}, 0},
        OrderCase{"callbackCancelsALaterTimer",
                  {{"a", 100ms, false, false, {cancel("b")}}, {"b", 100ms}, {"c", 300ms}},
                  {1000ms},
                  {"a@100", "c@300"},
                  0},
        OrderCase{"destroyedContextBeforeAdvance",
                  {{"a", 100ms, false, true}, {"r", 100ms, true, true}, {"b", 200ms}},
                  {1000ms},
                  {"b@200"},
                  0,
                  {},
                  true},
        OrderCase{"contextDestroyedByEarlierCallback",
                  {{"a", 100ms, false, false, {{Action::DestroyContext}}},
                   {"b", 100ms, false, true},
                   {"r", 50ms, true, true},
                   {"c", 200ms}},
                  {1000ms},
                  {"r@50", "a@100", "c@200"},
                  0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ManualClock, timerHandlesReportWhetherTheyCanStillFire)
{
    ManualClock clock(start);
    auto context = std::make_unique<QObject>();
    const auto single = clock.singleShot(100ms, nullptr, [] {});
    const auto repeating = clock.repeating(100ms, nullptr, [] {});
    const auto bound = clock.singleShot(500ms, context.get(), [] {});
    const auto cancelled = clock.singleShot(500ms, nullptr, [] {});
    cancelled->cancel();
    EXPECT_TRUE(single->isActive());
    EXPECT_FALSE(cancelled->isActive());
    // The single shot, the repeating timer and the bound one; the cancelled timer no longer
    // counts.
    EXPECT_EQ(clock.pendingTimers(), 3);

    clock.advance(100ms);
    EXPECT_FALSE(single->isActive()) << "a fired single shot is spent";
    EXPECT_TRUE(repeating->isActive());
    EXPECT_TRUE(bound->isActive());

    // The bound timer must turn inactive at once, without another advance, which leaves only the
    // repeating one pending.
    context.reset();
    EXPECT_FALSE(bound->isActive());
    EXPECT_EQ(clock.pendingTimers(), 1);
}

TEST(ManualClock, setNowMovesWallTimeOnly)
{
    ManualClock clock(start);
    QDateTime firedAt;
    clock.singleShot(100ms, nullptr, [&] { firedAt = clock.now(); });

    // A day is far more than the 100 ms delay, so a timer tied to wall time would already fire in
    // the 99 ms advance below.
    const QDateTime nextDay = start.addDays(1);
    clock.setNow(nextDay);
    EXPECT_EQ(clock.now(), nextDay);
    EXPECT_EQ(clock.monotonic(), 0ms);

    clock.advance(99ms);
    EXPECT_FALSE(firedAt.isValid()) << "timers follow monotonic time, not the wall clock";
    clock.advance(1ms);
    EXPECT_EQ(firedAt, nextDay.addMSecs(100));
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
}

TEST(ManualClock, installsAsCurrentAndUninstallsWhenDestroyed)
{
    Clock &system = Clock::current();
    {
        // Nothing here calls setCurrent again, so the return to the earlier clock after this block
        // depends on the destructor.
        ManualClock clock(start);
        Clock::setCurrent(&clock);
        EXPECT_EQ(&Clock::current(), &clock);
        EXPECT_EQ(Clock::current().now(), start);
    }
    EXPECT_EQ(&Clock::current(), &system);
}

} // namespace
