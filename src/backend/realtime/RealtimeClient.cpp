/*
 * Keeps one WebSocket to the realtime service and shares it among the channels. open() starts a
 * connection, onConnected() starts the heartbeat and lets channels join, and onText() hands frames
 * to the channels of their topic. A closed socket, a handshake that takes too long and an
 * unanswered heartbeat all end in onLost(), which informs the channels and schedules another
 * open() while one of them wants to be joined. disconnectSocket() instead closes the channels,
 * with no reconnect. Both drop the socket through detachSocket(), so its signals cannot re-enter
 * the client.
 */
#include "backend/realtime/RealtimeClient.h"

#include "backend/realtime/PhoenixFrame.h"
#include "backend/realtime/RealtimeChannel.h"
#include "base/Log.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <QWebSocket>

#include <utility>
#include <vector>

namespace wenu {

namespace {

const QString phoenixTopic = QStringLiteral("phoenix");

// Trailing slashes go first, so a path of /api/ becomes /api/realtime/v1/websocket without a
// double slash. A query or fragment in the backend's address is replaced, not kept.
QUrl websocketEndpoint(const QUrl &backendUrl, const QString &anonKey)
{
    QUrl url = backendUrl;
    url.setScheme(backendUrl.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), anonKey);
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    url.setFragment(QString());
    return url;
}

} // namespace

// With a reconnectDelay of 2 s, 3 quick retries and a maximum of 30 s, attempts 1 to 3 wait 2 s,
// then 4, 8 and 16 s, and attempt 7 would reach 32 s but is held at 30. Doubling stops at the
// maximum, so a high attempt number cannot overflow the delay.
Clock::Duration RealtimeClientOptions::retryDelay(int attempt) const
{
    Clock::Duration delay = reconnectDelay;
    for (int beyond = attempt - quickRetries; beyond > 0 && delay < maxReconnectDelay; --beyond)
        delay *= 2;
    // If the maximum is set below reconnectDelay, reconnectDelay wins.
    return std::min(delay, std::max(reconnectDelay, maxReconnectDelay));
}

RealtimeClient::RealtimeClient(const QUrl &backendUrl, const QString &anonKey, Options options, Clock &clock,
                               QObject *parent)
    : QObject(parent)
    , m_endpoint(websocketEndpoint(backendUrl, anonKey))
    , m_anonKey(anonKey)
    , m_options(options)
    , m_clock(clock)
{ }

RealtimeClient::~RealtimeClient()
{
    if (m_reconnectTimer)
        m_reconnectTimer->cancel();
    if (QWebSocket *socket = detachSocket())
        socket->abort();
}

// A known name returns the existing channel with the config it was made with; the one passed here
// is then ignored. A channel being removed is not found, so its name gets a new channel while the
// old one still leaves.
RealtimeChannel *RealtimeClient::channel(const QString &name, const RealtimeChannelConfig &config)
{
    for (RealtimeChannel *existing : std::as_const(m_channels)) {
        if (existing->name() == name)
            return existing;
    }
    auto *channel = new RealtimeChannel(*this, name, config);
    m_channels.append(channel);
    return channel;
}

QCoro::Task<> RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    if (!channel || !m_channels.removeOne(channel))
        co_return;
    // Kept in this list while leaving so that onText() still delivers the answer to its leave
    // request.
    m_leaving.append(channel);
    // Either object may be destroyed during the wait, so both are checked before they are used
    // again.
    const QPointer<RealtimeClient> self(this);
    const QPointer<RealtimeChannel> guard(channel);
    co_await channel->unsubscribe();
    if (guard)
        guard->deleteLater();
    if (!self)
        co_return;
    m_leaving.removeOne(channel);
    // Nothing left to serve: the next subscribe opens a fresh socket.
    if (m_channels.isEmpty() && m_leaving.isEmpty())
        disconnectSocket();
}

// The removals are all started before the first is awaited, so the leave requests run side by side
// instead of one round trip after another. The loop walks a copy because removeChannel() takes
// entries out of m_channels.
QCoro::Task<> RealtimeClient::removeAllChannels()
{
    std::vector<QCoro::Task<>> removals;
    for (RealtimeChannel *channel : QList<RealtimeChannel *>(m_channels))
        removals.push_back(removeChannel(channel));
    for (QCoro::Task<> &removal : removals)
        co_await removal;
}

