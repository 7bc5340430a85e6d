/*
 * Speaks the Phoenix protocol over a QWebSocket and turns what arrives into one inbox of JSON
 * objects, whichever frame form it came in. Sending numbers each message with a ref and remembers
 * per topic the ref of the last join, which later pushes carry along. The take methods search the
 * inbox by ref or by topic and event, remove the match and leave the rest in order. They all rest
 * on waitUntil, which runs a local event loop, since the inbox fills only while events are
 * processed.
 */
#include "PhoenixTestClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

// The form of the frames is fixed here by the vsn in the URL; a URL without one gets object
// frames.
PhoenixTestClient::PhoenixTestClient(const QUrl &url, const QList<QPair<QByteArray, QByteArray>> &headers)
    : m_url(url)
    , m_arrays(QUrlQuery(url).queryItemValue(QStringLiteral("vsn")) == QLatin1String("2.0.0"))
    , m_headers(headers)
{
    // The handlers hold this, so the client has to stay where it was built. They are connected
    // before any handler waitUntil adds, and Qt calls them in that order: a message is in the
    // inbox before the wait that it ends looks there.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        // Text that is neither a JSON array nor an object ends up as an empty object, which no
        // take method matches.
        if (!document.isArray()) {
            m_inbox.append(document.object());
            return;
        }
        const QJsonArray frame = document.array();
        // The position gives the meaning: join_ref, ref, topic, event, payload. A position missing
        // from a short frame leaves its key out.
        m_inbox.append(QJsonObject{{QStringLiteral("join_ref"), frame.at(0)},
                                   {QStringLiteral("ref"), frame.at(1)},
                                   {QStringLiteral("topic"), frame.at(2)},
                                   {QStringLiteral("event"), frame.at(3)},
                                   {QStringLiteral("payload"), frame.at(4)},
                                   {QStringLiteral("array"), true}});
    });
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray &frame) { receiveBinary(frame); });
    QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                     [this] { m_failed = true; });
}

PhoenixTestClient::~PhoenixTestClient()
{
    // Closes while the other members still exist. They are destroyed before m_socket, and the
    // handlers write to them.
    m_socket.abort();
}

bool PhoenixTestClient::open()
{
    QNetworkRequest request(m_url);
    for (const auto &[name, value] : std::as_const(m_headers))
        request.setRawHeader(name, value);
    // A failure of an earlier attempt would otherwise end this wait at once.
    m_failed = false;
    m_socket.open(request);
    // An attempt under way is in a connecting state, so finding the socket unconnected means that
    // it is over, even if no error was noted.
    waitUntil([this] { return isOpen() || m_failed || m_socket.state() == QAbstractSocket::UnconnectedState; },
              defaultWait);
    return isOpen();
}

bool PhoenixTestClient::isOpen() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

