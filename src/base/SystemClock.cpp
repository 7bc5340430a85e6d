#include "base/SystemClock.h"

#include <QPointer>
#include <QTimer>

namespace wenu {

namespace {

class SystemTimer final : public Clock::Timer
{
public:
    explicit SystemTimer(QTimer *timer)
        : m_timer(timer)
    { }

    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            // Later, because cancel() may be called from the timer's own callback.
            m_timer->deleteLater();
        }
    }

    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    QPointer<QTimer> m_timer;
};

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

Clock::Duration SystemClock::monotonic() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

Clock::TimerPtr SystemClock::singleShot(Duration delay, QObject *context, std::function<void()> fn)
{
    return start(std::max(delay, Duration::zero()), true, context, std::move(fn));
}

Clock::TimerPtr SystemClock::repeating(Duration interval, QObject *context, std::function<void()> fn)
{
    return start(std::max(interval, Duration(1)), false, context, std::move(fn));
}

Clock::TimerPtr SystemClock::start(Duration interval, bool single, QObject *context, std::function<void()> fn)
{
    auto *timer = new QTimer(context);
    timer->setSingleShot(single);
    // Qt moves a coarse timer by up to 5 % so that timers due about the same
    // time fire together: a running session's one-second ticks (its clock,
    // the idle check) then wake the program once a second instead of twice.
    timer->setTimerType(!single && interval >= std::chrono::seconds(1) ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, timer, [guard = QPointer<QTimer>(timer), single, fn = std::move(fn)] {
        fn();
        // fn may have destroyed the context, and with it the timer.
        if (single && guard)
            guard->deleteLater();
    });
    timer->start();
    return std::make_shared<SystemTimer>(timer);
}

} // namespace wenu
