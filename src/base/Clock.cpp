#include "base/Clock.h"

#include "base/SystemClock.h"

#include <atomic>
#include <coroutine>

namespace wenu {

namespace {

std::atomic<Clock *> installedClock{nullptr};

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

// Suspends the awaiting coroutine until the clock's timer fires. The timer has
// no context: the awaiter cancels it instead if the coroutine is destroyed
// while waiting.
class SleepAwaiter
{
public:
    SleepAwaiter(Clock::Duration delay, Clock &clock)
        : m_delay(delay)
        , m_clock(clock)
    { }
    // Moved, never copied, by the promise's await_transform.
    SleepAwaiter(SleepAwaiter &&) = default;
    SleepAwaiter &operator=(SleepAwaiter &&) = delete;
    ~SleepAwaiter()
    {
        if (m_timer)
            m_timer->cancel();
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        m_timer = m_clock.singleShot(m_delay, nullptr, [awaiting] { awaiting.resume(); });
    }
    void await_resume() const noexcept { }

private:
    Clock::Duration m_delay;
    Clock &m_clock;
    Clock::TimerPtr m_timer;
};

} // namespace

Clock::~Clock()
{
    Clock *self = this;
    installedClock.compare_exchange_strong(self, nullptr);
}

Clock &Clock::current()
{
    Clock *clock = installedClock.load();
    return clock ? *clock : systemClock();
}

void Clock::setCurrent(Clock *clock)
{
    installedClock.store(clock);
}

QCoro::Task<> sleepFor(Clock::Duration delay, Clock &clock)
{
    co_await SleepAwaiter(delay, clock);
}

} // namespace wenu
