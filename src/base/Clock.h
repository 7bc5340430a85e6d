#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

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
        virtual bool isActive() const = 0;
    };
    using TimerPtr = std::shared_ptr<Timer>;

    virtual ~Clock() = default;

    // Wall-clock time, in UTC.
    virtual QDateTime now() const = 0;
    // Continuous (monotonic) time since an arbitrary origin; never jumps.
    virtual Duration monotonic() const = 0;

    // Runs fn once after delay on the thread of context, unless context is
    // destroyed or the timer is cancelled first.
    virtual TimerPtr singleShot(Duration delay, QObject *context, std::function<void()> fn) = 0;
    // Runs fn every interval until cancelled or context is destroyed.
    virtual TimerPtr repeating(Duration interval, QObject *context, std::function<void()> fn) = 0;

    // The process-wide clock: the system clock unless a test installed another.
    static Clock &current();
    // Installs clock as the process-wide clock (nullptr restores the system clock).
    // The caller keeps ownership.
    static void setCurrent(Clock *clock);
};

// Awaitable delay on the given clock; resumes on the calling thread's event loop.
QCoro::Task<> sleepFor(Clock::Duration delay, Clock &clock = Clock::current());
