#pragma once

#include "devstack/realtime/RealtimeAccess.h"
#include "devstack/realtime/RealtimeBroadcast.h"
#include "devstack/realtime/RealtimeBroadcastApi.h"
#include "devstack/realtime/RealtimeChangeFeed.h"
#include "devstack/realtime/RealtimeIoThreads.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <list>

class QHttpServer;
class QUrl;

namespace wenu::devstack {

class ConnectionGate;
class DevContext;
class RealtimeConnection;
struct RealtimeChannel;
struct RealtimePostgresSubscription;

// The realtime service: Phoenix channels over a websocket at /realtime/v1/websocket.
// Routes broadcasts between the channels of one topic and fans database changes
// out to the channels that asked for them and may read the changed row.
class RealtimeHub : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeHub(DevContext &context, QObject *parent = nullptr);
    ~RealtimeHub() override;
    // Registers the websocket path and takes the server's upgraded sockets.
    void attach(QHttpServer &server);
    // Where the connections under upgraded websockets are found, to move them
    // to the I/O thread with their websockets.
    void setConnectionGate(ConnectionGate *gate) { m_gate = gate; }
    // Drops every connection (tests use it to provoke a reconnect); closed()
    // runs once all of them are gone, at once when there are none.
    void dropAllConnections(const std::function<void()> &closed = {});
    // Closes the user's channels whose session a sign-out ended.
    void closeEndedSessions(const QString &userId);

    // For the connections:
    RealtimeAccess &access() { return m_access; }
    RealtimeIoThreads &io() { return m_io; }
    const ServerLimits &limits() const;
    void addChannel(RealtimeChannel &channel);
    void removeChannel(RealtimeChannel &channel);
    // Sends a client's broadcast to the other channels of its topic (and back
    // to the sender when it asked for its own broadcasts).
    void relay(const RealtimeChannel &from, const RealtimeBroadcast &broadcast);
    // Sends a broadcast to every channel of the route (RealtimeChannel::routeKey()).
    void deliverBroadcast(const QString &routeKey, const QString &topic, const RealtimeBroadcast &broadcast,
                          const RealtimeChannel *sender = nullptr);
    // Why a broadcast may not be sent (its payload is beyond the limit); empty when it may.
    QString payloadRefusal(const RealtimeBroadcast &broadcast) const;
    // Whether changes of the subscription's table are reported at all.
    bool serves(const RealtimePostgresSubscription &subscription);

private:
    void acceptConnections(QHttpServer &server);
    // A connection whose socket has closed; tells whoever waited for it.
    void forgetConnection(RealtimeConnection *connection);
    // The caller an upgrade request's API key stands for; nothing when the
    // socket must be refused.
    std::optional<Caller> socketCaller(const QUrl &url, const QByteArray &apikeyHeader) const;
    void deliver(const RealtimeChange &change);
    bool mayRead(const Caller &caller, const RealtimeChange &change) const;

    DevContext &m_context;
    // Before the connections, which retire their sockets to it.
    RealtimeIoThreads m_io;
    RealtimeAccess m_access;
    RealtimeBroadcastApi m_broadcastApi;
    RealtimeChangeFeed m_feed;
    QSet<RealtimeConnection *> m_connections;
    // Who waits for which connections to be gone.
    struct CloseWait
    {
        QSet<RealtimeConnection *> connections;
        std::function<void()> closed;
    };
    std::list<CloseWait> m_closeWaits;
    QHash<QString, QList<RealtimeChannel *>> m_routes; // by RealtimeChannel::routeKey()
    QSet<RealtimeChannel *> m_changeListeners;
    ConnectionGate *m_gate = nullptr;
};

} // namespace wenu::devstack
