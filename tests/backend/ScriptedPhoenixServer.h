#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebSocketServer>

#include <optional>

class QWebSocket;

// A websocket peer that says only what the test tells it to (but for answering
// heartbeats): for time-outs, refusals and frames the real service never sends.
// It records every frame the client sends.
class ScriptedPhoenixServer
{
public:
    // port 0: any free one.
    explicit ScriptedPhoenixServer(quint16 port = 0);
    ~ScriptedPhoenixServer();

    QUrl baseUrl() const; // http://127.0.0.1:<port>
    QUrl lastRequestUrl() const { return m_requestUrl; }
    int connectionCount() const { return m_connections; }
    QList<QJsonObject> received() const { return m_received; }
    QList<QJsonObject> receivedEvents(const QString &event) const;

    // Waits for the n-th (1-based) frame of this event from the client.
    std::optional<QJsonObject> waitForEvent(const QString &event, int n = 1);
    void sendText(const QString &text);
    void send(const QJsonObject &frame);
    // A phx_reply to frame with the status and response.
    void reply(const QJsonObject &frame, const QString &status, const QJsonObject &response = {});
    void closeClient();

private:
    QWebSocketServer m_server{QStringLiteral("scripted"), QWebSocketServer::NonSecureMode};
    QWebSocket *m_client = nullptr;
    QUrl m_requestUrl;
    int m_connections = 0;
    QList<QJsonObject> m_received;
};
