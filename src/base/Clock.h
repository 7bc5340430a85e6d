#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

namespace wenu {

// Every timestamp, delay and timer of the program goes through a Clock, so that
// tests can install a ManualClock and advance time instead of sleeping.
class Clock
{
public:
    using Duration = std::chrono::milliseconds;

    // A scheduled call. Destroying the handle does not cancel the call; cancel() does.
    class Timer
    {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
        // True while the call may still run: not yet fired (single shot), not
        // cancelled and its context still alive.
        virtual bool isActive() const = 0;
    };
    using TimerPtr = std::shared_ptr<Timer>;

    Clock() = default;
    Clock(const Clock &) = delete;
    Clock &operator=(const Clock &) = delete;
    // A clock destroyed while installed as current() uninstalls itself.
    virtual ~Clock();

    // Wall-clock time, in UTC.
    virtual QDateTime now() const = 0;
    // Continuous (monotonic) time since an arbitrary origin; never jumps.
    virtual Duration monotonic() const = 0;

    // Runs fn once after delay, unless context is destroyed or the timer is
    // cancelled first. Call on context's thread; fn runs there. A null context
    // means the call lives until it fires or is cancelled. Negative delays count as 0.
    virtual TimerPtr singleShot(Duration delay, QObject *context, std::function<void()> fn) = 0;
    // Runs fn every interval (at least 1 ms) until cancelled or context is destroyed.
    virtual TimerPtr repeating(Duration interval, QObject *context, std::function<void()> fn) = 0;

    // The process-wide clock: the system clock unless a test installed another.
    static Clock &current();
    // Installs clock as the process-wide clock (nullptr restores the system clock).
    // The caller keeps ownership.
    static void setCurrent(Clock *clock);
};

// Awaitable delay on the given clock. On the system clock the coroutine resumes
// from the calling thread's event loop; on a ManualClock it resumes inside the
// advance() that passes its due time. Destroying the awaiting coroutine cancels
// the pending wake-up.
QCoro::Task<> sleepFor(Clock::Duration delay, Clock &clock = Clock::current());

} // namespace wenu
