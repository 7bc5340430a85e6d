#pragma once

#include <QHash>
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
// It speaks the protocol its URL asks for (vsn=2.0.0: array frames, binary
// broadcasts); the inbox holds every message in the 1.0.0 object form, a
// binary broadcast with "binary": true and its raw payload as base64 text.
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
    // A 2.0.0 binary broadcast push on a joined topic: the payload as JSON
    // text (json) or raw bytes. Returns its ref.
    QString pushBinaryBroadcast(const QString &topic, const QString &event, const QByteArray &payload, bool json);
    void sendRaw(const QByteArray &frame, bool binary);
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

    void send(const QJsonValue &joinRef, const QString &ref, const QString &topic, const QString &event,
              const QJsonObject &payload);
    void receiveBinary(const QByteArray &frame);

    QWebSocket m_socket;
    QUrl m_url;
    bool m_arrays = false; // 2.0.0
    QHash<QString, QString> m_joinRefs; // by topic
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QList<QJsonObject> m_inbox;
    int m_nextRef = 1;
    bool m_failed = false;
};

// The websocket address of the stand-in at baseUrl, with the API key in the
// query (none when key is null) and the protocol version.
QUrl realtimeUrl(const QUrl &baseUrl, const QString &key, const QString &vsn = QStringLiteral("1.0.0"));
// Broadcast config of a join, as clients send it.
QJsonObject broadcastConfig(bool self, bool ack, bool isPrivate = false);