// Returns at once if the socket is already down. Messages received before stay in the inbox.
bool PhoenixTestClient::waitForDisconnected(std::chrono::milliseconds timeout)
{
    return waitUntil([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, timeout);
}

// Both forms carry the same five values. A null joinRef is sent as JSON null, not left out.
void PhoenixTestClient::send(const QJsonValue &joinRef, const QString &ref, const QString &topic, const QString &event,
                             const QJsonObject &payload)
{
    const QJsonDocument frame = m_arrays ? QJsonDocument(QJsonArray{joinRef, ref, topic, event, payload})
                                         : QJsonDocument(QJsonObject{{QStringLiteral("topic"), topic},
                                                                     {QStringLiteral("event"), event},
                                                                     {QStringLiteral("payload"), payload},
                                                                     {QStringLiteral("ref"), ref},
                                                                     {QStringLiteral("join_ref"), joinRef}});
    m_socket.sendTextMessage(QString::fromUtf8(frame.toJson(QJsonDocument::Compact)));
}

// Refs count up over all topics of this client, so one ref names one message. The join ref is null
// for a topic never joined, such as "phoenix", and it stays recorded after phx_leave, so a later
// push still carries it.
QString PhoenixTestClient::push(const QString &topic, const QString &event, const QJsonObject &payload)
{
    const QString ref = QString::number(m_nextRef++);
    const auto joinRef = m_joinRefs.constFind(topic);
    send(joinRef == m_joinRefs.constEnd() ? QJsonValue() : QJsonValue(*joinRef), ref, topic, event, payload);
    return ref;
}

// The message's own ref doubles as its join_ref. On a new client a join sends "1" for both, and
// the next push on that topic has ref "2" and join_ref "1". Joining the topic again replaces the
// recorded ref; a refused join leaves it recorded too.
QString PhoenixTestClient::join(const QString &topic, const QJsonObject &config,
                                const std::optional<QString> &accessToken)
{
    QJsonObject payload{{QStringLiteral("config"), config}};
    if (accessToken)
        payload.insert(QStringLiteral("access_token"), *accessToken);
    const QString ref = QString::number(m_nextRef++);
    m_joinRefs.insert(topic, ref);
    send(ref, ref, topic, QStringLiteral("phx_join"), payload);
    return ref;
}

// Written from the layout the official client sends (kind 3), independently of the server's code.
QString PhoenixTestClient::pushBinaryBroadcast(const QString &topic, const QString &event, const QByteArray &payload,
                                               bool json)
{
    const QString ref = QString::number(m_nextRef++);
    const QByteArray joinRef = m_joinRefs.value(topic).toUtf8();
    // The order is the same for the lengths and for the texts after them. The last text is always
    // empty, so its length byte is 0.
    const QByteArray texts[] = {joinRef, ref.toUtf8(), topic.toUtf8(), event.toUtf8(), QByteArray()};
    QByteArray frame(1, char(3));
    // Each length is one byte and counts UTF-8 bytes, not characters, so no text may be longer
    // than 255 bytes. With join ref "1", ref "2", topic "realtime:room", event "sync" and a JSON
    // payload the frame starts with the bytes 3, 1, 1, 13, 4, 0, 1.
    for (const QByteArray &text : texts)
        frame.append(char(text.size()));
    frame.append(char(json ? 1 : 0));
    for (const QByteArray &text : texts)
        frame.append(text);
    sendRaw(frame + payload, true);
    return ref;
}

// Sends the frame as it is and uses up no ref. Text passes through QString, so it has to be valid
// UTF-8.
void PhoenixTestClient::sendRaw(const QByteArray &frame, bool binary)
{
    if (binary)
        m_socket.sendBinaryMessage(frame);
    else
        m_socket.sendTextMessage(QString::fromUtf8(frame));
}

// Kind 4: lengths of topic, event and metadata, the encoding, then those and the payload.
void PhoenixTestClient::receiveBinary(const QByteArray &frame)
{
    // The five bytes are the fixed part read below. Another kind of frame fails the running test
    // and is dropped, so it never reaches the inbox.
    if (frame.size() < 5 || frame[0] != char(4)) {
        ADD_FAILURE() << "unexpected binary frame of kind " << (frame.isEmpty() ? -1 : int(frame[0]));
        return;
    }
    // char may be signed: without quint8 a length of 200 would be read as -56.
    const int topicSize = quint8(frame[1]);
    const int eventSize = quint8(frame[2]);
    const int metadataSize = quint8(frame[3]);
    const bool json = frame[4] == char(1);
    const QString topic = QString::fromUtf8(frame.mid(5, topicSize));
    QJsonObject payload{{QStringLiteral("type"), QStringLiteral("broadcast")},
                        {QStringLiteral("event"), QString::fromUtf8(frame.mid(5 + topicSize, eventSize))}};
    // The metadata is skipped and the payload takes the rest, having no length of its own. With a
    // topic of 13 bytes, an event of 4 and no metadata the event starts at byte 18 and the payload
    // at 22.
    const QByteArray body = frame.mid(5 + topicSize + eventSize + metadataSize);
    // A JSON payload has to be an object; an array would come out as an empty one.
    if (json)
        payload.insert(QStringLiteral("payload"), QJsonDocument::fromJson(body).object());
    else
        payload.insert(QStringLiteral("payload_base64"), QString::fromLatin1(body.toBase64()));
    // The outer event is the fixed "broadcast", so take() finds binary and text broadcasts alike.
    // The event named by the sender is inside the payload.
    m_inbox.append(QJsonObject{{QStringLiteral("topic"), topic},
                               {QStringLiteral("event"), QStringLiteral("broadcast")},
                               {QStringLiteral("payload"), payload},
                               {QStringLiteral("binary"), true}});
}

// Empty only when no reply came in time. A refused join also returns its payload, so a caller that
// needs the join to have worked must look at "status".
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

// Also returns what earlier takes left in the inbox. A message missing from the list is thereby
// shown not to have been sent, without waiting a fixed time for it.
QList<QJsonObject> PhoenixTestClient::takeAllBeforeHeartbeat()
{
    const QString ref = push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"));
    const auto isReply = [&](const QJsonObject &message) {
        return message.value(QStringLiteral("topic")) == QStringLiteral("phoenix")
            && message.value(QStringLiteral("ref")) == ref;
    };
    // Only looks, so that the order of the inbox is kept for the loop below.
    if (!waitUntil([&] { return std::any_of(m_inbox.begin(), m_inbox.end(), isReply); }, defaultWait)) {
        ADD_FAILURE() << "no reply to the heartbeat";
        return {};
    }
    QList<QJsonObject> before;
    // Ends for certain, as the wait has just found the reply in the inbox. The reply itself is
    // then dropped.
    while (!isReply(m_inbox.first()))
        before.append(m_inbox.takeFirst());
    m_inbox.removeFirst();
    return before;
}

// Looks through the inbox before it waits, so a message that came during an earlier wait is found
// at once. After the timeout the result is empty.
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

// The condition is tested before the deadline, so a wait of zero still looks once and something
// that arrives with the last events still counts.
bool PhoenixTestClient::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // A signal only wakes the loop; the condition alone decides whether the wait is over, so
        // an unrelated message just leads to another round. The timer wakes it at the deadline
        // when nothing arrives.
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::stateChanged, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &loop,
                         &QEventLoop::quit);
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

QUrl realtimeUrl(const QUrl &baseUrl, const QString &key, const QString &vsn)
{
    QUrl url = baseUrl;
    url.setScheme(QStringLiteral("ws"));
    url.setPath(QStringLiteral("/realtime/v1/websocket"));
    QUrlQuery query;
    // Only a null key is left out; an empty one that is not null is sent as an empty parameter.
    if (!key.isNull())
        query.addQueryItem(QStringLiteral("apikey"), key);
    query.addQueryItem(QStringLiteral("vsn"), vsn);
    url.setQuery(query);
    return url;
}
