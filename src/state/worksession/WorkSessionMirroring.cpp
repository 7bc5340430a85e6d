// Sessions run on the phone, mirrored here.
#include "state/worksession/WorkSessionState.h"

#include "base/Log.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

constexpr Clock::Duration mirrorDelay{500};

void say(const QString &message)
{
    logLine(QStringLiteral("🖥️"), QStringLiteral("AppState"), message);
}

} // namespace

QCoro::Task<> WorkSessionState::beginMirroredSession(RemoteSessionStart start)
{
    say(QStringLiteral("Mobile started work session: %1 (locked: %2)")
            .arg(escapedForLog(start.sessionId), boolText(start.isLocked)));
    const QString ignored = QStringLiteral("Already in local work session, ignoring remote start");
    if (isSessionRunningOrStarting()) {
        say(ignored);
        co_return;
    }
    QPointer<WorkSessionState> self(this);
    co_await sleepFor(mirrorDelay, m_context.clock);
    if (!self)
        co_return;
    // A session started here during the wait keeps running, with its row.
    if (isSessionRunningOrStarting()) {
        say(ignored);
        co_return;
    }
    enterMirroredSession(start.sessionId, start.isLocked);
}

void WorkSessionState::enterMirroredSession(const QString &sessionId, bool isLocked)
{
    const QDateTime now = m_context.clock.now();
    WorkSession row{};
    row.id = sessionId;
    row.name = isLocked ? QStringLiteral("Locked Mobile Session") : QStringLiteral("Mobile Session");
    row.startTime = now;
    row.createdAt = now;
    beginSession(row, false);
    m_environment.closePanel();
    say(QStringLiteral("Entered mirrored work session mode for mobile session (locked: %1)").arg(boolText(isLocked)));
}

QCoro::Task<> WorkSessionState::exitMirroredSession(QString sessionId)
{
    say(QStringLiteral("Mobile ended work session: ") + escapedForLog(sessionId));
    // A stop being stored here ends the session with its lists; the phone's end adds nothing.
    if (!m_isWorkSessionActive || m_isEndingWorkSession || activeSessionId() != sessionId) {
        say(QStringLiteral("Not in mirrored session for %1, ignoring").arg(escapedForLog(sessionId)));
        co_return;
    }
    QPointer<WorkSessionState> self(this);
    cancelTimer();
    // The phone stored the end of a session started here.
    forgetRunningSessionRecord(sessionId);
    // Open rows are closed with the lengths they have now, as an end here
    // would; the writes finish on their own.
    m_environment.endActiveDistraction();
    m_environment.endIdleDistraction();
    m_environment.stopTracking();
    setIsWorkSessionActive(false);
    setActiveWorkSession(std::nullopt);
    setWorkSessionElapsed(0);
    setWorkSessionName(QString());
    clearSessionLists();
    co_await reloadAfterSession();
    if (!self)
        co_return;
    say(QStringLiteral("Exited mirrored work session mode"));
}

void WorkSessionState::handleRemoteTaskCompletion(const RemoteTaskCompletion &completion)
{
    if (!m_isWorkSessionActive || activeSessionId() != completion.sessionId) {
        say(QStringLiteral("Received task completion for different session, ignoring"));
        return;
    }
    const bool listed =
        std::any_of(m_sessionCompletedTasks.cbegin(), m_sessionCompletedTasks.cend(),
                    [&completion](const SessionCompletedTask &task) { return task.id == completion.taskId; });
    if (listed) {
        say(QStringLiteral("Task already exists, ignoring duplicate"));
        return;
    }
    listCompletedTask({completion.taskId, completion.itemName, completion.durationSeconds});
    say(QStringLiteral("Added remote task completion: ") + escapedForLog(completion.itemName));
}

} // namespace wenu
