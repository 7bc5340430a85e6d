/*
 * Carries on one client's Phoenix conversation: frames are decoded, matched by topic to a channel
 * in m_channels and answered through the hub's I/O object. join() checks the token, builds the
 * channel and registers it with the hub, which keeps a raw pointer to it, so a channel must be
 * unregistered before it is destroyed. Expired or refused tokens end a channel through shutDown(),
 * which reports the error and then calls close(). When the whole connection ends,
 * removeAllChannels() clears everything without telling the client channel by channel.
 */
#include "devstack/realtime/RealtimeConnection.h"

#include "base/Log.h"

#include "devstack/realtime/RealtimeHub.h"
#include "devstack/realtime/RealtimeIoThreads.h"
#include "devstack/realtime/RealtimeSocket.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace wenu::devstack {

namespace {

// A topic "realtime:room" gives the channel name "room".
const QString topicPrefix = QStringLiteral("realtime:");

QJsonObject systemPayload(const QString &channel, const QString &extension, const QString &status,
                          const QString &message)
{
    return QJsonObject{{QLatin1String("channel"), channel},
                       {QLatin1String("extension"), extension},
                       {QLatin1String("message"), message},
                       {QLatin1String("status"), status}};
}

qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

RealtimeConnection::RealtimeConnection(RealtimeSocket *socket, QString socketToken, RealtimeProtocol protocol,
                                       RealtimeHub &hub, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_socketToken(std::move(socketToken))
    , m_protocol(protocol)
    , m_hub(hub)
{
    connect(m_socket, &RealtimeSocket::textReceived, this, &RealtimeConnection::onTextMessage);
    connect(m_socket, &RealtimeSocket::binaryReceived, this, &RealtimeConnection::onBinaryMessage);
    // Channels are removed at once so that the hub stops routing to this socket; finished() still
    // waits for the closed signal.
    connect(m_socket, &RealtimeSocket::overflowed, this, [this](qint64 unsent) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("Realtime"),
                QStringLiteral("Disconnected a subscriber that does not read (%1 bytes unsent)").arg(unsent));
        removeAllChannels();
    });
    // m_finished limits finished() to one emission, since the hub releases its gate slot and
    // schedules deletion in response.
    connect(m_socket, &RealtimeSocket::closed, this, [this] {
        removeAllChannels();
        if (!m_finished) {
            m_finished = true;
            Q_EMIT finished(this);
        }
    });
}

RealtimeConnection::~RealtimeConnection()
{
    // The order matters: the hub collects sockets from registered channels, so the channels go
    // before the socket is retired.
    removeAllChannels();
    m_hub.io().retire(m_socket);
}

void RealtimeConnection::send(const PhoenixMessage &message)
{
    sendFrame(message.encoded(m_protocol), false);
}

void RealtimeConnection::sendFrame(const QByteArray &frame, bool binary)
{
    m_hub.io().send(m_socket, frame, binary);
}

void RealtimeConnection::drop()
{
    // Removing channels again is harmless on an empty map, while m_dropped makes sure the I/O side
    // is asked to drop the socket only once.
    removeAllChannels();
    if (m_dropped)
        return;
    m_dropped = true;
    m_hub.io().drop(m_socket);
}

void RealtimeConnection::onTextMessage(const QByteArray &text)
{
    const std::optional<PhoenixMessage> message = PhoenixMessage::fromText(text);
    if (!message) {
        refuseFrame(QStringLiteral("malformed message: expected [join_ref, ref, topic, event, payload] or "
                                   "{\"topic\", \"event\", \"payload\", \"ref\"}"));
        return;
    }

    // The "phoenix" topic belongs to the connection, not to a channel. Only heartbeats are
    // answered; other events on it are ignored.
    if (message->topic == QLatin1String("phoenix")) {
        if (message->event == QLatin1String("heartbeat"))
            send(message->reply(QStringLiteral("ok")));
        return;
    }
    // Joins are handled before the lookup below, because their topic normally has no channel yet.
    if (message->event == QLatin1String("phx_join")) {
        join(*message);
        return;
    }

    const auto found = m_channels.find(message->topic);
    if (found == m_channels.end()) {
        send(message->errorReply(QStringLiteral("unmatched topic")));
        return;
    }
    RealtimeChannel &channel = *found->second;
    // leave() destroys the channel, so the reference must not be used after this chain. Events
    // other than these three get no answer.
    if (message->event == QLatin1String("phx_leave"))
        leave(channel, *message);
    else if (message->event == QLatin1String("broadcast"))
        broadcast(channel, *message, RealtimeBroadcast{message->payload.toObject(), std::nullopt});
    else if (message->event == QLatin1String("access_token"))
        refreshToken(channel, *message);
}

