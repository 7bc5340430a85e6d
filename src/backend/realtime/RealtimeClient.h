#pragma once

#include "backend/realtime/RealtimeChannelConfig.h"
#include "base/Clock.h"
#include "base/RequestWatchdog.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>

class QWebSocket;

namespace wenu {

class RealtimeChannel;
struct PhoenixFrame;

// The realtime connection's timing and retry settings.
struct RealtimeClientOptions
{
    Clock::Duration heartbeatInterval = std::chrono::seconds(25);
    Clock::Duration reconnectDelay = std::chrono::seconds(7);
    // For opening the socket and every request that expects a reply: joins,
    // leaves, acknowledged broadcasts.
    Clock::Duration timeout = std::chrono::seconds(10);
    // Reconnects in a row without reaching the service, and rejoins after
    // time-outs, that wait reconnectDelay; later ones wait twice as long each
    // time, up to maxReconnectDelay. Nothing gives up: an outage of any length
    // ends with the channels joined again.
    int quickRetries = 5;
    Clock::Duration maxReconnectDelay = std::chrono::seconds(60);
    // Clearing the access token (sign-out) closes the socket and its channels.
    bool disconnectOnSessionLoss = true;
    // The largest message or frame taken from the service; a bigger one closes
    // the connection, which comes back like after any other drop.
    qint64 maxMessageBytes = maxAnswerBytes;

    // The wait before the given retry in a row (1 for the first).
    Clock::Duration retryDelay(int attempt) const;
};

// The backend's realtime service over one websocket speaking Phoenix channel
// frames. Channels made here join with the current access token; the socket
// opens when a channel subscribes, keeps itself alive with heartbeats and, when
// it drops, keeps coming back after a growing delay and rejoins the channels
// that were joined.
// Every timer runs on the given clock. Main thread only.
class RealtimeClient : public QObject
{
    Q_OBJECT

public:
    using Options = RealtimeClientOptions;

    enum class ConnectionState { disconnected, connecting, connected };
    Q_ENUM(ConnectionState)
    enum class HeartbeatStatus { sent, ok, error, timedOut };
    Q_ENUM(HeartbeatStatus)

    // backendUrl: the project's base address (http or https); anonKey: its
    // anonymous API key, sent as the socket's key.
    RealtimeClient(const QUrl &backendUrl, const QString &anonKey, Options options = {},
                   Clock &clock = Clock::current(), QObject *parent = nullptr);
    ~RealtimeClient() override;

    // ws(s)://…/realtime/v1/websocket?apikey=…&vsn=1.0.0
    QUrl endpoint() const { return m_endpoint; }
    const Options &options() const { return m_options; }
    Clock &clock() const { return m_clock; }

    // The channel of topic "realtime:<name>": the one already made for it (its
    // config unchanged) or a new one, owned by this client.
    RealtimeChannel *channel(const QString &name, const RealtimeChannelConfig &config = {});
    QList<RealtimeChannel *> channels() const { return m_channels; }
    // Unsubscribes the channel, forgets it and deletes it afterwards; a later
    // channel() of its name makes a new one.
    QCoro::Task<> removeChannel(RealtimeChannel *channel);
    QCoro::Task<> removeAllChannels();

    // The user's access token, for joins and pushed to every joined channel
    // when it changes. Without one the anonymous key stands in.
    void setAccessToken(const QString &token);
    QString accessToken() const { return m_accessToken; }

    ConnectionState connectionState() const { return m_state; }
    // Opens the socket now unless it is open, opening or waiting to reconnect.
    void connectSocket();
    // Closes the socket; its channels end as closed and nothing reconnects.
    void disconnectSocket();

Q_SIGNALS:
    void connectionStateChanged(RealtimeClient::ConnectionState state);
    void heartbeat(RealtimeClient::HeartbeatStatus status);

private:
    friend class RealtimeChannel;

    // For the channels:
    QString makeRef();
    // False when the socket is not open: nothing is sent.
    bool send(const PhoenixFrame &frame);
    QString joinToken() const;
    bool isConnected() const { return m_state == ConnectionState::connected; }

    void open();
    void onConnected();
    void onText(const QString &text);
    void onHeartbeatReply(const PhoenixFrame &frame);
    // The socket went away without disconnectSocket().
    void onLost();
    void beat();
    void scheduleReconnect();
    QWebSocket *detachSocket();
    void setState(ConnectionState state);
    bool anyChannelWantsToJoin() const;

    QUrl m_endpoint;
    QString m_anonKey;
    Options m_options;
    Clock &m_clock;
    QString m_accessToken;
    QList<RealtimeChannel *> m_channels;
    QList<RealtimeChannel *> m_leaving; // removed, still waiting for their leave
    QWebSocket *m_socket = nullptr;
    ConnectionState m_state = ConnectionState::disconnected;
    quint64 m_lastRef = 0;
    Clock::TimerPtr m_connectTimer;
    Clock::TimerPtr m_heartbeatTimer;
    QString m_heartbeatRef; // the beat still waiting for its reply
    Clock::TimerPtr m_reconnectTimer;
    int m_reconnectAttempts = 0;
};

} // namespace wenu
