#include "tests/devstack/PhoenixTestClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

PhoenixTestClient::PhoenixTestClient(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers)
    : m_url(url)
    , m_headers(headers)
{
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
        m_inbox.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [this] { m_failed = true; });
}

PhoenixTestClient::~PhoenixTestClient()
{
    m_socket.abort();
}

bool PhoenixTestClient::open()
{
    QNetworkRequest request(m_url);
    for (const auto &[name, value] : std::as_const(m_headers))
        request.setRawHeader(name, value);
    m_failed = false;
    m_socket.open(request);
    waitUntil([this] { return isOpen() || m_failed || m_socket.state() == QAbstractSocket::UnconnectedState; },
              defaultWait);
    return isOpen();
}

bool PhoenixTestClient::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

bool PhoenixTestClient::waitForDisconnected(std::chrono::milliseconds timeout)
{
    return waitUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeout);
}

QString PhoenixTestClient::push(const QString &topic, const QString &event, const QJsonObject &payload)
{
    const QString ref = QString::number(m_nextRef++);
    const QJsonObject frame{{QStringLiteral("topic"), topic},
                            {QStringLiteral("event"), event},
                            {QStringLiteral("payload"), payload},
                            {QStringLiteral("ref"), ref}};
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    return ref;
}

QString PhoenixTestClient::join(const QString &topic, const QJsonObject &config,
                                const std::optional<QString> &accessToken)
{
    QJsonObject payload{{QStringLiteral("config"), config}};
    if (accessToken)
        payload.insert(QStringLiteral("access_token"), *accessToken);
    const QString ref = QString::number(m_nextRef++);
    const QJsonObject frame{{QStringLiteral("topic"), topic},
                            {QStringLiteral("event"), QStringLiteral("phx_join")},
                            {QStringLiteral("payload"), payload},
                            {QStringLiteral("ref"), ref},
                            {QStringLiteral("join_ref"), ref}};
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    return ref;
}

std::optional<QJsonObject> PhoenixTestClient::joinAndWait(const QString &topic, const QJsonObject &config,
                                                          const std::optional<QString> &accessToken)
{
    const std::optional<QJsonObject> reply = takeReply(join(topic, config, accessToken));
    if (!reply)
        return std::nullopt;
    return reply->value(QStringLiteral("payload")).toObject();
}

std::optional<QJsonObject> PhoenixTestClient::takeReply(const QString &ref)
{
    return takeFirst([&](const QJsonObject &message) {
        return message.value(QStringLiteral("event")) == QStringLiteral("phx_reply")
               && message.value(QStringLiteral("ref")) == ref;
    });
}

std::optional<QJsonObject> PhoenixTestClient::take(const QString &topic, const QString &event)
{
    return takeFirst([&](const QJsonObject &message) {
        return message.value(QStringLiteral("topic")) == topic && message.value(QStringLiteral("event")) == event;
    });
}

QList<QJsonObject> PhoenixTestClient::takeAllBeforeHeartbeat()
{
    const QString ref = push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"));
    const auto isReply = [&](const QJsonObject &message) {
        return message.value(QStringLiteral("topic")) == QStringLiteral("phoenix")
               && message.value(QStringLiteral("ref")) == ref;
    };
    if (!waitUntil([&] { return std::any_of(m_inbox.begin(), m_inbox.end(), isReply); }, defaultWait)) {
        ADD_FAILURE() << "no reply to the heartbeat";
        return {};
    }
    QList<QJsonObject> before;
    while (!isReply(m_inbox.first()))
        before.append(m_inbox.takeFirst());
    m_inbox.removeFirst();
    return before;
}

std::optional<QJsonObject> PhoenixTestClient::takeFirst(const std::function<bool(const QJsonObject &)> &matches,
                                                        std::chrono::milliseconds timeout)
{
    std::optional<QJsonObject> found;
    waitUntil(
        [&] {
            for (qsizetype i = 0; i < m_inbox.size(); ++i) {
                if (matches(m_inbox.at(i))) {
                    found = m_inbox.takeAt(i);
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

bool PhoenixTestClient::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::stateChanged, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &loop, &QEventLoop::quit);
        bound.start(int(deadline.remainingTime()));
        loop.exec();
    }
    return true;
}

QJsonObject broadcastConfig(bool self, bool ack, bool isPrivate)
{
    return QJsonObject{
        {QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("self"), self}, {QStringLiteral("ack"), ack}}},
        {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}}},
        {QStringLiteral("private"), isPrivate},
    };
}

QUrl realtimeUrl(const QUrl &baseUrl, const QString &key)
{
    QUrl url = baseUrl;
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    if (!key.isNull())
        query.addQueryItem(QStringLiteral("apikey"), key);
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    return url;
}
