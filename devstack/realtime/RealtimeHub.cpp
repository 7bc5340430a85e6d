/*
 * Admits websocket clients and routes messages between their channels. acceptConnections() checks
 * the key, hands the socket to the I/O object and creates a RealtimeConnection, whose channels
 * register themselves in m_routes through addChannel(). Broadcasts find their receivers there by
 * route key, while row changes from m_feed go through deliver() to channels in m_changeListeners
 * that match and may read the row. The feed starts only when serves() first needs it. Both
 * containers hold raw pointers, so removeChannel() must run before a channel is destroyed.
 */
#include "devstack/realtime/RealtimeHub.h"

#include "base/Log.h"
#include "devstack/core/ConnectionGate.h"
#include "devstack/core/DevContext.h"
#include "devstack/realtime/PhoenixMessage.h"
#include "devstack/realtime/RealtimeChannel.h"
#include "devstack/realtime/RealtimeConnection.h"
#include "devstack/realtime/RealtimeSocket.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <array>

namespace wenu::devstack {

namespace {

const QString websocketPath = QStringLiteral("/realtime/v1/websocket");

// Doubling embedded quotes keeps the whole name inside one identifier: a"b becomes "a""b".
QString quotedIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

RealtimeHub::RealtimeHub(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_access(context)
    , m_broadcastApi(context, *this)
    , m_feed(context.connections())
{
    connect(&m_feed, &RealtimeChangeFeed::changed, this, &RealtimeHub::deliver);
    connect(&m_context, &DevContext::wasReset, this, [this] { dropAllConnections(); });
    connect(&m_context, &DevContext::sessionsEnded, this, &RealtimeHub::closeEndedSessions);
}

RealtimeHub::~RealtimeHub()
{
    // Connections are children; they unregister their channels while the hub still exists.
    qDeleteAll(m_connections);
    m_connections.clear();
}

void RealtimeHub::attach(QHttpServer &server)
{
    // Qt 6.4 upgrades a websocket only when a route takes the request; anything
    // that route writes goes out ahead of the handshake. So it stays silent for
    // a good upgrade, and answers 403 to refuse one: the client reads that
    // status and gives up, and the socket that follows is cut off below.
    server.route(websocketPath, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        // An ordinary HTTP request to this path gets a 400 with a message and goes no further.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
            responder.write(
                QJsonDocument(QJsonObject{{QLatin1String("message"), QStringLiteral("Expected a websocket upgrade")}}),
                QHttpServerResponder::StatusCode::BadRequest);
            return;
        }
        if (!socketCaller(request.url(), request.value("apikey")))
            responder.write(QHttpServerResponder::StatusCode::Forbidden);
    });
    m_broadcastApi.registerRoutes(server);
    connect(&server, &QAbstractHttpServer::newWebSocketConnection, this,
            [this, &server] { acceptConnections(server); });
}

void RealtimeHub::acceptConnections(QHttpServer &server)
{
    // One signal can stand for several waiting sockets, so the queue is drained.
    while (server.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = server.nextPendingWebSocketConnection();
        if (!socket)
            break;
        const QUrl url = socket->requestUrl();
        const QByteArray apikeyHeader = socket->request().rawHeader("apikey");
        // The connection under the websocket is the gate's child: it goes
        // with the websocket from now on, and the gate counts it until then.
        const ConnectionGate::HandOver connection =
            m_gate ? m_gate->takeUpgraded(socket->peerAddress(), socket->peerPort()) : ConnectionGate::HandOver{};
        // Captures the gate's key by value, because the callback runs long after this loop pass.
        // Without a gate or a key it does nothing.
        const auto release = [this, key = connection.key] {
            if (m_gate && key)
                m_gate->release(key);
        };
        if (!socketCaller(url, apikeyHeader)) {
            // The 403 written by the route is still queued ahead of the
            // handshake; closing (not aborting) lets it reach the client.
            QWebSocket *refused = socket.release();
            // Reparenting ties the underlying connection's lifetime to the refused websocket.
            if (connection.socket)
                connection.socket->setParent(refused);
            // The gate's slot is freed when the websocket object is destroyed, not when it
            // disconnects, so the count covers its whole life.
            connect(refused, &QObject::destroyed, this, release);
            connect(refused, &QWebSocket::disconnected, refused, &QObject::deleteLater);
            refused->close(QWebSocketProtocol::CloseCodePolicyViolated);
            // A client that does not finish the close within a second is cut off. With the socket
            // as context, the timer does nothing if it has already been deleted.
            QTimer::singleShot(1000, refused, &QWebSocket::abort);
            continue;
        }
        // The query comes first and the header second, the same order as in socketCaller(), so the
        // key kept for joins is the one that was checked.
        QString key = QUrlQuery(url).queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded);
        if (key.isEmpty())
            key = QString::fromUtf8(apikeyHeader);
        // socketCaller() has already refused a vsn without a protocol, so the v1 fallback below is
        // not reached.
        const auto protocol = realtimeProtocolFor(QUrlQuery(url).queryItemValue(QStringLiteral("vsn")));
        // Beyond it the socket closes with 1009, before a frame is buffered whole.
        socket->setMaxAllowedIncomingFrameSize(quint64(limits().maxFrameBytes));
        // A message can be split into many frames, so the whole is limited as well as each frame.
        socket->setMaxAllowedIncomingMessageSize(quint64(limits().maxFrameBytes));
        RealtimeSocket *worker = m_io.adopt(std::move(socket), connection.socket, limits().realtimeBufferBytes);
        auto *client = new RealtimeConnection(worker, key, protocol.value_or(RealtimeProtocol::v1), *this, this);
        m_connections.insert(client);
        // The connection is emitting this signal, so it is deleted later rather than here. That
        // also keeps its pointer valid while forgetConnection() removes it from the sets.
        connect(client, &RealtimeConnection::finished, this, [this, release](RealtimeConnection *finished) {
            release();
            finished->deleteLater();
            forgetConnection(finished);
        });
    }
}