void RealtimeConnection::onBinaryMessage(const QByteArray &frame)
{
    QString error;
    std::optional<RealtimeBinaryPush> push;
    if (m_protocol == RealtimeProtocol::v2)
        push = RealtimeBinaryPush::decode(frame, &error);
    else
        error = QStringLiteral("binary frames need protocol 2.0.0");
    if (!push) {
        refuseFrame(QStringLiteral("malformed message: ") + error);
        return;
    }
    // The binary push is recast as a PhoenixMessage so that broadcast() can reply with the
    // client's own refs. An empty ref becomes null, the form a text frame would use for none.
    const PhoenixMessage message{push->topic, QStringLiteral("broadcast"), push->broadcast.message,
                                 push->ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(push->ref),
                                 push->joinRef.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(push->joinRef)};
    const auto found = m_channels.find(push->topic);
    if (found == m_channels.end()) {
        send(message.errorReply(QStringLiteral("unmatched topic")));
        return;
    }
    broadcast(*found->second, message, push->broadcast);
}

void RealtimeConnection::refuseFrame(const QString &reason)
{
    // Both refs are null because a frame that could not be decoded has no ref to answer to.
    send(PhoenixMessage{QStringLiteral("phoenix"), QStringLiteral("phx_reply"),
                        QJsonObject{{QLatin1String("status"), QStringLiteral("error")},
                                    {QLatin1String("response"), QJsonObject{{QLatin1String("reason"), reason}}}},
                        QJsonValue::Null, QJsonValue::Null});
}

