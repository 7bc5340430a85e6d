// What one client may take of the stand-in: sizes, time and connections,
// each against a stand-in started with small limits.
#include "PhoenixTestClient.h"
#include "RawConnection.h"
#include "support/AwaitTask.h"
#include "support/Devstack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One raw request and the answer it must get. The name becomes the test's suffix through the
// generator below, so it may hold only letters, digits and underscores and must be unique in the
// suite.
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
        // The cases are built around these two numbers: a body of 1000 bytes still passes and one
        // of 1001 does not, and a head may take 2000 bytes. Changing a limit means changing the
        // requests below as well.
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
    // The log outlives a case, so an entry left by a request that was served would fail the check
    // for an empty log at the end.
    devstack.clearRequestLog();
    RawConnection raw(devstack.baseUrl().port());
    QByteArray request = GetParam().request;
    request.replace("%KEY%", devstack.anonKey().toLatin1());
    raw.send(request);
    // The conversion to QByteArray makes this compare the text; two char pointers would compare
    // addresses.
    const bool refused = QByteArray(GetParam().status) != "HTTP/1.1 404";
    // After a refusal the connection must close, so reading to the close gets the whole answer.
    // The 404 may leave it open: there the wait is for the end of the head, and the read with a
    // bound of 0 only returns what has been collected so far.
    const QByteArray answer = refused ? raw.readUntilClosed() : (raw.waitFor("\r\n\r\n"), raw.readUntilClosed(0));
    EXPECT_TRUE(answer.startsWith(GetParam().status)) << answer.left(300).toStdString();
    if (answer.startsWith("HTTP/1.1 413"))
        EXPECT_TRUE(answer.endsWith(R"({"message":"Request size limit exceeded"})"));
    // Binds the 413 cases only: for another expected status the second half is true and the log
    // may hold entries.
    EXPECT_TRUE(devstack.requestLog().isEmpty() || QByteArray(GetParam().status) != "HTTP/1.1 413");
}

// The declared body is refused on its header alone, as none of its bytes are sent. The chunk sizes
// are hexadecimal: 200 is 512 bytes, so neither chunk passes 1000 but both together make 1024. The
// head without an end has no line break at all, so it can only be refused by counting what has
// arrived.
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
        // Each limit is well under the five seconds the test waits, so a connection still open
        // after that was not closed by its limit.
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
    // Returns after five seconds even if the connection is still open, hence the separate check
    // that it closed.
    const QByteArray answer = raw.readUntilClosed(5000);
    EXPECT_FALSE(raw.isOpen());
    // An empty expected answer matches anything, so the idle case checks only the close.
    EXPECT_TRUE(answer.startsWith(GetParam().answer)) << answer.left(200).toStdString();
}

// SlowHead lacks the blank line that ends a head. PartialBody sends 5 of the 100 bytes it
// declares. IdleAfterARequest is answered at once, with 401 for want of a key, and must then be
// closed for sending nothing more.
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
    // Eight connections fill the cap exactly, so the next request needs one of their places.
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<RawConnection>(devstack.baseUrl().port()));
    drainEvents();
    // A newcomer is served, and the oldest idle connection is the one closed for it.
    EXPECT_EQ(devstack.request("GET", "/rest/v1/projects?select=id", {}, devstack.userHeaders({})).status, 200);
    // isOpen() reports the state Qt knows of, so the socket first gets time to notice the close.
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
    // Twice the frame limit, in ASCII, so 2000 characters are 2000 bytes.
    socket.sendTextMessage(QString(2000, 'x'));
    EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    EXPECT_TRUE(devstack.serverRunning());
}

// A single broadcast larger than the limit on unsent bytes is no reason to cut
// off a subscriber that reads: it was cut off at once, "not reading" with
// nothing unsent.
TEST(RealtimeLimits, BroadcastLargerThanTheBufferReachesAReaderThatReads)
{
    // The large payloads of 800000 characters are eight times the buffer limit but stay under the
    // payload limit, so only the buffer rule could cut the reader off.
    Devstack devstack({QStringLiteral("--realtime-buffer-bytes"), QStringLiteral("100000"),
                       QStringLiteral("--max-broadcast-payload-bytes"), QStringLiteral("900000")});
    const QString topic = QStringLiteral("realtime:large");
    PhoenixTestClient reader(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(reader.open());
    ASSERT_TRUE(reader.joinAndWait(topic, broadcastConfig(false, false)).has_value());
    PhoenixTestClient sender(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(sender.open());
    ASSERT_TRUE(sender.joinAndWait(topic, broadcastConfig(false, true)).has_value());

    // The second large one shows that the first left nothing counted against the reader, the small
    // one that ordinary broadcasts still arrive.
    for (const int size : {800000, 800000, 10}) {
        const QString ref = sender.push(
            topic, "broadcast",
            {{"type", "broadcast"}, {"event", "large"}, {"payload", QJsonObject{{"f", QString(size, 'p')}}}});
        ASSERT_TRUE(sender.takeReply(ref).has_value()) << size;
        const auto received = reader.take(topic, "broadcast");
        ASSERT_TRUE(received.has_value()) << size;
    }
    EXPECT_TRUE(reader.isOpen());
    EXPECT_FALSE(devstack.serverOutput().contains("Disconnected a subscriber"));
}

// A subscriber that never reads is cut off once its unsent bytes pass the
// limit; the others get every broadcast.
TEST(RealtimeLimits, SubscriberThatDoesNotReadIsDisconnected)
{
    Devstack devstack({QStringLiteral("--realtime-buffer-bytes"), QStringLiteral("200000")});
    const QString topic = QStringLiteral("realtime:slow");

    RawConnection slow(devstack.baseUrl().port());
    ASSERT_TRUE(slow.openWebsocket(devstack.anonKey()));
    ASSERT_TRUE(slow.join(topic));
    // With its one-byte buffer full, Qt leaves further data in the kernel. Once the kernel buffers
    // are full too, the rest piles up in the server, which is what the limit counts.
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
        // Waiting for the reply and for the healthy subscriber in each round keeps those two from
        // building up a backlog of their own.
        ASSERT_TRUE(sender.takeReply(ref).has_value()) << i;
        ASSERT_TRUE(healthy.take(topic, "broadcast").has_value()) << i;
    }
    EXPECT_TRUE(devstack.serverOutput().contains("Disconnected a subscriber that does not read"));
    // Zero lifts the bound. The socket has to read what is still queued before it can reach the
    // end of the connection.
    slow.socket().setReadBufferSize(0);
    slow.readUntilClosed(5000);
    EXPECT_FALSE(slow.isOpen());
}
