#pragma once

#include "backend/api/WorkSessionBroadcaster.h"

#include <QMetaObject>
#include <QStringList>

namespace wenu {

class RealtimeSyncService;

// The session broadcasts over the realtime service's sync channel. An end
// that cannot go out yet (the start-up load ends a session a stopped program
// left running before the channel is joined) is held and sent once the
// channel is, with the change of the sessions table, so the phone learns of
// every end.
class RealtimeWorkSessionBroadcaster final : public WorkSessionBroadcaster
{
public:
    static constexpr qsizetype maxHeldEnds = 16;

    // sync must outlive the broadcaster.
    explicit RealtimeWorkSessionBroadcaster(RealtimeSyncService &sync);
    ~RealtimeWorkSessionBroadcaster() override;

    QCoro::Task<> broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                            std::optional<qint64> lockDurationSeconds) override;
    QCoro::Task<> broadcastWorkSessionEnd(QString sessionId) override;
    QCoro::Task<> broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId, QString itemName,
                                         qint64 durationSeconds) override;

private:
    QCoro::Task<> sendHeldEnds();

    RealtimeSyncService &m_sync;
    QStringList m_heldEnds;
    QMetaObject::Connection m_listening;
};

} // namespace wenu