std::optional<Caller> RealtimeHub::socketCaller(const QUrl &url, const QByteArray &apikeyHeader) const
{
    const QUrlQuery query(url);
    // A vsn that names no protocol is refused in the same way as a bad key.
    if (!realtimeProtocolFor(query.queryItemValue(QStringLiteral("vsn"))))
        return std::nullopt;
    QString key = query.queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded);
    if (key.isEmpty())
        key = QString::fromUtf8(apikeyHeader);
    return m_access.callerForApiKey(key);
}

const ServerLimits &RealtimeHub::limits() const
{
    return m_context.settings().limits;
}

QString RealtimeHub::payloadRefusal(const RealtimeBroadcast &broadcast) const
{
    // The limit is inclusive: with a limit of 1000, a payload of 1000 bytes passes and one of 1001
    // is refused. An empty result means accepted.
    const qint64 limit = limits().maxBroadcastPayloadBytes;
    return broadcast.payloadBytes() <= limit ? QString()
                                             : QStringLiteral("Payload too large: at most %1 bytes").arg(limit);
}

void RealtimeHub::dropAllConnections(const std::function<void()> &closed)
{
    // Works on a copy, since connections leave m_connections as they finish. The wait is stored
    // before any drop() so that none can finish uncounted; with no connections open the callback
    // runs at once.
    const QSet<RealtimeConnection *> connections = m_connections;
    if (closed && connections.isEmpty())
        closed();
    else if (closed)
        m_closeWaits.push_back(CloseWait{connections, closed});
    for (RealtimeConnection *connection : connections)
        connection->drop();
}

