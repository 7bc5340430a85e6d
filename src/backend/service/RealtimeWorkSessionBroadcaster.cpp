/*
 * Passes session starts and finished tasks straight to the sync service, and ends too while it is
 * listening. An end that comes earlier is kept by session id in m_heldEnds. When the service
 * reports that it is listening, sendHeldEnds empties that list and sends what it held.
 */
#include "backend/service/RealtimeWorkSessionBroadcaster.h"

#include "backend/service/RealtimeSyncService.h"
#include "base/Log.h"

namespace wenu {

RealtimeWorkSessionBroadcaster::RealtimeWorkSessionBroadcaster(RealtimeSyncService &sync)
    : m_sync(sync)
{
    // The context object is the sync service, not this broadcaster, so the connection does not end
    // by itself when the broadcaster goes; the destructor has to cut it before the captured this
    // dangles.
    m_listening = QObject::connect(&m_sync, &RealtimeSyncService::isListeningChanged, &m_sync, [this](bool listening) {
        if (listening && !m_heldEnds.isEmpty())
            sendHeldEnds();
    });
}

RealtimeWorkSessionBroadcaster::~RealtimeWorkSessionBroadcaster()
{
    QObject::disconnect(m_listening);
}

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                                                        std::optional<qint64> lockDurationSeconds)
{
    co_await m_sync.broadcastWorkSessionStart(sessionId, isLocked, lockDurationSeconds);
}

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastWorkSessionEnd(QString sessionId)
{
    if (m_sync.isListening()) {
        co_await m_sync.broadcastWorkSessionEnd(sessionId);
        co_return;
    }
    // A repeated id is held once, and with 16 ids waiting a new one is not added.
    if (!m_heldEnds.contains(sessionId) && m_heldEnds.size() < maxHeldEnds)
        m_heldEnds.append(sessionId);
    logLine(QStringLiteral("📡"), QStringLiteral("RealtimeSync"),
            QStringLiteral("Session end held until the sync channel is joined: ") + escapedForLog(sessionId));
}

QCoro::Task<> RealtimeWorkSessionBroadcaster::broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId,
                                                                     QString itemName, qint64 durationSeconds)
{
    co_await m_sync.broadcastTaskCompleted(sessionId, taskId, itemId, itemName, durationSeconds);
}

// Only the sync service is touched after a wait: it outlives the broadcaster.
QCoro::Task<> RealtimeWorkSessionBroadcaster::sendHeldEnds()
{
    RealtimeSyncService &sync = m_sync;
    // Emptied before the first wait, so a second listening signal during the sends finds nothing
    // to send again.
    const QStringList ends = std::exchange(m_heldEnds, {});
    co_await sync.broadcastChange(QStringLiteral("work_sessions"));
    for (const QString &sessionId : ends)
        co_await sync.broadcastWorkSessionEnd(sessionId);
}

} // namespace wenu
