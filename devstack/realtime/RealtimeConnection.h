#pragma once

#include "devstack/realtime/PhoenixMessage.h"
#include "devstack/realtime/RealtimeChannel.h"

#include <QObject>

#include <map>
#include <memory>

class QWebSocket;

namespace wenu::devstack {

class RealtimeHub;

// One client websocket speaking Phoenix channel frames: joins, leaves,
// heartbeats, broadcasts and token refreshes for its channels.
class RealtimeConnection : public QObject
{
    Q_OBJECT
public:
    // socketToken: the API key the socket was opened with; it stands in for a
    // join's access token when the join brings none.
    RealtimeConnection(std::unique_ptr<QWebSocket> socket, QString socketToken, RealtimeHub &hub,
                       QObject *parent = nullptr);
    ~RealtimeConnection() override;

    void send(const PhoenixMessage &message);
    void sendText(const QString &frame);
    // Closes the socket; the connection reports finished() once it is gone.
    void drop();
    // What the hosted service does when a channel's token stops being good:
    // a system error on the channel, then phx_close.
    void shutDown(QString topic, const QString &reason);

Q_SIGNALS:
    void finished(RealtimeConnection *connection);

private:
    void onTextMessage(const QString &text);
    void join(const PhoenixMessage &message);
    // Takes the join's postgres_changes; the hosted refusal when one of them cannot be served.
    QString addPostgresChanges(RealtimeChannel &channel, const QJsonObject &config);
    void leave(RealtimeChannel &channel, const PhoenixMessage &message);
    void broadcast(RealtimeChannel &channel, const PhoenixMessage &message);
    void refreshToken(RealtimeChannel &channel, const PhoenixMessage &message);
    void armExpiry(RealtimeChannel &channel);
    void close(QString topic);  // by value: callers pass the channel's own topic
    void removeAllChannels();

    std::unique_ptr<QWebSocket> m_socket;
    QString m_socketToken;
    RealtimeHub &m_hub;
    std::map<QString, std::unique_ptr<RealtimeChannel>> m_channels;  // by topic
    bool m_finished = false;
    bool m_overflowed = false;
};

} // namespace wenu::devstack
