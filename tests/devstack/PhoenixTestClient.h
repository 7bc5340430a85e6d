#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <functional>
#include <optional>

// A Phoenix channel client for tests of the realtime stand-in. Every wait runs
// the event loop until what it waits for arrives or a generous bound passes.
class PhoenixTestClient
{
public:
    static constexpr std::chrono::milliseconds defaultWait{10000};

    // url: the websocket address with its query (apikey, vsn).
    explicit PhoenixTestClient(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    ~PhoenixTestClient();

    // Connects; false when the server refused or closed the upgrade.
    bool open();
    bool isOpen() const;
    QString errorText() const { return m_socket.errorString(); }
    bool waitForDisconnected(std::chrono::milliseconds timeout = defaultWait);

    // Sends one frame; returns its ref.
    QString push(const QString &topic, const QString &event, const QJsonObject &payload = {});
    // Sends phx_join for topic with the config (and access_token when given).
    QString join(const QString &topic, const QJsonObject &config, const std::optional<QString> &accessToken = {});
    // Joins and waits for the reply; the reply's payload.
    std::optional<QJsonObject> joinAndWait(const QString &topic, const QJsonObject &config,
                                           const std::optional<QString> &accessToken = {});

    // Takes the phx_reply to ref out of the inbox, waiting for it.
    std::optional<QJsonObject> takeReply(const QString &ref);
    // Takes the first message with this topic and event, waiting for it.
    std::optional<QJsonObject> take(const QString &topic, const QString &event);
    // Sends a heartbeat and returns every message that arrived before its reply:
    // the server answers frames in order, so what it sent before is all there.
    QList<QJsonObject> takeAllBeforeHeartbeat();

private:
    std::optional<QJsonObject> takeFirst(const std::function<bool(const QJsonObject &)> &matches,
                                         std::chrono::milliseconds timeout = defaultWait);
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);

    QWebSocket m_socket;
    QUrl m_url;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<QJsonObject> m_inbox;
    int m_nextRef = 1;
    bool m_failed = false;
};

// The websocket address of the stand-in at baseUrl, with the API key in the
// query (none when key is null).
QUrl realtimeUrl(const QUrl &baseUrl, const QString &key);
// Broadcast config of a join, as clients send it.
QJsonObject broadcastConfig(bool self, bool ack, bool isPrivate = false);
