// What one client may take of the stand-in: sizes, time and connections,
// each against a stand-in started with small limits.
#include "PhoenixTestClient.h"
#include "support/AwaitTask.h"
#include "support/Devstack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A plain TCP connection to the stand-in, for requests no HTTP client sends.
class RawConnection
{
public:
    explicit RawConnection(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(m_socket.waitForConnected(5000));
    }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(5000);
    }

    // Everything the server sent until it closed the connection (or the wait ran out).
    QByteArray readUntilClosed(int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired())
            m_socket.waitForReadyRead(50);
        m_received += m_socket.readAll();
        return m_received;
    }

    // Waits until what arrived so far ends with (or holds) the text.
    bool waitFor(const QByteArray &text, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_received.contains(text) && !deadline.hasExpired()) {
            m_socket.waitForReadyRead(50);
            m_received += m_socket.readAll();
        }
        return m_received.contains(text);
    }

    bool isOpen() { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket &socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

struct SizeCase
{
    const char *name;
    QByteArray request; // "%KEY%" stands for the anon key
    const char *status; // the status line's start
};

class SizeLimits : public ::testing::TestWithParam<SizeCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_devstack =
            std::make_unique<Devstack>(QStringList{QStringLiteral("--max-body-bytes"), QStringLiteral("1000"),
                                                   QStringLiteral("--max-head-bytes"), QStringLiteral("2000")});
    }
    static void TearDownTestSuite() { s_devstack.reset(); }
    static inline std::unique_ptr<Devstack> s_devstack;
};

} // namespace

// Beyond a limit the answer is the gateway's 413 and the connection closes;
// nothing of the request reaches a service.
TEST_P(SizeLimits, AreAnsweredAsTheGatewayDoes)
{
    Devstack &devstack = *s_devstack;
    devstack.clearRequestLog();
    RawConnection raw(devstack.baseUrl().port());
    QByteArray request = GetParam().request;
    request.replace("%KEY%", devstack.anonKey().toLatin1());
    raw.send(request);
    const bool refused = QByteArray(GetParam().status) != "HTTP/1.1 404";
    const QByteArray answer = refused ? raw.readUntilClosed() : (raw.waitFor("\r\n\r\n"), raw.readUntilClosed(0));
    EXPECT_TRUE(answer.startsWith(GetParam().status)) << answer.left(300).toStdString();
    if (answer.startsWith("HTTP/1.1 413"))
        EXPECT_TRUE(answer.endsWith(R"({"message":"Request size limit exceeded"})"));
    EXPECT_TRUE(devstack.requestLog().isEmpty() || QByteArray(GetParam().status) != "HTTP/1.1 413");
}

INSTANTIATE_TEST_SUITE_P(
    Devstack, SizeLimits,
    ::testing::Values(
        SizeCase{"BodyWithinLimit",
                 "POST /rest/v1/nothing HTTP/1.1\r\nHost: x\r\napikey: %KEY%\r\nContent-Length: 1000\r\n\r\n"
                     + QByteArray(1000, ' '),
                 "HTTP/1.1 404"},
        SizeCase{"DeclaredBodyTooLarge",
                 "POST /rest/v1/items HTTP/1.1\r\nHost: x\r\napikey: %KEY%\r\nContent-Length: 1001\r\n\r\n",
                 "HTTP/1.1 413"},
        SizeCase{"ChunkedBodyTooLarge",
                 "POST /rest/v1/items HTTP/1.1\r\nHost: x\r\napikey: %KEY%\r\nTransfer-Encoding: chunked\r\n\r\n"
                 "200\r\n"
                     + QByteArray(512, 'a') + "\r\n200\r\n" + QByteArray(512, 'b') + "\r\n0\r\n\r\n",
                 "HTTP/1.1 413"},
        SizeCase{"HeadTooLarge",
                 "GET /rest/v1/items HTTP/1.1\r\nHost: x\r\nX-Filler: " + QByteArray(2000, 'f') + "\r\n\r\n",
                 "HTTP/1.1 413"},
        SizeCase{"HeadWithoutEndTooLarge", "GET /rest/v1/items?select=" + QByteArray(3000, 'a'), "HTTP/1.1 413"},
        SizeCase{"BadContentLength", "POST /rest/v1/items HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n",
                 "HTTP/1.1 400"}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return std::string(info.param.name); });

namespace {

struct SlowCase
{
    const char *name;
    QByteArray sent; // then nothing more
    const char *answer; // the start of what comes back before the close ("" for none)
};

class TimeLimits : public ::testing::TestWithParam<SlowCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_devstack = std::make_unique<Devstack>(QStringList{
            QStringLiteral("--head-timeout-ms"), QStringLiteral("300"), QStringLiteral("--request-timeout-ms"),
            QStringLiteral("600"), QStringLiteral("--idle-timeout-ms"), QStringLiteral("400")});
    }
    static void TearDownTestSuite() { s_devstack.reset(); }
    static inline std::unique_ptr<Devstack> s_devstack;
};

} // namespace

