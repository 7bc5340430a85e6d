#pragma once

#include "backend/realtime/PostgresChange.h"
#include "backend/realtime/RealtimeChannelConfig.h"
#include "base/Clock.h"
#include "base/Deferred.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <optional>

namespace wenu {

class RealtimeClient;
struct PhoenixFrame;

// One channel of a RealtimeClient, topic "realtime:<name>". Everything that
// arrives for it is checked before it is passed on: frames of an earlier join,
// replies nobody asked for and payloads of the wrong shape are dropped.
class RealtimeChannel : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        unsubscribed, // never joined, or left
        subscribing, // join sent or waiting for the socket
        subscribed,
        unsubscribing, // leave sent
        channelError, // join refused, or the connection or the service's channel failed
        timedOut, // the join got no reply in time
        closed, // the service or disconnectSocket() closed it
    };
    Q_ENUM(Status)
    enum class SendResult { ok, timedOut, error };
    Q_ENUM(SendResult)

    ~RealtimeChannel() override;

    QString name() const { return m_name; }
    QString topic() const { return m_topic; }
    const RealtimeChannelConfig &config() const { return m_config; }
    Status status() const { return m_status; }
    // "unsubscribed", "subscribing", "subscribed", …
    static QString statusName(Status status);
    // Why the channel last failed or was closed, as the service put it; empty when it did not say.
    QString lastError() const { return m_lastError; }

    // Joins (opening the socket first when needed) and completes once the join
    // has settled: the status it settled in, subscribed when all went well.
    // After a drop, a join time-out or a failure on the service the channel
    // rejoins on its own, at the client's retry delays, until unsubscribed.
    QCoro::Task<Status> subscribe();
    // Leaves and completes once the service confirmed it, the request timed
    // out or the socket went away.
    QCoro::Task<> unsubscribe();
    // Sends a broadcast {type, event, payload} to the topic's other subscribers
    // (and back when the config asks for one's own). With acknowledgement it
    // completes on the service's reply (or time-out); without, once handed to
    // the socket. error: not subscribed, refused or the socket went away.
    QCoro::Task<SendResult> sendBroadcast(QString event, QJsonObject payload);

Q_SIGNALS:
    void statusChanged(RealtimeChannel::Status status);
    // message: the whole broadcast as received, {type: "broadcast", event, payload}.
    void broadcastReceived(const QString &event, const QJsonObject &message);
    // Only changes matching one of the config's filters.
    void postgresChangeReceived(const PostgresChange &change);
    // The service's notices about the channel: {channel, extension, status, message}.
    void systemMessageReceived(const QJsonObject &payload);

private:
    friend class RealtimeClient;

    struct Outcome
    {
        enum Kind { reply, timedOut, abandoned } kind;
        QString status; // of a reply: "ok", "error", …
        QJsonObject response;
    };
    using OutcomeHandler = std::function<void(const Outcome &outcome)>;
    struct Push
    {
        OutcomeHandler handler;
        Clock::TimerPtr timer;
    };

    RealtimeChannel(RealtimeClient &client, const QString &name, const RealtimeChannelConfig &config);

    // From the client:
    void handleFrame(const PhoenixFrame &frame);
    void socketOpened();
    void socketLost();
    void socketClosed();
    void pushAccessToken(const QString &token);

    void sendJoin();
    void acceptJoin(const QJsonObject &response);
    // A time-out or a failure on the service is retried after the retry delay, a refusal is final.
    void failJoin(Status status, const QString &reason, bool mayRetry);
    void retryJoin();
    void finishLeave();
    void handleReply(const PhoenixFrame &frame);
    void handleBroadcast(const QJsonObject &payload);
    void handlePostgresChange(const QJsonObject &payload);
    // Sends event with a fresh ref; handler (when given) gets the reply or the
    // time-out. False when the socket is not open.
    bool push(const QString &event, const QJsonObject &payload, OutcomeHandler handler, const QString &ref = {});
    void abandonPushes();
    void setStatus(Status status);

    RealtimeClient &m_client;
    QString m_name;
    QString m_topic;
    RealtimeChannelConfig m_config;
    Status m_status = Status::unsubscribed;
    bool m_wantsJoined = false; // subscribed by the user and not since given up
    QString m_joinRef; // of the join in flight or in force
    QList<qint64> m_subscriptionIds;
    QString m_lastError;
    int m_joinRetries = 0;
    Clock::TimerPtr m_rejoinTimer;
    std::map<QString, Push> m_pushes; // by ref
    std::optional<Deferred<Status>> m_subscribeResult;
    std::optional<Deferred<bool>> m_leaveResult;
};

} // namespace wenu