void RealtimeConnection::join(const PhoenixMessage &message)
{
    if (!message.topic.startsWith(topicPrefix)) {
        send(message.errorReply(QStringLiteral("unmatched topic")));
        return;
    }
    const QString name = message.topic.mid(topicPrefix.size());
    if (name.isEmpty()) {
        send(message.errorReply(QStringLiteral("You must provide a topic name")));
        return;
    }

    const QJsonObject payload = message.payload.toObject();
    const QJsonObject config = payload.value(QLatin1String("config")).toObject();
    const QJsonValue tokenValue = payload.value(QLatin1String("access_token"));
    // A token that is absent or not a string falls back to the key the socket was opened with.
    const QString token = tokenValue.isString() ? tokenValue.toString() : m_socketToken;

    auto channel = std::make_unique<RealtimeChannel>();
    channel->connection = this;
    channel->topic = message.topic;
    channel->name = name;
    channel->isPrivate = config.value(QLatin1String("private")).toBool();
    // A join without a string join_ref is identified by its ref instead; close() later sends this
    // value back.
    channel->joinRef = message.joinRef.isString() ? message.joinRef.toString() : message.ref.toString();
    const QJsonObject broadcastConfig = config.value(QLatin1String("broadcast")).toObject();
    channel->broadcastSelf = broadcastConfig.value(QLatin1String("self")).toBool();
    channel->broadcastAck = broadcastConfig.value(QLatin1String("ack")).toBool();

    QString reason;
    // Nothing is registered before the token checks pass, so a refused join leaves an earlier
    // channel of the same topic untouched.
    const std::optional<RealtimeGrant> grant = m_hub.access().grantFor(token, nowSeconds(), &reason);
    if (!grant) {
        send(message.errorReply(reason));
        return;
    }
    if (channel->isPrivate) {
        // An empty reason means the caller may use the topic.
        reason = m_hub.access().privateTopicRefusal(grant->caller, name);
        if (!reason.isEmpty()) {
            send(message.errorReply(reason));
            return;
        }
    }
    channel->grant = *grant;
    channel->accessToken = token;

    // A refusal here does not fail the join. The channel opens with no row changes, the reply
    // lists none, and a system error follows it.
    const QString postgresRefusal = addPostgresChanges(*channel, config);
    QJsonArray replyChanges;
    for (const RealtimePostgresSubscription &subscription : std::as_const(channel->postgresChanges))
        replyChanges << subscription.toReply();

    // A second join of a topic replaces the first, as Phoenix does.
    if (m_channels.count(message.topic))
        close(message.topic);

    // Moving the unique_ptr into the map leaves the channel at the same address, so this reference
    // and the pointer the hub stores stay valid.
    RealtimeChannel &joined = *channel;
    m_channels[message.topic] = std::move(channel);
    m_hub.addChannel(joined);
    armExpiry(joined);

    // The reply goes out before the system message, so the client learns that its join succeeded
    // before it hears how the row changes fared.
    send(message.reply(QStringLiteral("ok"), QJsonObject{{QLatin1String("postgres_changes"), replyChanges}}));
    if (!postgresRefusal.isEmpty()) {
        send(PhoenixMessage{
            joined.topic, QStringLiteral("system"),
            systemPayload(name, QStringLiteral("postgres_changes"), QStringLiteral("error"), postgresRefusal),
            QJsonValue::Null, QJsonValue::Null});
    } else if (!joined.postgresChanges.isEmpty()) {
        send(PhoenixMessage{joined.topic, QStringLiteral("system"),
                            systemPayload(name, QStringLiteral("postgres_changes"), QStringLiteral("ok"),
                                          QStringLiteral("Subscribed to PostgreSQL")),
                            QJsonValue::Null, QJsonValue::Null});
    }
}

QString RealtimeConnection::addPostgresChanges(RealtimeChannel &channel, const QJsonObject &config)
{
    for (const QJsonValue &entry : config.value(QLatin1String("postgres_changes")).toArray()) {
        const std::optional<RealtimePostgresSubscription> subscription =
            RealtimePostgresSubscription::fromConfig(entry.toObject());
        // It is all or nothing: if the second of three entries is refused, the first is cleared
        // too and the third is not looked at. serves() may also start the change feed as a side
        // effect.
        if (!subscription || !m_hub.serves(*subscription)) {
            channel.postgresChanges.clear();
            return QStringLiteral("Unable to subscribe to changes with given parameters. Please check "
                                  "Realtime is enabled for the given connect parameters: ")
                + RealtimePostgresSubscription::describe(entry.toObject());
        }
        channel.postgresChanges << *subscription;
    }
    return {};
}

void RealtimeConnection::leave(RealtimeChannel &channel, const PhoenixMessage &message)
{
    // The client gets the reply to its leave first and the phx_close from close() second.
    send(message.reply(QStringLiteral("ok")));
    close(channel.topic);
}

void RealtimeConnection::broadcast(RealtimeChannel &channel, const PhoenixMessage &message,
                                   const RealtimeBroadcast &broadcast)
{
    // A refusal is sent whether or not the channel asked for acknowledgements.
    if (const QString refusal = m_hub.payloadRefusal(broadcast); !refusal.isEmpty()) {
        send(message.errorReply(refusal));
        return;
    }
    // The acknowledgement that may follow means the hub has passed the broadcast on, not that
    // receivers have read it.
    m_hub.relay(channel, broadcast);
    if (channel.broadcastAck)
        send(message.reply(QStringLiteral("ok")));
}

