// The running session: its timer and milestones, completed tasks, name, end and reset.
#include "state/worksession/WorkSessionState.h"

#include "base/Log.h"
#include "state/core/TemporaryId.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

constexpr Clock::Duration sessionTick{1000};
constexpr qint64 firstMinute = 60;
constexpr qint64 hour = 3600;

const QString firstMinuteMessage =
    QStringLiteral("Congrats, you've overcome inertia and initiated a flow state 😎. Keep pushing!");

QString hourlyMessage(qint64 hours)
{
    return QStringLiteral("You've been working for %1 hour%2. Great job!")
        .arg(hours)
        .arg(hours >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

void WorkSessionState::beginSession(const WorkSession &row, bool startedHere)
{
    m_startedHere = startedHere;
    m_recordWriteFailed = false;
    setActiveWorkSession(row);
    setWorkSessionName(row.name.value_or(QString()));
    setWorkSessionElapsed(0);
    clearSessionLists();
    setIsWorkSessionActive(true);
    setIsWorkSessionCompletionVisible(false);
    m_currentTaskStart = m_context.clock.now();
    m_firstMinuteNotified = false;
    m_lastHourlyNotified = 0;

    cancelTimer();
    // The timer's context is this state: a state that is gone counts nothing.
    m_workSessionTimer = m_context.clock.repeating(sessionTick, this, [this] { runWorkSessionTimerTick(); });
    m_environment.startTracking();
    refreshRunningSessionRecord();
    Q_EMIT sessionStarted();
}

void WorkSessionState::clearSessionLists()
{
    setSessionCompletedTasks({});
    setSessionDistractions({});
    setSessionNotifications({});
}

void WorkSessionState::cancelTimer()
{
    if (m_workSessionTimer)
        m_workSessionTimer->cancel();
    m_workSessionTimer.reset();
}

void WorkSessionState::runWorkSessionTimerTick()
{
    setWorkSessionElapsed(m_workSessionElapsed + 1);
    checkSessionMilestones();
    if (m_isLockedSession && m_lockedSessionRemainingSeconds > 0)
        setLockedSessionRemainingSeconds(m_lockedSessionRemainingSeconds - 1);
    refreshRunningSessionRecord();
}

void WorkSessionState::checkSessionMilestones()
{
    if (m_workSessionElapsed >= firstMinute && !m_firstMinuteNotified) {
        m_firstMinuteNotified = true;
        addSessionNotification(firstMinuteMessage);
    }
    if (m_workSessionElapsed >= hour) {
        const qint64 hours = m_workSessionElapsed / hour;
        if (hours != m_lastHourlyNotified) {
            m_lastHourlyNotified = hours;
            addSessionNotification(hourlyMessage(hours));
        }
    }
}

void WorkSessionState::addSessionNotification(const QString &message)
{
    if (!m_isWorkSessionActive || !m_activeWorkSession)
        return;
    const qint64 offset = m_workSessionElapsed;
    QList<SessionNotification> notifications = m_sessionNotifications;
    notifications << SessionNotification{temporaryId(), offset, message};
    setSessionNotifications(notifications);

    // Nobody waits for the save; the milestone stays on screen whatever comes of it.
    [](WorkSessionStore &store, QString sessionId, QString message, qint64 offset) -> QCoro::Task<> {
        const auto saved = co_await store.createWorkSessionNotification(sessionId, message, offset);
        if (!saved)
            logLine(QString(), QStringLiteral("AppState"),
                    QStringLiteral("Failed to save notification: ") + saved.error().description());
    }(m_store, m_activeWorkSession->id, message, offset);
}

void WorkSessionState::listCompletedTask(const SessionCompletedTask &task)
{
    QList<SessionCompletedTask> tasks = m_sessionCompletedTasks;
    tasks << task;
    setSessionCompletedTasks(tasks);
}

QCoro::Task<> WorkSessionState::recordTaskInSession(Item item)
{
    QPointer<WorkSessionState> self(this);
    const QDateTime now = m_context.clock.now();
    const qint64 duration = m_currentTaskStart ? std::max<qint64>(0, m_currentTaskStart->msecsTo(now) / 1000) : 0;

    co_await m_environment.completeTask(item.id);
    if (!self)
        co_return;
    if (!m_activeWorkSession) {
        listCompletedTask({item.id, item.name, duration});
        m_currentTaskStart = m_context.clock.now();
        co_return;
    }

    const QString sessionId = m_activeWorkSession->id;
    const auto stored = co_await m_store.createWorkSessionTask(sessionId, item.id, duration);
    if (!self)
        co_return;
    QString listedId = item.id;
    if (stored) {
        listedId = stored.value().id;
        if (m_broadcaster) {
            co_await m_broadcaster->broadcastTaskCompleted(sessionId, listedId, item.id, item.name, duration);
            if (!self)
                co_return;
        }
    } else {
        m_context.reportFailure("Failed to record task in session: ", stored.error());
    }
    // A session that was reset or replaced meanwhile does not get the task: it
    // belongs to the row it was stored with.
    if (activeSessionId() != sessionId)
        co_return;
    listCompletedTask({listedId, item.name, duration});
    m_currentTaskStart = m_context.clock.now();
}

QCoro::Task<> WorkSessionState::saveSessionName()
{
    if (!m_activeWorkSession)
        co_return;
    QPointer<WorkSessionState> self(this);
    const WorkSession row = *m_activeWorkSession;
    const quint64 write = ++m_rowWrites;
    const auto saved = co_await m_store.updateWorkSession(row.id, m_workSessionName, row.endTime, row.durationSeconds);
    if (!self)
        co_return;
    if (!saved) {
        m_context.reportFailure("Failed to save session name: ", saved.error());
        co_return;
    }
    if (activeSessionId() != row.id) {
        // The summary was left while the name was stored: the history it reloaded may be older than the name.
        m_history.noteStoredWrite();
        co_await loadWorkSessions(historyLimit);
        co_return;
    }
    // A later write of the row (the session's end) answered with newer state.
    if (write == m_rowWrites)
        setActiveWorkSession(saved.value());
}

QCoro::Task<> WorkSessionState::endWorkSession()
{
    // A second press of stop would store a later end time over the first.
    if (m_isEndingWorkSession)
        co_return;
    QPointer<WorkSessionState> self(this);
    m_isEndingWorkSession = true;
    cancelTimer();
    co_await m_environment.endActiveDistraction();
    if (!self)
        co_return;
    co_await m_environment.endIdleDistraction();
    if (!self)
        co_return;
    m_environment.stopTracking();

    if (!m_activeWorkSession) {
        setIsWorkSessionActive(false);
        m_isEndingWorkSession = false;
        co_return;
    }

    const QString sessionId = m_activeWorkSession->id;
    // Should the end not be stored, the next start ends the session as it is now.
    refreshRunningSessionRecord();
    ++m_rowWrites;
    // The end is the start plus the counted time, so that the two times agree
    // with the duration whatever the wall clock did meanwhile.
    const QDateTime endTime = m_activeWorkSession->startTime.addSecs(m_workSessionElapsed);
    const auto ended = co_await m_store.updateWorkSession(sessionId, m_workSessionName, endTime, m_workSessionElapsed);
    if (!self)
        co_return;
    if (ended) {
        forgetRunningSessionRecord(sessionId);
        setActiveWorkSession(ended.value());
        if (m_broadcaster) {
            co_await m_broadcaster->broadcastWorkSessionEnd(sessionId);
            if (!self)
                co_return;
        }
    } else {
        m_context.reportFailure("Failed to end work session: ", ended.error());
    }
    setIsWorkSessionActive(false);
    m_isEndingWorkSession = false;
    co_await reloadAfterSession();
}

QCoro::Task<> WorkSessionState::reloadAfterSession()
{
    QPointer<WorkSessionState> self(this);
    co_await m_environment.refreshTasks();
    if (!self)
        co_return;
    co_await m_environment.refreshTodaysWork();
    if (!self)
        co_return;
    co_await loadWorkSessions(historyLimit);
}

void WorkSessionState::resetWorkSessionState()
{
    setIsWorkSessionCompletionVisible(false);
    m_environment.hideSessionSummary();
    setActiveWorkSession(std::nullopt);
    setWorkSessionElapsed(0);
    setWorkSessionName(QString());
    clearSessionLists();
    m_firstMinuteNotified = false;
    m_lastHourlyNotified = 0;
    m_environment.forgetOpenRows();
    loadWorkSessions(historyLimit);
}

} // namespace wenu
