#include "backend/service/RealtimeWorkSessionBroadcaster.h"

#include "backend/service/RealtimeSyncService.h"

namespace wenu {

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                                                        std::optional<qint64> lockDurationSeconds)
{
    co_await m_sync.broadcastWorkSessionStart(sessionId, isLocked, lockDurationSeconds);
}

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastWorkSessionEnd(QString sessionId)
{
    co_await m_sync.broadcastWorkSessionEnd(sessionId);
}

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId,
                                                                     QString itemName, qint64 durationSeconds)
{
    co_await m_sync.broadcastTaskCompleted(sessionId, taskId, itemId, itemName, durationSeconds);
}

} // namespace wenu
