/*
 * Passes HTTP requests on to a local server and can lose or hold back the answers. Each accepted
 * connection gets a Relay that pairs the client's socket with an upstream socket of its own;
 * socket signals drive forwardRequests() one way and forwardAnswer() the other until close() frees
 * the pair. Requests are cut apart so that their request lines can be matched, while answers pass
 * as plain bytes, so the drop and hold marks apply to the connection.
 */
#include "support/DroppingProxy.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

struct DroppingProxy::Relay
{
    QTcpSocket *client = nullptr;
    QTcpSocket *upstream = nullptr;
    QByteArray pending; // the client's bytes not yet forwarded whole
    bool dropAnswer = false;
    bool holdAnswer = false;
    QByteArray held; // the answer's bytes held back
};

DroppingProxy::DroppingProxy(const QUrl &upstream)
    : m_upstream(upstream)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &DroppingProxy::accept);
}

DroppingProxy::~DroppingProxy()
{
    // close() takes the relay out of the list, which is what ends this loop.
    while (!m_relays.isEmpty())
        close(m_relays.first());
}

QUrl DroppingProxy::url() const
{
    QUrl url = m_upstream;
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    return url;
}

// Each match uses up one count: with left at 2, two matching lines give true and a third gives
// false.
bool DroppingProxy::NextRequests::take(const QByteArray &line)
{
    if (left <= 0 || !line.startsWith(prefix))
        return false;
    --left;
    return true;
}

// Replaces the earlier rule, including a count not yet used up.
void DroppingProxy::dropAnswersTo(const QByteArray &prefix, int times)
{
    m_toDrop = {prefix, times};
}

void DroppingProxy::holdAnswersTo(const QByteArray &prefix, int times)
{
    m_toHold = {prefix, times};
}

void DroppingProxy::releaseHeldAnswers()
{
    for (Relay *relay : std::as_const(m_relays)) {
        if (!relay->holdAnswer)
            continue;
        // Clearing the mark lets the rest of the answer pass straight through; an answer of which
        // nothing has arrived yet is released too.
        relay->holdAnswer = false;
        relay->client->write(std::exchange(relay->held, {}));
    }
}

bool DroppingProxy::holdsAnswerBytes() const
{
    return std::ranges::any_of(m_relays, [](const Relay *relay) { return !relay->held.isEmpty(); });
}

void DroppingProxy::accept()
{
    // One newConnection signal may stand for several waiting connections.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        auto *relay = new Relay{.client = client, .upstream = new QTcpSocket(this)};
        m_relays.append(relay);
        connect(client, &QTcpSocket::readyRead, this, [this, relay] { forwardRequests(*relay); });
        connect(client, &QTcpSocket::disconnected, this, [this, relay] { close(relay); });
        connect(relay->upstream, &QTcpSocket::readyRead, this, [this, relay] { forwardAnswer(*relay); });
        // What the server said before it closed still reaches the client.
        connect(relay->upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        // Requests that arrive before upstream is connected stay in pending; this call sends them.
        connect(relay->upstream, &QTcpSocket::connected, this, [this, relay] { forwardRequests(*relay); });
        // Only the port is taken from the upstream URL, so the URL must name one explicitly; the
        // host is always this machine.
        relay->upstream->connectToHost(QHostAddress::LocalHost, quint16(m_upstream.port()));
    }
}

// Passes on each whole request (head and Content-Length body) as it completes,
// deciding per request whether its answer is to be lost.
void DroppingProxy::forwardRequests(Relay &relay)
{
    relay.pending += relay.client->readAll();
    if (relay.upstream->state() != QAbstractSocket::ConnectedState)
        return;
    static const QRegularExpression contentLength(QStringLiteral("\\r\\ncontent-length:\\s*(\\d+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    for (;;) {
        const qsizetype headEnd = relay.pending.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = relay.pending.left(headEnd + 4);
        const auto length = contentLength.match(QString::fromLatin1(head));
        // A head of 120 bytes with "Content-Length: 30" makes 150 bytes to wait for; without the
        // header the request ends with its head.
        const qsizetype total = head.size() + (length.hasMatch() ? length.captured(1).toLongLong() : 0);
        if (relay.pending.size() < total)
            return;
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        m_requestLines.append(requestLine);
        // Both rules are asked, so one request can count against both; dropping then wins in
        // forwardAnswer().
        if (m_toDrop.take(requestLine))
            relay.dropAnswer = true;
        if (m_toHold.take(requestLine))
            relay.holdAnswer = true;
        relay.upstream->write(relay.pending.left(total));
        relay.pending.remove(0, total);
    }
}

void DroppingProxy::forwardAnswer(Relay &relay)
{
    if (relay.dropAnswer) {
        // The server has answered, so it is done with the request.
        ++m_dropped;
        // abort() emits disconnected, whose handler close() deletes the relay, so relay must not
        // be touched after this.
        relay.client->abort();
        return;
    }
    if (relay.holdAnswer)
        relay.held += relay.upstream->readAll();
    else
        relay.client->write(relay.upstream->readAll());
}

void DroppingProxy::close(Relay *relay)
{
    // A relay no longer in the list has been closed already.
    if (!m_relays.removeOne(relay))
        return;
    // The handlers are cut off before abort(), which would otherwise call close() again. The
    // sockets go through deleteLater() because this may run inside one of their own signals.
    relay->client->disconnect(this);
    relay->upstream->disconnect(this);
    relay->client->abort();
    relay->upstream->abort();
    relay->client->deleteLater();
    relay->upstream->deleteLater();
    delete relay;
}
