/*
 * Turns announcements from the phone into calls on the work-session state, after checking them
 * against stored rows. The handlers queue a call and return; the matching coroutine then reads the
 * session or item row where a check is needed and either logs and drops the message or passes it
 * on. A read that fails counts as no confirmation. As the object can go during a read, a QPointer
 * is tested before members are used again.
 */
#include "state/worksession/PhoneSessionEvents.h"

#include "base/Log.h"
#include "state/worksession/WorkSessionState.h"

#include <QPointer>

namespace wenu {

namespace {

void ignore(const QString &message)
{
    logLine(QStringLiteral("⚠️"), QStringLiteral("AppState"), message);
}

} // namespace

PhoneSessionEvents::PhoneSessionEvents(WorkSessionStore &sessionRows, ItemStore &itemRows, WorkSessionState &sessions,
                                       QObject *parent)
    : QObject(parent)
    , m_sessionRows(sessionRows)
    , m_itemRows(itemRows)
    , m_sessions(sessions)
{ }

// Each announcement starts after the poster's turn, in a task of its own.
void PhoneSessionEvents::handleSessionStarted(const RemoteSessionStart &start)
{
    // The lambda copies the announcement, because the poster's reference may be gone when the
    // queued call runs. With this object as context, Qt drops the call if the object is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this, start] { confirmStart(start); }, Qt::QueuedConnection);
}

void PhoneSessionEvents::handleSessionEnded(const QString &sessionId)
{
    QMetaObject::invokeMethod(
        this, [this, sessionId] { confirmEnd(sessionId); }, Qt::QueuedConnection);
}

void PhoneSessionEvents::handleTaskCompleted(const RemoteTaskCompletion &completion)
{
    QMetaObject::invokeMethod(
        this, [this, completion] { confirmCompletion(completion); }, Qt::QueuedConnection);
}

// Both tests are needed: endWorkSession leaves the ended row as the active one after the session
// stops being active, so the id alone would still match.
bool PhoneSessionEvents::isRunningSession(const QString &sessionId) const
{
    return m_sessions.isWorkSessionActive() && m_sessions.activeSessionId() == sessionId;
}

QCoro::Task<> PhoneSessionEvents::confirmStart(RemoteSessionStart start)
{
    const QPointer<PhoneSessionEvents> self(this);
    // A session running here ignores the start anyway: no read for it.
    if (!m_sessions.isWorkSessionActive()) {
        const auto row = co_await m_sessionRows.fetchWorkSession(start.sessionId);
        if (!self)
            co_return;
        // Three cases are refused: the read failed, there is no such row, or the row already has
        // an end time.
        if (!row || !row.value() || row.value()->endTime) {
            ignore(QStringLiteral("Ignoring session start not confirmed by an open session of this user: ")
                   + escapedForLog(start.sessionId));
            co_return;
        }
    }
    co_await m_sessions.beginMirroredSession(start);
}

QCoro::Task<> PhoneSessionEvents::confirmEnd(QString sessionId)
{
    const QPointer<PhoneSessionEvents> self(this);
    if (isRunningSession(sessionId)) {
        const auto row = co_await m_sessionRows.fetchWorkSession(sessionId);
        if (!self)
            co_return;
        // A missing row counts as ended, but a failed read does not: without the leading test of
        // row, a network error would end the running session.
        const bool ended = row && (!row.value() || row.value()->endTime);
        if (!ended) {
            ignore(QStringLiteral("Ignoring session end not confirmed by the session's row: ")
                   + escapedForLog(sessionId));
            co_return;
        }
    }
    co_await m_sessions.exitMirroredSession(sessionId);
}

// Takes the completion by value, which keeps it alive across the read and lets its name be
// replaced below.
QCoro::Task<> PhoneSessionEvents::confirmCompletion(RemoteTaskCompletion completion)
{
    const QPointer<PhoneSessionEvents> self(this);
    if (isRunningSession(completion.sessionId)) {
        const auto item = co_await m_itemRows.fetchItem(completion.itemId);
        if (!self)
            co_return;
        // Tested from the outside in: the read worked, the item exists, and it is complete.
        if (!item || !item.value() || !item.value()->complete) {
            ignore(QStringLiteral("Ignoring task completion not confirmed by a completed item of this user: ")
                   + escapedForLog(completion.itemId));
            co_return;
        }
        // The list shows the item's own name, not what the message says it is.
        completion.itemName = item.value()->name;
    }
    m_sessions.handleRemoteTaskCompletion(completion);
}

} // namespace wenu
