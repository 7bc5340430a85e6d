/*
 * Loads, renames and deletes past work sessions, starts new ones, and gives access to the running
 * session's id and distraction list. Store calls are awaited, and a QPointer taken beforehand
 * tells whether the object still exists when the answer arrives; members may be touched only after
 * that check. A stored rename or delete is noted in the history and followed by a reload, while a
 * refused one is reported and leaves the list alone. Starting holds a flag until the row is
 * created, then hands over to beginSession() and tells other devices.
 */
#include "state/worksession/WorkSessionState.h"

#include "state/core/ListSync.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

// The history works on m_workSessions by reference and hands new lists to the callback, which
// publishes them with the change signal. The selected date and displayed month both start at the
// context clock's present time.
WorkSessionState::WorkSessionState(WorkSessionStore &store, SessionEnvironment &environment,
                                   const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_environment(environment)
    , m_context(context)
    , m_history(m_workSessions,
                [this](QList<WorkSessionWithDetails> sessions) {
                    publish(this, m_workSessions, std::move(sessions), &WorkSessionState::workSessionsChanged);
                })
    , m_workSessionsSelectedDate(context.clock.now())
    , m_workSessionsDisplayedMonth(context.clock.now())
{ }

WorkSessionState::~WorkSessionState()
{
    cancelTimer();
}

QCoro::Task<> WorkSessionState::loadWorkSessions(qint64 limit)
{
    QPointer<WorkSessionState> self(this);
    co_await reloadList(self, m_history, m_store.fetchWorkSessionHistory(limit), m_context,
                        "Failed to load work sessions: ");
}

QCoro::Task<std::optional<QList<WorkSessionWithDetails>>>
WorkSessionState::fetchWorkSessionsStartedBetween(QDateTime from, QDateTime to)
{
    QPointer<WorkSessionState> self(this);
    ServiceResult<QList<WorkSessionWithDetails>> result =
        co_await m_store.fetchWorkSessionsStartedBetween(std::move(from), std::move(to));
    // An empty optional stands for a failed read as well as for a state destroyed meanwhile; a
    // period without sessions gives an empty list instead.
    if (!self)
        co_return std::nullopt;
    if (!result) {
        m_context.reportFailure("Failed to load work sessions: ", result.error());
        co_return std::nullopt;
    }
    co_return std::move(result).value();
}

QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>>
WorkSessionState::readWorkSessionsStartedBetween(QDateTime from, QDateTime to)
{
    // Touches nothing of the state, so it needs no guard.
    ServiceResult<QList<WorkSessionWithDetails>> result =
        co_await m_store.fetchWorkSessionsStartedBetween(std::move(from), std::move(to));
    if (!result)
        co_return QStringLiteral("Failed to load work sessions: ") + result.error().localizedDescription();
    co_return std::move(result).value();
}

QCoro::Task<WriteResult<>> WorkSessionState::deleteWorkSession(QString id)
{
    QPointer<WorkSessionState> self(this);
    const ServiceResult<Done> result = co_await m_store.deleteWorkSession(id);
    // The answer is dropped here even if the store did delete the row, because reporting and
    // reloading both need the object.
    if (!self)
        co_return WriteRefusal::whenCancelled();
    if (!result)
        co_return m_context.reportRefusal("Failed to delete session: ", result.error());
    m_history.noteStoredWrite();
    co_await loadWorkSessions(historyLimit);
    // The delete is already stored at this point, so the caller gets success although the
    // remaining refresh is skipped.
    if (!self)
        co_return Done{};
    // Today's worked time counted the session too.
    co_await m_environment.refreshTodaysWork();
    co_return Done{};
}

QCoro::Task<WriteResult<>> WorkSessionState::renameWorkSession(QString id, QString name)
{
    QPointer<WorkSessionState> self(this);
    // Only the name is passed; the end time and length are left empty, unlike when a session is
    // ended.
    const auto result = co_await m_store.updateWorkSession(id, name, std::nullopt, std::nullopt);
    if (!self)
        co_return WriteRefusal::whenCancelled();
    if (!result)
        co_return m_context.reportRefusal("Failed to rename session: ", result.error());
    m_history.noteStoredWrite();
    co_await loadWorkSessions(historyLimit);
    co_return Done{};
}

QCoro::Task<> WorkSessionState::startWorkSession()
{
    // A second start while the first waits for its row would make a second session.
    if (isSessionRunningOrStarting())
        co_return;
    QPointer<WorkSessionState> self(this);
    // Set before the wait, so that a second start and a mirrored start from the phone are both
    // turned away while the row is being created.
    m_isStartingWorkSession = true;
    const auto created = co_await m_store.createWorkSession(std::nullopt);
    if (!self)
        co_return;
    // Cleared on success and failure alike; left set, it would block every later start.
    m_isStartingWorkSession = false;
    if (!created) {
        setIsWorkSessionActive(false);
        setActiveWorkSession(std::nullopt);
        m_context.reportFailure("Could not start work session: ", created.error());
        co_return;
    }

    const WorkSession session = created.value();
    // The session runs here before the broadcast is sent, so a slow or failing broadcast does not
    // hold up its start.
    beginSession(session, true);
    if (m_broadcaster)
        co_await m_broadcaster->broadcastWorkSessionStart(session.id, false, std::nullopt);
}

// Returns a copy of the id, or nothing without an active row. Mirroring and recovery compare it
// with the ids they receive, and an empty result matches none of them.
std::optional<QString> WorkSessionState::activeSessionId() const
{
    if (!m_activeWorkSession)
        return std::nullopt;
    return m_activeWorkSession->id;
}

void WorkSessionState::appendDistraction(const WorkSessionDistraction &row)
{
    // The change is made on a copy and handed to the setter, which publishes it with the signal;
    // editing the member directly would leave listeners unaware.
    QList<WorkSessionDistraction> rows = m_sessionDistractions;
    rows << row;
    setSessionDistractions(rows);
}

void WorkSessionState::replaceDistraction(const WorkSessionDistraction &row)
{
    QList<WorkSessionDistraction> rows = m_sessionDistractions;
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&row](const WorkSessionDistraction &shown) { return shown.id == row.id; });
    // A row that is not listed is ignored rather than added, for example when the lists were
    // cleared before its update arrived.
    if (found == rows.end())
        return;
    *found = row;
    setSessionDistractions(rows);
}

void WorkSessionState::setErrorMessage(const QString &message)
{
    m_context.reportError(message);
}

} // namespace wenu
