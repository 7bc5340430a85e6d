#pragma once

#include "devstack/realtime/PhoenixMessage.h"
#include "devstack/realtime/RealtimeBroadcast.h"
#include "devstack/realtime/RealtimeChannel.h"

#include <QObject>

#include <map>
#include <memory>

namespace wenu::devstack {

class RealtimeHub;
class RealtimeSocket;

// One client websocket speaking Phoenix channel frames in the protocol it
// asked for: joins, leaves, heartbeats, broadcasts and token refreshes for
// its channels.
class RealtimeConnection : public QObject
{
    Q_OBJECT
public:
    // socketToken: the API key the socket was opened with; it stands in for a
    // join's access token when the join brings none.
    // socket: the client's websocket on the hub's I/O thread.
    RealtimeConnection(RealtimeSocket *socket, QString socketToken, RealtimeProtocol protocol, RealtimeHub &hub,
                       QObject *parent = nullptr);
    ~RealtimeConnection() override;

    RealtimeProtocol protocol() const { return m_protocol; }
    RealtimeSocket *socket() const { return m_socket; }
    void send(const PhoenixMessage &message);
    // A frame already encoded in this connection's protocol.
    void sendFrame(const QByteArray &frame, bool binary);
    // Closes the socket; the connection reports finished() once it is gone.
    void drop();
    // What the hosted service does when a channel's token stops being good:
    // a system error on the channel, then phx_close.
    void shutDown(QString topic, const QString &reason);

Q_SIGNALS:
    void finished(RealtimeConnection *connection);

private:
    void onTextMessage(const QByteArray &text);
    void onBinaryMessage(const QByteArray &frame);
    // The answer to a frame in neither form: an error on the "phoenix" topic.
    void refuseFrame(const QString &reason);
    void join(const PhoenixMessage &message);
    // Takes the join's postgres_changes; the hosted refusal when one of them cannot be served.
    QString addPostgresChanges(RealtimeChannel &channel, const QJsonObject &config);
    void leave(RealtimeChannel &channel, const PhoenixMessage &message);
    void broadcast(RealtimeChannel &channel, const PhoenixMessage &message, const RealtimeBroadcast &broadcast);
    void refreshToken(RealtimeChannel &channel, const PhoenixMessage &message);
    void armExpiry(RealtimeChannel &channel);
    void close(QString topic); // by value: callers pass the channel's own topic
    void removeAllChannels();

    RealtimeSocket *m_socket;
    QString m_socketToken;
    RealtimeProtocol m_protocol;
    RealtimeHub &m_hub;
    std::map<QString, std::unique_ptr<RealtimeChannel>> m_channels; // by topic
    bool m_finished = false;
    bool m_dropped = false;
};

} // namespace wenu::devstack
