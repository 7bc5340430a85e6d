/*
 * Polls the idle time on a repeating timer while tracking is on, and turns a long silence into a
 * countdown and then a stored row. checkIdle raises the warning and starts a second timer; its
 * steps end in cancelIdleWarning when input returns, or in logIdleDistraction when it does not.
 * Storing is asynchronous, so a period can end before its row exists: m_isLoggingIdleRow marks
 * that gap and m_pendingRowEndsAt holds the end until the row arrives. Returning input and a
 * logged app distraction both close the row through closeIdleRowAt.
 */
#include "state/focus/IdleGuard.h"

#include "state/focus/DistractionRows.h"
#include "state/focus/PublishedField.h"

#include <QPointer>

#include <algorithm>
#include <utility>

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
    // Switching tracking on outside a work session starts no timer here.
    connect(&m_settings, &FocusSettings::idleTrackingSwitched, this, [this](bool enabled) {
        if (!enabled)
            stopIdleTracking();
        else if (m_session.isWorkSessionActive())
            startIdleTracking();
    });
    connect(&m_distraction, &DistractionGuard::distractionLogged, this, &IdleGuard::yieldToDistraction);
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
    // Written before the row is published, so a listener to the signal reads the start time that
    // belongs to the new row.
    m_idleDistractionStartTime = startTime;
    publish(this, m_activeIdleDistraction, row, &IdleGuard::activeIdleDistractionChanged);
}

// Leaves the pointer null, which isChecking and noticeInput read as "not running".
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
    // A repeated start replaces the timer instead of adding a second one.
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
    // Comes before the warning test, because the warning flag stays set while the user is idle and
    // the return would otherwise go unseen.
    if (idle < backThreshold)
        userIsBack();
    if (m_isShowingIdleWarning)
        return;
    // m_idleAlreadyLogged allows one row per absence; only userIsBack clears it.
    if (idle < warningThreshold || m_distraction.isShowingDistractionWarning() || m_idleAlreadyLogged)
        return;

    setShowingWarning(true);
    setCountdown(warningSeconds);
    cancel(m_idleWarningTimer);
    m_warningStep = 0;
    onWarningStep();
    // The first step runs at once and may already have found input and cancelled the warning; then
    // no timer may start.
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
    // The fraction is dropped: 30.7 idle seconds count as 30.
    logIdleDistraction(qint64(idle));
}

void IdleGuard::noticeInput()
{
    if (!m_idleCheckTimer || !m_session.isWorkSessionActive() || !m_settings.isIdleTrackingEnabled())
        return;
    if (m_idleWarningTimer)
        cancelIdleWarning();
    userIsBack();
}

void IdleGuard::userIsBack()
{
    // Also run by ordinary checks with no idle period open; then it just allows the next warning.
    m_idleAlreadyLogged = false;
    if (m_activeIdleDistraction || m_isLoggingIdleRow)
        endIdleDistraction();
}

// Leaves m_idleAlreadyLogged set, so the absence that gave way does not raise a new warning before
// input returns.
void IdleGuard::yieldToDistraction(qint64 offset)
{
    if (!m_activeIdleDistraction && !m_isLoggingIdleRow)
        return;
    hideIdleState();
    closeIdleRowAt(offset);
}

void IdleGuard::cancelIdleWarning()
{
    cancel(m_idleWarningTimer);
    setShowingWarning(false);
    setActivelyIdle(false);
    setCountdown(warningSeconds);
}

// With 600 seconds elapsed and 30 idle the row starts at 570, or at 580 if the last app
// distraction ended there.
QCoro::Task<> IdleGuard::logIdleDistraction(qint64 idleSeconds)
{
    const std::optional<QString> sessionId = m_session.activeSessionId();
    if (!sessionId)
        co_return;
    // Dated back to the second the input stopped, never before the session,
    // nor into an app distraction, whose seconds are lost already.
    const qint64 start =
        std::max<qint64>({0, m_session.workSessionElapsed() - idleSeconds, m_distraction.lastDistractionEnd()});
    // The guard may be destroyed during the wait, so no member is touched afterwards until this is
    // checked.
    QPointer<IdleGuard> self(this);
    m_isLoggingIdleRow = true;
    m_pendingRowEndsAt.reset();
    const std::optional<WorkSessionDistraction> row =
        co_await openDistractionRow(QPointer<QObject>(this), m_session, m_store, *sessionId, QStringLiteral("Idle"),
                                    start, QStringLiteral("Failed to log idle distraction: "));
    if (!self)
        co_return;
    m_isLoggingIdleRow = false;
    const std::optional<qint64> endsAt = std::exchange(m_pendingRowEndsAt, std::nullopt);
    if (!row)
        co_return;
    setActiveIdleDistraction(row, start);
    // The user came back, or a distraction took over, while the row was stored.
    if (endsAt)
        co_await closeIdleRowAt(*endsAt);
}

void IdleGuard::hideIdleState()
{
    setShowingWarning(false);
    setActivelyIdle(false);
    setCountdown(warningSeconds);
}

QCoro::Task<> IdleGuard::endIdleDistraction()
{
    hideIdleState();
    co_await closeIdleRowAt(m_session.workSessionElapsed());
}

// Of several ends reported while the row is being stored, the earliest wins: 610 and then 605
// closes it at 605.
QCoro::Task<> IdleGuard::closeIdleRowAt(qint64 endsAt)
{
    if (!m_activeIdleDistraction) {
        // Still being stored: it closes as it arrives.
        if (m_isLoggingIdleRow)
            m_pendingRowEndsAt = std::min(endsAt, m_pendingRowEndsAt.value_or(endsAt));
        co_return;
    }
    const WorkSessionDistraction row = *m_activeIdleDistraction;
    // Taken before the next call sets the start time to 0: a row from 570 to 640 lasts 70 seconds.
    const qint64 length = endsAt - m_idleDistractionStartTime;
    // Cleared before the wait, so a second close meanwhile finds no row and writes nothing.
    setActiveIdleDistraction(std::nullopt, 0);
    co_await closeDistractionRow(QPointer<QObject>(this), m_session, m_store, row, length,
                                 QStringLiteral("Failed to update idle distraction duration: "));
}

void IdleGuard::forgetActiveIdleDistraction()
{
    setActiveIdleDistraction(std::nullopt, 0);
    setActivelyIdle(false);
    m_isLoggingIdleRow = false;
    m_pendingRowEndsAt.reset();
}

} // namespace wenu