void RealtimeConnection::refreshToken(RealtimeChannel &channel, const PhoenixMessage &message)
{
    const QJsonValue tokenValue = message.payload.toObject().value(QLatin1String("access_token"));
    // Ignoring an unchanged token avoids a new access check and leaves the running expiry timer
    // alone.
    if (!tokenValue.isString() || tokenValue.toString() == channel.accessToken)
        return;
    const QString token = tokenValue.toString();
    QString reason;
    const std::optional<RealtimeGrant> grant = m_hub.access().grantFor(token, nowSeconds(), &reason);
    // A private topic is checked again, since the new token may belong to a caller with other
    // rights. The old grant stays in force until both checks pass; failing either closes the
    // channel.
    if (grant && channel.isPrivate)
        reason = m_hub.access().privateTopicRefusal(grant->caller, channel.name);
    if (!grant || !reason.isEmpty()) {
        shutDown(channel.topic, reason);
        return;
    }
    channel.grant = *grant;
    channel.accessToken = token;
    armExpiry(channel);
}

void RealtimeConnection::armExpiry(RealtimeChannel &channel)
{
    channel.expiryTimer.reset();
    // An expiry of zero or less means the grant has no end, so no timer runs. The reset above has
    // already stopped one left from an earlier token.
    if (channel.grant.expiresAt <= 0)
        return;
    channel.expiryTimer = std::make_unique<QTimer>();
    channel.expiryTimer->setSingleShot(true);
    // The callback keeps the topic and looks the channel up again, rather than holding a reference
    // to the channel.
    const QString topic = channel.topic;
    const qint64 expiresAt = channel.grant.expiresAt;
    connect(channel.expiryTimer.get(), &QTimer::timeout, this, [this, topic, expiresAt] {
        const auto found = m_channels.find(topic);
        if (found == m_channels.end())
            return;
        // An int holds about 24.8 days of milliseconds. A token good for 30 days therefore wakes
        // this callback early, and armExpiry() starts another timer for the 5.2 or so days left.
        if (QDateTime::currentMSecsSinceEpoch() < expiresAt * 1000) {
            armExpiry(*found->second); // a lifetime longer than one timer interval
            return;
        }
        shutDown(topic, QStringLiteral("Token has expired %1 seconds ago").arg(nowSeconds() - expiresAt));
    });
    // The token lapses at exp; a QTimer interval must fit in an int.
    const qint64 remainingMs =
        std::clamp<qint64>(expiresAt * 1000 - QDateTime::currentMSecsSinceEpoch(), 0, std::numeric_limits<int>::max());
    // An expiry already past is clamped to 0, so the timer fires from the event loop and not
    // inside join(), which gets to send its reply first.
    channel.expiryTimer->start(int(remainingMs));
}

void RealtimeConnection::shutDown(QString topic, const QString &reason)
{
    const auto found = m_channels.find(topic);
    if (found == m_channels.end())
        return;
    // The error must be sent before close(), both because the client should see it ahead of
    // phx_close and because the name is read from the channel that close() destroys.
    send(PhoenixMessage{topic, QStringLiteral("system"),
                        systemPayload(found->second->name, QStringLiteral("system"), QStringLiteral("error"), reason),
                        QJsonValue::Null, QJsonValue::Null});
    close(topic);
}

void RealtimeConnection::close(QString topic)
{
    const auto found = m_channels.find(topic);
    if (found == m_channels.end())
        return;
    // Copied because the erase below destroys the channel that owns it.
    const QString joinRef = found->second->joinRef;
    // The hub must forget the pointer while the channel still exists; removeChannel() also reads
    // the channel to compute its route key.
    m_hub.removeChannel(*found->second);
    m_channels.erase(found);
    // The join ref fills both ref fields, so the client can tell which join is being closed when a
    // topic was joined twice.
    send(PhoenixMessage{topic, QStringLiteral("phx_close"), QJsonObject(), joinRef, joinRef});
}

void RealtimeConnection::removeAllChannels()
{
    // No phx_close is sent here. All channels are unregistered first and destroyed together by the
    // clear() below.
    for (auto &[topic, channel] : m_channels)
        m_hub.removeChannel(*channel);
    m_channels.clear();
}

} // namespace wenu::devstack
