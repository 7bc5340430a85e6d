/*
 * Keeps simulated wall and monotonic time and runs timers from a map ordered by due time and
 * sequence number. Scheduling stores an entry and returns a handle; both share one TimerState,
 * through which a cancellation reaches the map. Nothing fires until advance() walks the entries up
 * to its target, and dead ones are swept out before each pick.
 */
#include "base/ManualClock.h"

#include <algorithm>

namespace wenu {

namespace {

struct TimerState
{
    bool cancelled = false;
    // Tells a timer that never had a context from one whose context was destroyed, since the
    // QPointer is null in both cases.
    bool hasContext = false;
    QPointer<QObject> context;
    bool fired = false; // a single shot that ran

    bool live() const { return !cancelled && !fired && (!hasContext || context); }
};

class ManualTimer final : public Clock::Timer
{
public:
    explicit ManualTimer(std::shared_ptr<TimerState> state)
        : m_state(std::move(state))
    { }
    // Only sets the flag; the entry stays in the map until the next dropDeadTimers().
    void cancel() override { m_state->cancelled = true; }
    bool isActive() const override { return m_state->live(); }

private:
    std::shared_ptr<TimerState> m_state;
};

} // namespace

struct ManualClock::Entry
{
    Duration interval; // zero for a single shot
    std::function<void()> fn;
    std::shared_ptr<TimerState> state;
};

ManualClock::ManualClock(const QDateTime &start)
    : m_now(start.toUTC())
{ }

ManualClock::~ManualClock() = default;

QDateTime ManualClock::now() const
{
    return m_now;
}

Clock::Duration ManualClock::monotonic() const
{
    return m_monotonic;
}

Clock::TimerPtr ManualClock::singleShot(Duration delay, QObject *context, std::function<void()> fn)
{
    return schedule(m_monotonic + std::max(delay, Duration::zero()), Duration::zero(), context, std::move(fn));
}

Clock::TimerPtr ManualClock::repeating(Duration interval, QObject *context, std::function<void()> fn)
{
    // A zero interval marks a single shot in Entry, and a negative one would keep advance() from
    // reaching its target, so the interval is at least one tick.
    interval = std::max(interval, Duration(1));
    return schedule(m_monotonic + interval, interval, context, std::move(fn));
}

void ManualClock::setNow(const QDateTime &time)
{
    m_now = time.toUTC();
}

void ManualClock::advance(Duration step)
{
    // With a repeating interval of 10, advancing from 0 by 25 fires at 10 and 20, leaves the clock
    // at 25 and the next call due at 30.
    const Duration target = m_monotonic + std::max(step, Duration::zero());
    for (;;) {
        dropDeadTimers();
        if (m_timers.empty() || m_timers.begin()->first.first > target)
            break;
        // Extraction keeps a single shot's function alive in the local node while it runs,
        // whatever the callback does to the map.
        auto node = m_timers.extract(m_timers.begin());
        Entry &entry = node.mapped();
        moveTo(std::max(node.key().first, m_monotonic));
        if (entry.interval == Duration::zero()) {
            entry.state->fired = true;
            entry.fn();
        } else {
            // Rescheduled before the call so that the callback can cancel it; the
            // copy of fn survives the callback dropping the entry.
            const Key next{m_monotonic + entry.interval, m_nextSequence++};
            const auto fn = entry.fn;
            m_timers.emplace(next, std::move(entry));
            fn();
        }
    }
    // A callback may call advance() itself and pass this target; the larger value keeps time from
    // running backwards.
    moveTo(std::max(target, m_monotonic));
}

int ManualClock::pendingTimers()
{
    dropDeadTimers();
    return int(m_timers.size());
}

Clock::TimerPtr ManualClock::schedule(Duration due, Duration interval, QObject *context, std::function<void()> fn)
{
    auto state = std::make_shared<TimerState>();
    state->hasContext = context != nullptr;
    state->context = context;
    m_timers.emplace(Key{due, m_nextSequence++}, Entry{interval, std::move(fn), state});
    return std::make_shared<ManualTimer>(state);
}

void ManualClock::moveTo(Duration monotonic)
{
    // Shifting by the difference preserves a wall time set through setNow().
    m_now = m_now.addMSecs((monotonic - m_monotonic).count());
    m_monotonic = monotonic;
}

void ManualClock::dropDeadTimers()
{
    std::erase_if(m_timers, [](const auto &item) { return !item.second.state->live(); });
}

} // namespace wenu
