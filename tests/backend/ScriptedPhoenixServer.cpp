/*
 * Listens on the local host, parses each text frame into a JSON object and appends it to one list
 * that spans all connections. Tests look frames up there by event name, and waitForEvent polls the
 * same list. Going out, reply builds on send and send on sendText, which writes to the newest
 * client.
 */
#include "ScriptedPhoenixServer.h"

#include "support/AwaitTask.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QWebSocket>

ScriptedPhoenixServer::ScriptedPhoenixServer(quint16 port)
{
    m_server.listen(QHostAddress::LocalHost, port);
    QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(&m_server); // the server hands it over; it goes with the server
            ++m_connections;
            m_requestUrl = socket->requestUrl();
            // Sends go to the newest connection; frames from an earlier one still open are
            // recorded all the same.
            m_client = socket;
            QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [this](const QString &text) {
                // Text that is no JSON object becomes an empty object and is still recorded.
                const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
                m_received.append(frame);
                // Heartbeats are answered as the service does; everything else waits for the test.
                if (frame.value(QStringLiteral("topic")).toString() == QLatin1String("phoenix"))
                    reply(frame, QStringLiteral("ok"));
            });
        }
    });
}

ScriptedPhoenixServer::~ScriptedPhoenixServer() = default;

QUrl ScriptedPhoenixServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QList<QJsonObject> ScriptedPhoenixServer::receivedEvents(const QString &event) const
{
    QList<QJsonObject> frames;
    for (const QJsonObject &frame : m_received) {
        if (frame.value(QStringLiteral("event")).toString() == event)
            frames.append(frame);
    }
    return frames;
}

std::optional<QJsonObject> ScriptedPhoenixServer::waitForEvent(const QString &event, int n)
{
    // Frames that came before the call count too, so waiting for a second one of the same event
    // takes n = 2, not another wait with 1.
    if (!waitUntil([&] { return receivedEvents(event).size() >= n; }))
        return std::nullopt;
    // n must be at least 1: n = 1 reads index 0.
    return receivedEvents(event).at(n - 1);
}

void ScriptedPhoenixServer::sendText(const QString &text)
{
    if (m_client)
        m_client->sendTextMessage(text);
}

void ScriptedPhoenixServer::send(const QJsonObject &frame)
{
    sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void ScriptedPhoenixServer::reply(const QJsonObject &frame, const QString &status, const QJsonObject &response)
{
    // topic, ref and join_ref are echoed so that the client can match the reply to its request.
    send(QJsonObject{{QStringLiteral("topic"), frame.value(QStringLiteral("topic"))},
                     {QStringLiteral("event"), QStringLiteral("phx_reply")},
                     {QStringLiteral("payload"),
                      QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("response"), response}}},
                     {QStringLiteral("ref"), frame.value(QStringLiteral("ref"))},
                     {QStringLiteral("join_ref"), frame.value(QStringLiteral("join_ref"))}});
}

void ScriptedPhoenixServer::closeClient()
{
    // abort drops the connection without a closing handshake; sends then do nothing until a client
    // connects again.
    if (m_client)
        m_client->abort();
    m_client = nullptr;
}