void RealtimeClient::setAccessToken(const QString &token)
{
    if (token == m_accessToken)
        return;
    const bool hadSession = !m_accessToken.isEmpty();
    m_accessToken = token;
    // Only losing a token closes the socket, not starting without one. If the option is off, the
    // channels are sent the anon key in its place, through joinToken().
    if (token.isEmpty() && hadSession && m_options.disconnectOnSessionLoss) {
        disconnectSocket();
        return;
    }
    for (RealtimeChannel *channel : QList<RealtimeChannel *>(m_channels))
        channel->pushAccessToken(joinToken());
}

void RealtimeClient::connectSocket()
{
    // A reconnect already scheduled is left to run, so calling this repeatedly does not get round
    // the retry delay.
    if (m_state != ConnectionState::disconnected || (m_reconnectTimer && m_reconnectTimer->isActive()))
        return;
    m_reconnectAttempts = 0;
    open();
}

void RealtimeClient::disconnectSocket()
{
    if (m_reconnectTimer)
        std::exchange(m_reconnectTimer, nullptr)->cancel();
    if (QWebSocket *socket = detachSocket()) {
        socket->close();
        socket->deleteLater();
    }
    setState(ConnectionState::disconnected);
    // The sum is a list of its own, so slots that add or remove channels do not disturb the loop.
    for (RealtimeChannel *channel : m_channels + m_leaving)
        channel->socketClosed();
}

// The heartbeat and all channels draw from one counter that is not reset on reconnect, so an
// answer cannot be mistaken for that of another request.
QString RealtimeClient::makeRef()
{
    return QString::number(++m_lastRef);
}

// A frame that cannot be sent is dropped, not queued; the caller learns it from the result.
bool RealtimeClient::send(const PhoenixFrame &frame)
{
    if (!m_socket || m_state != ConnectionState::connected)
        return false;
    m_socket->sendTextMessage(frame.toText());
    return true;
}

QString RealtimeClient::joinToken() const
{
    return m_accessToken.isEmpty() ? m_anonKey : m_accessToken;
}