void RealtimeHub::forgetConnection(RealtimeConnection *connection)
{
    m_connections.remove(connection);
    // Callbacks run after the loop because one may call dropAllConnections(), which appends to
    // m_closeWaits and would invalidate the iterator. A wait on A and B shrinks to B when A
    // finishes and fires when B does.
    QList<std::function<void()>> done;
    for (auto wait = m_closeWaits.begin(); wait != m_closeWaits.end();) {
        wait->connections.remove(connection);
        if (wait->connections.isEmpty()) {
            done.append(std::move(wait->closed));
            wait = m_closeWaits.erase(wait);
        } else {
            ++wait;
        }
    }
    for (const auto &closed : done)
        closed();
}

void RealtimeHub::closeEndedSessions(const QString &userId)
{
    // Collected first because shutDown() takes channels out of m_routes, which must not change
    // while it is being walked. The topic is copied, as the channel will be gone.
    QList<QPair<RealtimeConnection *, QString>> ended;
    for (const QList<RealtimeChannel *> &channels : std::as_const(m_routes)) {
        for (const RealtimeChannel *channel : channels) {
            // The claims are tested as well as the user, so channels opened under another session
            // of the same user stay open.
            if (channel->grant.caller.userId == userId && m_context.sessionEnded(channel->grant.caller.claims))
                ended.append({channel->connection, channel->topic});
        }
    }
    for (const auto &[connection, topic] : ended)
        connection->shutDown(topic, QStringLiteral("Token has been revoked: its session has ended"));
}

void RealtimeHub::addChannel(RealtimeChannel &channel)
{
    m_routes[channel.routeKey()].append(&channel);
    // Only channels with row subscriptions are listed, so deliver() need not walk the others.
    // postgresChanges must therefore be filled in before this call.
    if (!channel.postgresChanges.isEmpty())
        m_changeListeners.insert(&channel);
}

void RealtimeHub::removeChannel(RealtimeChannel &channel)
{
    // The key is computed anew from name and isPrivate, so neither may change while the channel is
    // registered.
    const QString key = channel.routeKey();
    auto route = m_routes.find(key);
    if (route != m_routes.end()) {
        route->removeAll(&channel);
        // Empty routes are erased, or the map would keep an entry for every name ever used.
        if (route->isEmpty())
            m_routes.erase(route);
    }
    m_changeListeners.remove(&channel);
}

void RealtimeHub::relay(const RealtimeChannel &from, const RealtimeBroadcast &broadcast)
{
    // A null sender matches no channel, so with broadcastSelf the sending channel receives its own
    // broadcast too.
    deliverBroadcast(from.routeKey(), from.topic, broadcast, from.broadcastSelf ? nullptr : &from);
}

void RealtimeHub::deliverBroadcast(const QString &routeKey, const QString &topic, const RealtimeBroadcast &broadcast,
                                   const RealtimeChannel *sender)
{
    // Each form is encoded once and handed to the I/O thread once, however
    // many receivers speak it.
    std::array<QList<RealtimeSocket *>, 2> receivers;
    for (const RealtimeChannel *channel : m_routes.value(routeKey)) {
        // The protocol's enum value is the index into receivers, so adding a protocol means
        // enlarging the array and extending the loop below.
        if (channel != sender)
            receivers[std::size_t(channel->connection->protocol())].append(channel->connection->socket());
    }
    for (const RealtimeProtocol protocol : {RealtimeProtocol::v1, RealtimeProtocol::v2}) {
        const QList<RealtimeSocket *> &sockets = receivers[std::size_t(protocol)];
        bool binary = false;
        // A protocol without receivers is not encoded at all.
        const std::optional<QByteArray> frame =
            sockets.isEmpty() ? std::nullopt : broadcast.frame(topic, protocol, &binary);
        // Raw bytes have no 1.0.0 form; such receivers do not get them.
        if (frame)
            m_io.sendToAll(sockets, *frame, binary);
    }
}

