#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// Tells the user's other devices what happens to the desktop's running work
// session. A message that cannot go out is only logged: none of these fails.
class WorkSessionBroadcaster
{
public:
    virtual ~WorkSessionBroadcaster() = default;

    virtual QCoro::Task<> broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                                    std::optional<qint64> lockDurationSeconds) = 0;
    virtual QCoro::Task<> broadcastWorkSessionEnd(QString sessionId) = 0;
    virtual QCoro::Task<> broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId, QString itemName,
                                                 qint64 durationSeconds) = 0;
};

} // namespace wenu
