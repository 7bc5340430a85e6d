#include "state/focus/IdleGuard.h"

#include "state/focus/DistractionRows.h"
#include "state/focus/PublishedField.h"

#include <QPointer>

namespace wenu {

namespace {

constexpr Clock::Duration checkPeriod{1000};

} // namespace

IdleGuard::IdleGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
                     const DistractionGuard &distraction, IdleSecondsSource idleSeconds, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_store(store)
    , m_settings(settings)
    , m_distraction(distraction)
    , m_idleSeconds(std::move(idleSeconds))
    , m_clock(clock)
{
    connect(&m_settings, &FocusSettings::idleTrackingSwitched, this, [this](bool enabled) {
        if (!enabled)
            stopIdleTracking();
        else if (m_session.isWorkSessionActive())
            startIdleTracking();
    });
}

void IdleGuard::setShowingWarning(bool value)
{
    publish(this, m_isShowingIdleWarning, value, &IdleGuard::isShowingIdleWarningChanged);
}

void IdleGuard::setCountdown(qint64 value)
{
    publish(this, m_idleCountdown, value, &IdleGuard::idleCountdownChanged);
}

void IdleGuard::setActivelyIdle(bool value)
{
    publish(this, m_isActivelyIdle, value, &IdleGuard::isActivelyIdleChanged);
}

void IdleGuard::setActiveIdleDistraction(const std::optional<WorkSessionDistraction> &row, qint64 startTime)
{
    m_idleDistractionStartTime = startTime;
    publish(this, m_activeIdleDistraction, row, &IdleGuard::activeIdleDistractionChanged);
}

void IdleGuard::cancel(Clock::TimerPtr &timer)
{
    if (timer)
        timer->cancel();
    timer.reset();
}

double IdleGuard::measuredIdleSeconds() const
{
    // Unknown idle time must never log the user as away.
    return m_idleSeconds().value_or(0.0);
}

void IdleGuard::startIdleTracking()
{
    if (!m_settings.isIdleTrackingEnabled())
        return;
    cancel(m_idleCheckTimer);
    m_idleCheckTimer = m_clock.repeating(checkPeriod, this, [this] { checkIdle(); });
}

void IdleGuard::stopIdleTracking()
{
    cancel(m_idleCheckTimer);
    cancel(m_idleWarningTimer);
    setShowingWarning(false);
    setCountdown(warningSeconds);
}

void IdleGuard::checkIdle()
{
    if (!m_session.isWorkSessionActive() || !m_settings.isIdleTrackingEnabled())
        return;
    const double idle = measuredIdleSeconds();
    if (idle < backThreshold) {
        m_idleAlreadyLogged = false;
        if (m_activeIdleDistraction)
            endIdleDistraction();
    }
    if (m_isShowingIdleWarning)
        return;
    if (idle < warningThreshold || m_distraction.isShowingDistractionWarning() || m_idleAlreadyLogged)
        return;

    setShowingWarning(true);
    setCountdown(warningSeconds);
    cancel(m_idleWarningTimer);
    m_warningStep = 0;
    onWarningStep();
    if (m_isShowingIdleWarning)
        m_idleWarningTimer = m_clock.repeating(checkPeriod, this, [this] { onWarningStep(); });
}

void IdleGuard::onWarningStep()
{
    // Steps 0…2 show 3, 2, 1; step 3, a second after 1, makes the user idle.
    const int step = m_warningStep++;
    const double idle = measuredIdleSeconds();
    if (idle < backThreshold) {
        cancelIdleWarning();
        return;
    }
    if (step < warningSeconds) {
        setCountdown(warningSeconds - step);
        return;
    }
    cancel(m_idleWarningTimer);
    setCountdown(0);
    m_idleAlreadyLogged = true;
    setActivelyIdle(true);
    logIdleDistraction(qint64(idle));
}

void IdleGuard::cancelIdleWarning()
{
    cancel(m_idleWarningTimer);
    setShowingWarning(false);
    setActivelyIdle(false);
    setCountdown(warningSeconds);
}

QCoro::Task<> IdleGuard::logIdleDistraction(qint64 idleSeconds)
{
    const std::optional<QString> sessionId = m_session.activeSessionId();
    if (!sessionId)
        co_return;
    // Dated back to the second the input stopped, never before the session.
    const qint64 start = std::max<qint64>(0, m_session.workSessionElapsed() - idleSeconds);
    QPointer<IdleGuard> self(this);
    const std::optional<WorkSessionDistraction> row =
        co_await openDistractionRow(QPointer<QObject>(this), m_session, m_store, *sessionId, QStringLiteral("Idle"),
                                    start, QStringLiteral("Failed to log idle distraction: "));
    if (self && row)
        setActiveIdleDistraction(row, start);
}

QCoro::Task<> IdleGuard::endIdleDistraction()
{
    setShowingWarning(false);
    setActivelyIdle(false);
    setCountdown(warningSeconds);
    if (!m_activeIdleDistraction)
        co_return;
    const WorkSessionDistraction row = *m_activeIdleDistraction;
    const qint64 length = m_session.workSessionElapsed() - m_idleDistractionStartTime;
    setActiveIdleDistraction(std::nullopt, 0);
    co_await closeDistractionRow(QPointer<QObject>(this), m_session, m_store, row, length,
                                 QStringLiteral("Failed to update idle distraction duration: "));
}

void IdleGuard::forgetActiveIdleDistraction()
{
    setActiveIdleDistraction(std::nullopt, 0);
    setActivelyIdle(false);
}

} // namespace wenu