bool RealtimeHub::serves(const RealtimePostgresSubscription &subscription)
{
    // The feed starts with the first subscription that needs it. A failed start refuses this one,
    // and the next call tries again.
    if (!m_feed.isListening()) {
        QString error;
        if (!m_feed.start(&error)) {
            logLine(QStringLiteral("❌"), QStringLiteral("Realtime"),
                    QStringLiteral("Cannot listen for database changes: ") + error);
            return false;
        }
    }
    const QStringList &tables = m_feed.watchedTables();
    if (subscription.table == QLatin1String("*")) {
        // The dot belongs to the prefix so that schema "app" does not match "app2.items". One
        // watched table is enough for a wildcard to be served.
        const QString prefix = subscription.schema + QLatin1Char('.');
        return std::any_of(tables.begin(), tables.end(),
                           [&](const QString &table) { return table.startsWith(prefix); });
    }
    return tables.contains(subscription.schema + QLatin1Char('.') + subscription.table);
}

void RealtimeHub::deliver(const RealtimeChange &change)
{
    const QJsonObject data = change.toData();
    QHash<QString, bool> visibleTo; // one row check per caller, however many channels it has
    // Channels may leave m_changeListeners while this loop runs. Iterating a copy keeps the
    // iterator valid, and the contains() check keeps a removed channel's pointer from being
    // dereferenced.
    const QSet<RealtimeChannel *> listeners = m_changeListeners;
    for (RealtimeChannel *channel : listeners) {
        if (!m_changeListeners.contains(channel))
            continue;
        // A channel with several matching subscriptions gets one message listing all their ids,
        // not one message each.
        QJsonArray ids;
        for (const RealtimePostgresSubscription &subscription : std::as_const(channel->postgresChanges)) {
            if (subscription.matches(change))
                ids << subscription.id;
        }
        if (ids.isEmpty())
            continue;
        const Caller &caller = channel->grant.caller;
        // Role and user id form the key, so channels that agree on both share one database lookup
        // for this change.
        const QString callerKey = QString::number(int(caller.role)) + QLatin1Char(':') + caller.userId;
        auto visible = visibleTo.find(callerKey);
        if (visible == visibleTo.end())
            visible = visibleTo.insert(callerKey, mayRead(caller, change));
        if (!*visible)
            continue;
        channel->connection->send(
            PhoenixMessage{channel->topic, QStringLiteral("postgres_changes"),
                           QJsonObject{{QLatin1String("data"), data}, {QLatin1String("ids"), ids}}, QJsonValue::Null,
                           QJsonValue::Null});
    }
}

// As on the hosted service, a change goes only to callers whose row-level
// security lets them select the row: the row is looked up by its primary key
// under the caller's own role and claims.
bool RealtimeHub::mayRead(const Caller &caller, const RealtimeChange &change) const
{
    if (caller.role == Caller::Role::serviceRole)
        return true;
    const QJsonObject &row = change.type == QLatin1String("DELETE") ? change.oldRecord : change.record;
    // Column names come from oldRecord for inserts and updates too, because it holds just the
    // primary key; their values are then read from the row chosen above.
    const QStringList keyColumns = change.oldRecord.keys();
    // Without a key the row cannot be looked up, so the change is withheld.
    if (keyColumns.isEmpty())
        return false;
    QStringList conditions;
    for (const QString &column : keyColumns)
        conditions << quotedIdentifier(column) + QStringLiteral("::text = ?");
    // For key column id of public.items this gives: select 1 from "public"."items" where
    // "id"::text = ? limit 1. Names cannot be bound and are quoted instead. Passing all three to
    // one arg() call keeps a "%3" inside a name from being replaced.
    const QString sql = QStringLiteral("select 1 from %1.%2 where %3 limit 1")
                            .arg(quotedIdentifier(change.schema), quotedIdentifier(change.table),
                                 conditions.join(QStringLiteral(" and ")));
    bool visible = false;
    m_context.asCaller(caller, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        query.prepare(sql);
        // Values are bound in the order of keyColumns, the same order in which the conditions were
        // written.
        for (const QString &column : keyColumns)
            query.addBindValue(RealtimeChange::valueText(row.value(column)));
        // A query that fails or finds no row leaves the change hidden from this caller.
        visible = query.exec() && query.next();
        return true;
    });
    return visible;
}

} // namespace wenu::devstack
