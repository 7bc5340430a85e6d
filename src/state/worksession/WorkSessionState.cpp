#include "state/worksession/WorkSessionState.h"

#include "state/core/ListSync.h"

#include <QPointer>

namespace wenu {

namespace {

constexpr Clock::Duration sessionTick{1000};

} // namespace

WorkSessionState::WorkSessionState(WorkSessionStore &store, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_context(context)
    , m_history(m_workSessions, [this](QList<WorkSessionWithDetails> sessions) {
        publish(this, m_workSessions, std::move(sessions), &WorkSessionState::workSessionsChanged);
    })
    , m_workSessionsSelectedDate(context.clock.now())
    , m_workSessionsDisplayedMonth(context.clock.now())
{
}

WorkSessionState::~WorkSessionState()
{
    if (m_workSessionTimer)
        m_workSessionTimer->cancel();
}

QCoro::Task<> WorkSessionState::loadWorkSessions(qint64 limit)
{
    QPointer<WorkSessionState> self(this);
    co_await reloadList(self, m_history, m_store.fetchWorkSessionHistory(limit), m_context,
                        "Failed to load work sessions: ");
}

QCoro::Task<> WorkSessionState::deleteWorkSession(QString id)
{
    QPointer<WorkSessionState> self(this);
    const ServiceResult<Done> result = co_await m_store.deleteWorkSession(id);
    if (!self)
        co_return;
    if (!result) {
        m_context.reportFailure("Failed to delete session: ", result.error());
        co_return;
    }
    m_history.noteStoredWrite();
    co_await loadWorkSessions(10);
}

QCoro::Task<> WorkSessionState::renameWorkSession(QString id, QString name)
{
    QPointer<WorkSessionState> self(this);
    const auto result = co_await m_store.updateWorkSession(id, name, std::nullopt, std::nullopt);
    if (!self)
        co_return;
    if (!result) {
        m_context.reportFailure("Failed to rename session: ", result.error());
        co_return;
    }
    m_history.noteStoredWrite();
    co_await loadWorkSessions(10);
}

QCoro::Task<> WorkSessionState::startWorkSession()
{
    // A second start while the first waits for its row would make a second session.
    if (m_isWorkSessionActive || m_isStartingWorkSession)
        co_return;
    QPointer<WorkSessionState> self(this);
    m_isStartingWorkSession = true;
    const auto created = co_await m_store.createWorkSession(std::nullopt);
    if (!self)
        co_return;
    m_isStartingWorkSession = false;
    if (!created) {
        setIsWorkSessionActive(false);
        setActiveWorkSession(std::nullopt);
        m_context.reportFailure("Could not start work session: ", created.error());
        co_return;
    }

    const WorkSession session = created.value();
    setActiveWorkSession(session);
    setWorkSessionName(session.name.value_or(QString()));
    setWorkSessionElapsed(0);
    setSessionCompletedTasks({});
    setSessionDistractions({});
    setSessionNotifications({});
    setIsWorkSessionActive(true);
    setIsWorkSessionCompletionVisible(false);
    m_currentTaskStart = m_context.clock.now();
    m_firstMinuteNotified = false;
    m_lastHourlyNotified = 0;

    if (m_workSessionTimer)
        m_workSessionTimer->cancel();
    m_workSessionTimer = m_context.clock.repeating(sessionTick, this, [this] { runWorkSessionTimerTick(); });
    Q_EMIT sessionStarted();

    if (m_broadcastStart)
        co_await m_broadcastStart(session.id);
}

void WorkSessionState::runWorkSessionTimerTick()
{
    setWorkSessionElapsed(m_workSessionElapsed + 1);
    if (m_isLockedSession && m_lockedSessionRemainingSeconds > 0)
        setLockedSessionRemainingSeconds(m_lockedSessionRemainingSeconds - 1);
}

} // namespace wenu
