#pragma once

#include "backend/api/WorkSessionBroadcaster.h"

namespace wenu {

class RealtimeSyncService;

// The session broadcasts over the realtime service's sync channel.
class RealtimeWorkSessionBroadcaster final : public WorkSessionBroadcaster
{
public:
    // sync must outlive the broadcaster.
    explicit RealtimeWorkSessionBroadcaster(RealtimeSyncService &sync)
        : m_sync(sync)
    { }

    QCoro::Task<> broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                            std::optional<qint64> lockDurationSeconds) override;
    QCoro::Task<> broadcastWorkSessionEnd(QString sessionId) override;
    QCoro::Task<> broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId, QString itemName,
                                         qint64 durationSeconds) override;

private:
    RealtimeSyncService &m_sync;
};

} // namespace wenu
