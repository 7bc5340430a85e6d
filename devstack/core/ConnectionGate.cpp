/*
 * Every socket let in gets a Watch, and on readyRead the gate peeks at the bytes, feeds them to
 * the watch's framing and acts on the verdict before the HTTP server reads. Time limits are
 * enforced by a repeating sweep that compares the clock with the times kept in the watches. A
 * watch marked upgraded or refused is left alone by both. The list holds unique pointers, so the
 * watch addresses captured by the socket hooks and used as hand-over keys stay put while other
 * entries come and go.
 */
#include "devstack/core/ConnectionGate.h"

#include "base/Log.h"
#include "devstack/core/AwakePolling.h"
#include "devstack/core/HttpRequestFraming.h"

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace wenu::devstack {

using std::chrono::milliseconds;

struct ConnectionGate::Watch
{
    Watch(QTcpSocket *socket, const ServerLimits &limits)
        : socket(socket)
        , framing(limits.maxHeadBytes, limits.maxBodyBytes)
    { }

    // Guarded: the HTTP server cuts the gate's own hooks off a socket it upgrades.
    QPointer<QTcpSocket> socket;
    HttpRequestFraming framing;
    milliseconds lastActivity{0};
    // Set when a request begins and not moved by its later bytes, so a slow trickle cannot stretch
    // the head or request limit.
    milliseconds requestStart{0};
    bool upgraded = false;
    // The gate has finished with the socket: answered with an error, closed as idle or aborted to
    // make room.
    bool refused = false;
    bool handedOver = false; // to another thread: socket is null from then on
};

namespace {

milliseconds now()
{
    return Clock::current().monotonic();
}

} // namespace

ConnectionGate::ConnectionGate(const ServerLimits &limits, QObject *parent)
    : QTcpServer(parent)
    , m_limits(limits)
{
    // Sweeping at a quarter of the shortest limit keeps the overrun small: 2 s gives 500 ms, while
    // 100 ms is raised to 50 ms and 20 s cut to 1000 ms.
    const milliseconds shortest = std::min({limits.headTimeout, limits.requestTimeout, limits.idleTimeout});
    const milliseconds interval = std::clamp(shortest / 4, milliseconds(50), milliseconds(1000));
    m_sweeper = Clock::current().repeating(interval, this, [this] { sweep(); });
}

ConnectionGate::~ConnectionGate()
{
    m_sweeper->cancel();
}

qsizetype ConnectionGate::connectionCount() const
{
    return qsizetype(m_watches.size());
}

void ConnectionGate::bindTo(QAbstractHttpServer &server)
{
    m_server = &server;
    server.bind(this);
}

ConnectionGate::HandOver ConnectionGate::takeUpgraded(const QHostAddress &peer, quint16 peerPort)
{
    for (const auto &watch : m_watches) {
        if (!watch->upgraded || !watch->socket || watch->socket->peerPort() != peerPort
            || watch->socket->peerAddress() != peer)
            continue;
        HandOver handOver{watch->socket, quintptr(watch.get())};
        // A null socket alone would let the next sweep drop the entry; handedOver keeps it, so the
        // websocket counts toward the cap until release gets the key, which is the watch's
        // address.
        watch->socket = nullptr;
        watch->handedOver = true;
        return handOver;
    }
    return {};
}

void ConnectionGate::release(quintptr key)
{
    m_watches.remove_if([key](const std::unique_ptr<Watch> &watch) { return quintptr(watch.get()) == key; });
}

void ConnectionGate::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (int(m_watches.size()) >= m_limits.maxConnections && !makeRoom()) {
        // Every connection is busy: the newcomer is the one turned away.
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto watch = std::make_unique<Watch>(socket, m_limits);
    // The idle limit runs from here for a client that connects and sends nothing.
    watch->lastActivity = now();
    Watch *watched = watch.get();
    m_watches.push_back(std::move(watch));
    // Connected before the HTTP server connects its own: this sees each new
    // byte first and can turn a request away before it is read.
    connect(socket, &QTcpSocket::readyRead, this, [this, watched] { onReadyRead(*watched); });
    // Whoever owns the socket by then (the HTTP server, the websocket) deletes it.
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    addPendingConnection(socket);
}

void ConnectionGate::onReadyRead(Watch &watch)
{
    if (watch.upgraded || watch.refused)
        return;
    AwakePolling::instance().keepAwake();
    const QByteArray fresh = watch.socket->peek(watch.socket->bytesAvailable());
    const bool wasInRequest = watch.framing.inRequest();
    const auto verdict = watch.framing.feed(fresh);
    watch.lastActivity = now();
    if (!wasInRequest && (watch.framing.inRequest() || verdict != HttpRequestFraming::Verdict::fine))
        watch.requestStart = watch.lastActivity;
    switch (verdict) {
    case HttpRequestFraming::Verdict::fine: break;
    case HttpRequestFraming::Verdict::upgraded:
        watch.upgraded = true;
        disconnect(watch.socket, &QTcpSocket::readyRead, this, nullptr);
        break;
    case HttpRequestFraming::Verdict::headTooLarge:
    case HttpRequestFraming::Verdict::bodyTooLarge:
        refuse(watch, 413, "Payload Too Large", "Request size limit exceeded");
        break;
    case HttpRequestFraming::Verdict::malformed: refuse(watch, 400, "Bad Request", "Bad request"); break;
    }
}

// Cutting the server's hooks also removes any cleanup it had attached, so deletion is tied to
// disconnected here. disconnectFromHost lets the written answer drain first, where abort would
// discard it. The message goes into the JSON unescaped and must hold no quotes or backslashes;
// "Bad request" gives a body of 25 bytes.
void ConnectionGate::refuse(Watch &watch, int status, const QByteArray &reason, const QByteArray &message)
{
    QTcpSocket *socket = watch.socket;
    watch.refused = true;
    // The HTTP server must not read what follows, nor own the socket any more.
    if (m_server)
        disconnect(socket, nullptr, m_server, nullptr);
    socket->readAll();
    const QByteArray body = "{\"message\":\"" + message + "\"}";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nConnection: close\r\n\r\n" + body);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    logLine(QStringLiteral("⚠️"), QStringLiteral("Devstack"),
            QStringLiteral("Refused a request from %1: %2 %3")
                .arg(socket->peerAddress().toString())
                .arg(status)
                .arg(QString::fromLatin1(message)));
}

