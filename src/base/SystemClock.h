#pragma once

#include "base/Clock.h"

namespace wenu {

// The real clock: system wall time, the steady clock and QTimer-based timers.
// Each timer is a QTimer parented to its context, so it dies with it.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    Duration monotonic() const override;
    TimerPtr singleShot(Duration delay, QObject *context, std::function<void()> fn) override;
    TimerPtr repeating(Duration interval, QObject *context, std::function<void()> fn) override;

private:
    TimerPtr start(Duration interval, bool single, QObject *context, std::function<void()> fn);
};

} // namespace wenu