// Connections that hold a request open, or nothing at all, are closed.
TEST_P(TimeLimits, CloseConnectionsThatStall)
{
    RawConnection raw(s_devstack->baseUrl().port());
    if (!GetParam().sent.isEmpty())
        raw.send(GetParam().sent);
    const QByteArray answer = raw.readUntilClosed(5000);
    EXPECT_FALSE(raw.isOpen());
    EXPECT_TRUE(answer.startsWith(GetParam().answer)) << answer.left(200).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Devstack, TimeLimits,
    ::testing::Values(
        SlowCase{"Idle", {}, ""}, SlowCase{"SlowHead", "GET /rest/v1/items HTTP/1.1\r\nHost: x\r\n", "HTTP/1.1 408"},
        SlowCase{"PartialBody",
                 "POST /rest/v1/items HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"a\":", "HTTP/1.1 408"},
        SlowCase{"IdleAfterARequest", "GET /rest/v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 401"}),
    [](const ::testing::TestParamInfo<SlowCase> &info) { return std::string(info.param.name); });

TEST(ConnectionCap, OldestIdleConnectionsMakeRoomForNewOnes)
{
    Devstack devstack({QStringLiteral("--max-connections"), QStringLiteral("8")});
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<RawConnection>(devstack.baseUrl().port()));
    drainEvents();
    // A newcomer is served, and the oldest idle connection is the one closed for it.
    EXPECT_EQ(devstack.request("GET", "/rest/v1/projects?select=id", {}, devstack.userHeaders({})).status, 200);
    idle.front()->readUntilClosed(3000);
    EXPECT_FALSE(idle.front()->isOpen());
    EXPECT_TRUE(idle.back()->isOpen());
}

TEST(RealtimeLimits, OversizedFrameClosesTheSocketWith1009)
{
    Devstack devstack({QStringLiteral("--max-frame-bytes"), QStringLiteral("1000")});
    QWebSocket socket;
    socket.open(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(QString(2000, 'x'));
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_TRUE(devstack.serverRunning());
}

namespace {

// A websocket frame as a client must send it: masked (with a zero mask).
QByteArray clientTextFrame(const QByteArray &payload)
{
    QByteArray frame("\x81", 1);
    if (payload.size() < 126) {
        frame.append(char(0x80 | payload.size()));
    } else {
        frame.append(char(0x80 | 126));
        frame.append(char((payload.size() >> 8) & 0xff));
        frame.append(char(payload.size() & 0xff));
    }
    frame.append(QByteArray(4, '\0'));
    return frame + payload;
}

} // namespace

// A subscriber that never reads is cut off once its unsent bytes pass the
// limit; the others get every broadcast.
TEST(RealtimeLimits, SubscriberThatDoesNotReadIsDisconnected)
{
    Devstack devstack({QStringLiteral("--realtime-buffer-bytes"), QStringLiteral("200000")});
    const QString topic = QStringLiteral("realtime:slow");
    const QJsonObject config{{"config", broadcastConfig(false, false)}};

    RawConnection slow(devstack.baseUrl().port());
    slow.send("GET /realtime/v1/websocket?apikey=" + devstack.anonKey().toLatin1()
              + "&vsn=1.0.0 HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(slow.waitFor("\r\n\r\n"));
    slow.send(clientTextFrame(
        QJsonDocument(QJsonObject{{"topic", topic}, {"event", "phx_join"}, {"payload", config}, {"ref", "1"}})
            .toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(slow.waitFor("phx_reply"));
    slow.socket().setReadBufferSize(1); // from now on it reads nothing more from the kernel

    PhoenixTestClient healthy(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(healthy.open());
    ASSERT_TRUE(healthy.joinAndWait(topic, broadcastConfig(false, false)).has_value());
    PhoenixTestClient sender(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(sender.open());
    ASSERT_TRUE(sender.joinAndWait(topic, broadcastConfig(false, true)).has_value());

    const QString filler(60000, 'p');
    constexpr int broadcasts = 300; // 18 MB: more than every kernel buffer on the way holds
    for (int i = 0; i < broadcasts; ++i) {
        const QString ref =
            sender.push(topic, "broadcast",
                        {{"type", "broadcast"}, {"event", "fill"}, {"payload", QJsonObject{{"i", i}, {"f", filler}}}});
        ASSERT_TRUE(sender.takeReply(ref).has_value()) << i;
        ASSERT_TRUE(healthy.take(topic, "broadcast").has_value()) << i;
    }
    EXPECT_TRUE(devstack.serverOutput().contains("Disconnected a subscriber that does not read"));
    slow.socket().setReadBufferSize(0);
    slow.readUntilClosed(5000);
    EXPECT_FALSE(slow.isOpen());
}
