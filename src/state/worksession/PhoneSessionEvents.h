#pragma once

#include "backend/api/ItemStore.h"
#include "backend/api/RealtimeNotifications.h"
#include "backend/api/WorkSessionStore.h"

#include <QObject>

#include <QCoro/QCoroTask>

namespace wenu {

class WorkSessionState;

// The phone's work-session announcements, acted on only once the user's own
// rows confirm them: the sync channel is open to anyone who knows the user's
// id, so a message alone proves nothing. A start needs an open session row of
// this user, an end a row that has ended (or is gone), a completion an item of
// this user that is complete. The rest is dropped with one log line. Each
// announcement is handled in a task of its own. Main thread only.
class PhoneSessionEvents : public QObject
{
    Q_OBJECT
public:
    // Every reference must outlive this object.
    PhoneSessionEvents(WorkSessionStore &sessionRows, ItemStore &itemRows, WorkSessionState &sessions,
                       QObject *parent = nullptr);

    void handleSessionStarted(const RemoteSessionStart &start);
    void handleSessionEnded(const QString &sessionId);
    void handleTaskCompleted(const RemoteTaskCompletion &completion);

private:
    QCoro::Task<> confirmStart(RemoteSessionStart start);
    QCoro::Task<> confirmEnd(QString sessionId);
    QCoro::Task<> confirmCompletion(RemoteTaskCompletion completion);
    // Whether the announcement names the session that runs here; others need no read.
    bool isRunningSession(const QString &sessionId) const;

    WorkSessionStore &m_sessionRows;
    ItemStore &m_itemRows;
    WorkSessionState &m_sessions;
};

} // namespace wenu
