/*
 * Starts and renames work sessions and counts their running time. startWorkSession first has the
 * backend create the session, then resets the state of the previous one and starts a repeating
 * timer that drives runWorkSessionTimerTick. m_isStartingWorkSession guards the wait for the
 * backend, and m_isWorkSessionActive takes over from there.
 */
#include "state/AppState.h"

#include <QPointer>

namespace wenu {

namespace {

// Each tick adds exactly 1 to the elapsed count, so another interval here would change the pace of
// that count.
constexpr Clock::Duration sessionTick{1000};

} // namespace

// An empty function is allowed: startWorkSession tests it before the call and then tells nobody.
void AppState::setWorkSessionStartBroadcaster(std::function<QCoro::Task<>(QString sessionId)> broadcaster)
{
    m_broadcastWorkSessionStart = std::move(broadcaster);
}

QCoro::Task<> AppState::renameWorkSession(QString id, QString name)
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.updateWorkSession(id, name, std::nullopt, std::nullopt);
    if (!self)
        co_return;
    if (!result) {
        setErrorMessage(QStringLiteral("Failed to rename session: ") + result.error().localizedDescription());
        co_return;
    }
    co_await loadWorkSessions(10);
}

QCoro::Task<> AppState::startWorkSession()
{
    // A second start while the first waits for its row would make a second session.
    if (m_isWorkSessionActive || m_isStartingWorkSession)
        co_return;
    QPointer<AppState> self(this);
    m_isStartingWorkSession = true;
    const auto created = co_await m_supabase.createWorkSession(std::nullopt);
    if (!self)
        co_return;
    // Cleared before the result is examined, so that a failed start can be tried again.
    m_isStartingWorkSession = false;
    if (!created) {
        setIsWorkSessionActive(false);
        setActiveWorkSession(std::nullopt);
        setErrorMessage(QStringLiteral("Could not start work session: ") + created.error().localizedDescription());
        co_return;
    }

    const WorkSession session = created.value();
    setActiveWorkSession(session);
    setWorkSessionName(session.name.value_or(QString()));
    setWorkSessionElapsed(0);
    setSessionCompletedTasks({});
    setSessionDistractions({});
    setSessionNotifications({});
    // Set after the resets above, so whoever reacts to the session becoming active finds no tasks
    // or notifications of the last one.
    setIsWorkSessionActive(true);
    setIsWorkSessionCompletionVisible(false);
    m_currentTaskStart = m_clock.now();
    m_firstMinuteNotified = false;
    m_lastHourlyNotified = 0;

    // Two timers running together would count every second twice.
    if (m_workSessionTimer)
        m_workSessionTimer->cancel();
    m_workSessionTimer = m_clock.repeating(sessionTick, this, [this] { runWorkSessionTimerTick(); });
    startAppTracking();

    // Last on purpose: the session is already running while this waits, and nothing after it
    // touches the state, so no further test of self is needed.
    if (m_broadcastWorkSessionStart)
        co_await m_broadcastWorkSessionStart(session.id);
}

// Counts ticks and does not read the clock. The locked time goes down with each tick and stops at
// 0.
void AppState::runWorkSessionTimerTick()
{
    setWorkSessionElapsed(m_workSessionElapsed + 1);
    // The session's milestones are raised here by the work-session engine.
    if (m_isLockedSession && m_lockedSessionRemainingSeconds > 0)
        setLockedSessionRemainingSeconds(m_lockedSessionRemainingSeconds - 1);
}

void AppState::startAppTracking()
{
    // App and idle tracking belong to the work-session engine; nothing to start yet.
}

} // namespace wenu