void ConnectionGate::forget(QTcpSocket *socket)
{
    m_watches.remove_if([socket](const std::unique_ptr<Watch> &watch) { return watch->socket == socket; });
}

// Candidates are tried in the order of acceptance, not of last activity. Upgraded and refused
// connections and those in the middle of a body are passed over; with only such left the result is
// false.
bool ConnectionGate::makeRoom()
{
    // Idle connections first, then those still sending a head; oldest first.
    for (const bool wantHead : {false, true}) {
        for (const auto &watch : m_watches) {
            const bool idle = !watch->framing.inRequest();
            if (watch->upgraded || watch->refused || (wantHead ? !watch->framing.inHead() : !idle))
                continue;
            watch->refused = true;
            watch->socket->abort();
            return true;
        }
    }
    return false;
}

void ConnectionGate::sweep()
{
    // Upgraded sockets that went without the gate hearing of it.
    m_watches.remove_if([](const std::unique_ptr<Watch> &watch) { return !watch->socket && !watch->handedOver; });
    // Late and idle watches are collected first and closed afterwards, so that closing a socket
    // sets off no signal while the list is being walked.
    const milliseconds at = now();
    QList<Watch *> late;
    QList<Watch *> idle;
    for (const auto &watch : m_watches) {
        if (watch->upgraded || watch->refused)
            continue;
        if (watch->framing.inRequest()) {
            // Both limits count from the start of the request. With limits of 10 s and 30 s, a
            // head finished after 8 s leaves the body 22 s.
            const milliseconds limit = watch->framing.inHead() ? m_limits.headTimeout : m_limits.requestTimeout;
            if (at - watch->requestStart >= limit)
                late.append(watch.get());
        } else if (at - watch->lastActivity >= m_limits.idleTimeout) {
            idle.append(watch.get());
        }
    }
    for (Watch *watch : late)
        refuse(*watch, 408, "Request Timeout", "Request timeout");
    for (Watch *watch : idle) {
        watch->refused = true;
        // An idle client gets no 408, since it has no request open to be answered.
        watch->socket->disconnectFromHost();
    }
}

} // namespace wenu::devstack
