#pragma once

#include "base/Clock.h"

#include <QPointer>

#include <map>
#include <utility>

namespace wenu {

// A clock for tests: time stands still until advance() moves it, and advance()
// fires what falls due on the way, in due-time order (equal due times in the
// order they were scheduled), with now() reading each timer's due time while it
// fires. Timers scheduled by a callback inside the window fire in the same
// advance(); a repeating timer fires once per elapsed interval. A coroutine
// awaiting sleepFor() on this clock resumes inside advance().
class ManualClock final : public Clock
{
public:
    explicit ManualClock(const QDateTime &start);
    ~ManualClock() override;

    QDateTime now() const override;
    Duration monotonic() const override;
    TimerPtr singleShot(Duration delay, QObject *context, std::function<void()> fn) override;
    TimerPtr repeating(Duration interval, QObject *context, std::function<void()> fn) override;

    // Sets the wall time only, as when the user changes the system clock:
    // monotonic time and the timers' due times stay where they are.
    void setNow(const QDateTime &time);
    // Moves wall and monotonic time forward by step, firing every timer due on the way.
    void advance(Duration step);
    // Timers that may still fire: neither fired (single shot), cancelled nor orphaned.
    int pendingTimers();

private:
    struct Entry;
    using Key = std::pair<Duration, quint64>; // due time, then scheduling order

    TimerPtr schedule(Duration due, Duration interval, QObject *context, std::function<void()> fn);
    void moveTo(Duration monotonic);
    void dropDeadTimers();

    QDateTime m_now;
    Duration m_monotonic{0};
    quint64 m_nextSequence = 0;
    std::map<Key, Entry> m_timers;
};

} // namespace wenu