void RealtimeClient::open()
{
    if (m_reconnectTimer)
        std::exchange(m_reconnectTimer, nullptr)->cancel();
    if (QWebSocket *old = detachSocket()) {
        old->abort();
        old->deleteLater();
    }
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A peer's message may not grow without bound; beyond the limit the socket
    // closes with "too much data" and reconnects like any other drop.
    socket->setMaxAllowedIncomingMessageSize(quint64(m_options.maxMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(m_options.maxMessageBytes));
    m_socket = socket;
    connect(socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onText);
    // The unconnected state covers both a connection that was never made and one that dropped
    // later.
    connect(socket, &QWebSocket::stateChanged, this, [this, socket](QAbstractSocket::SocketState state) {
        if (state != QAbstractSocket::UnconnectedState)
            return;
        if (socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            logLine(QStringLiteral("⚠️"), QStringLiteral("Realtime"),
                    QStringLiteral("Connection closed: a message exceeded %1 bytes (%2) - reconnecting")
                        .arg(m_options.maxMessageBytes)
                        .arg(escapedForLog(socket->closeReason())));
        onLost();
    });
    setState(ConnectionState::connecting);
    // A handshake that never completes would leave the channels waiting for good.
    m_connectTimer = m_clock.singleShot(m_options.timeout, this, [this] {
        if (m_state == ConnectionState::connecting)
            onLost();
    });
    // Opened last, with the slots connected and the state set, so that even an immediate failure
    // reaches onLost().
    socket->open(QNetworkRequest(m_endpoint));
}

void RealtimeClient::onConnected()
{
    if (m_connectTimer)
        std::exchange(m_connectTimer, nullptr)->cancel();
    // Reset only once a connection stands, so attempts that fail in a row keep lengthening the
    // delay.
    m_reconnectAttempts = 0;
    setState(ConnectionState::connected);
    m_heartbeatRef.clear();
    m_heartbeatTimer = m_clock.repeating(m_options.heartbeatInterval, this, [this] { beat(); });
    // Joining emits signals whose slots may delete channels or close the socket, hence the guarded
    // copy and the fresh look at the state before each channel.
    for (const QPointer<RealtimeChannel> &channel :
         QList<QPointer<RealtimeChannel>>(m_channels.begin(), m_channels.end())) {
        if (channel && m_state == ConnectionState::connected)
            channel->socketOpened();
    }
}

void RealtimeClient::onText(const QString &text)
{
    const std::optional<PhoenixFrame> frame = PhoenixFrame::fromText(text);
    if (!frame)
        return;
    if (frame->topic == phoenixTopic) {
        onHeartbeatReply(*frame);
        return;
    }
    // A channel that is leaving and its successor of the same name share a topic, and both get the
    // frame; their refs decide which of them acts on it.
    QList<QPointer<RealtimeChannel>> targets;
    for (RealtimeChannel *channel : m_channels + m_leaving) {
        if (channel->topic() == frame->topic)
            targets.append(channel);
    }
    for (const QPointer<RealtimeChannel> &channel : std::as_const(targets)) {
        if (channel)
            channel->handleFrame(*frame);
    }
}

void RealtimeClient::onHeartbeatReply(const PhoenixFrame &frame)
{
    if (frame.event != QLatin1String("phx_reply") || frame.ref.isEmpty() || frame.ref != m_heartbeatRef)
        return;
    // An empty ref tells beat() that an answer came. A reply with an error status counts too, so
    // it is reported but does not cost the connection.
    m_heartbeatRef.clear();
    const bool ok = frame.payload.value(QLatin1String("status")).toString() == QLatin1String("ok");
    Q_EMIT heartbeat(ok ? HeartbeatStatus::ok : HeartbeatStatus::error);
}

void RealtimeClient::onLost()
{
    // This can run inside one of the socket's own signals, so the socket is deleted later and not
    // here.
    if (QWebSocket *socket = detachSocket()) {
        socket->abort();
        socket->deleteLater();
    }
    setState(ConnectionState::disconnected);
    for (RealtimeChannel *channel : m_channels + m_leaving)
        channel->socketLost();
    // Asked after the channels were told, because their slots may have subscribed or unsubscribed
    // meanwhile.
    if (anyChannelWantsToJoin())
        scheduleReconnect();
}

// With an interval of 30 s, the first heartbeat goes out 30 s after connecting, and if it stays
// unanswered the connection is given up at 60 s.
void RealtimeClient::beat()
{
    if (m_state != ConnectionState::connected)
        return;
    if (!m_heartbeatRef.isEmpty()) {
        // No answer for a whole interval: the socket may look open while the
        // service is long gone, so start over.
        m_heartbeatRef.clear();
        Q_EMIT heartbeat(HeartbeatStatus::timedOut);
        onLost();
        return;
    }
    m_heartbeatRef = makeRef();
    send(PhoenixFrame{phoenixTopic, QStringLiteral("heartbeat"), {}, m_heartbeatRef, {}});
    Q_EMIT heartbeat(HeartbeatStatus::sent);
}

void RealtimeClient::scheduleReconnect()
{
    ++m_reconnectAttempts;
    m_reconnectTimer = m_clock.singleShot(m_options.retryDelay(m_reconnectAttempts), this, [this] {
        m_reconnectTimer.reset();
        // Checked again because the channels may have left, or a connection may have been started,
        // during the delay.
        if (m_state == ConnectionState::disconnected && anyChannelWantsToJoin())
            open();
    });
}

// Stops the timers tied to the socket and disconnects its signals before the caller closes it;
// otherwise closing would run onLost(). The caller must close and delete what it gets, which is
// null when there was no socket.
QWebSocket *RealtimeClient::detachSocket()
{
    if (m_connectTimer)
        std::exchange(m_connectTimer, nullptr)->cancel();
    if (m_heartbeatTimer)
        std::exchange(m_heartbeatTimer, nullptr)->cancel();
    m_heartbeatRef.clear();
    QWebSocket *socket = std::exchange(m_socket, nullptr);
    if (socket)
        socket->disconnect(this);
    return socket;
}

void RealtimeClient::setState(ConnectionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT connectionStateChanged(state);
}

// Channels being removed are not asked, and a refused channel has given up its wish, so neither
// keeps the client reconnecting.
bool RealtimeClient::anyChannelWantsToJoin() const
{
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const RealtimeChannel *channel) { return channel->m_wantsJoined; });
}

} // namespace wenu
