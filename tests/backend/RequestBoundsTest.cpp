#include "backend/auth/AuthClient.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/rest/RestClient.h"
#include "backend/service/SupabaseService.h"
#include "base/ManualClock.h"

#include "support/AwaitTask.h"
#include "support/FloodingHttpServer.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

const QString anonKey = QStringLiteral("anon.key.value");

// Lets the sockets of both ends move a while without touching the clock.
void settle()
{
    drainEvents(50);
}

class RequestBounds : public testing::Test
{
protected:
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }
};

// A redirect would carry the keys to the host it names: every status 3xx is an
// error naming it, and nothing goes to the other host.
TEST_F(RequestBounds, RedirectsAreErrorsThatNameTheStatus)
{
    int visitsElsewhere = 0;
    ScriptedHttpServer elsewhere([&](QTcpSocket *socket, const QByteArray &) {
        ++visitsElsewhere;
        socket->write(ScriptedHttpServer::answer(200, "[]"));
    });
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        const QByteArray location = "Location: " + elsewhere.url().toEncoded() + "/rest/v1/items\r\n";
        ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) {
            socket->write(ScriptedHttpServer::answer(status, R"({"message":"moved"})", location));
        });
        RestClient rest(server.url(), anonKey);
        const RestResult read = awaitTask(rest.send(TableQuery::select("items"), QStringLiteral("user.token")));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error().httpStatus, status);
        EXPECT_TRUE(read.error().description().contains(QString::number(status)))
            << read.error().description().toStdString();

        InMemorySessionStore store;
        AuthClient auth(server.url(), anonKey, &store);
        const auto signIn = awaitTask(auth.signInWithPassword("ada@example.test", "secret-password"));
        ASSERT_FALSE(signIn.ok());
        EXPECT_EQ(signIn.error().httpStatus, status);
        EXPECT_TRUE(signIn.error().description().contains(QString::number(status)));
    }
    settle();
    EXPECT_EQ(visitsElsewhere, 0);
}

// Other parts (the assistant) send through the service's network manager with
// requests of their own: the manager itself follows no redirect, so the
// credentials they carry stay with the backend.
TEST_F(RequestBounds, TheSharedNetworkManagerFollowsNoRedirect)
{
    int visitsElsewhere = 0;
    ScriptedHttpServer elsewhere([&](QTcpSocket *socket, const QByteArray &) {
        ++visitsElsewhere;
        socket->write(ScriptedHttpServer::answer(200, "{}"));
    });
    const QByteArray location = "Location: " + elsewhere.url().toEncoded() + "/functions/v1/chat\r\n";
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &request) {
        const int status = request.startsWith("POST") ? 307 : 302;
        socket->write(ScriptedHttpServer::answer(status, "{}", location));
    });
    BackendSettings settings;
    settings.backendUrl = server.url().toString();
    settings.anonKey = anonKey;
    InMemorySessionStore store;
    SupabaseService service(settings, &store);

    for (const bool post : {false, true}) {
        SCOPED_TRACE(post ? "POST" : "GET");
        QNetworkRequest request(QUrl(server.url().toString() + QStringLiteral("/functions/v1/chat")));
        request.setRawHeader("Authorization", "Bearer user.token");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = post ? service.network()->post(request, QByteArray("{\"message\":\"hi\"}"))
                                    : service.network()->get(request);
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), post ? 307 : 302);
        EXPECT_EQ(reply->url(), request.url());
        reply->deleteLater();
    }
    settle();
    EXPECT_EQ(visitsElsewhere, 0);
    EXPECT_EQ(server.requests().size(), 2);
}

// An answer that trickles in keeps the no-progress timer from firing, but not
// the deadline.
TEST_F(RequestBounds, ATricklingAnswerEndsAtTheDeadline)
{
    QPointer<QTcpSocket> client;
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) {
        client = socket;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n[");
    });
    RestClient rest(server.url(), anonKey);
    // The no-progress limit is out of reach: only the overall deadline can end it.
    rest.setLimits(RequestLimits{.idleTimeout = 600s, .deadline = 120s, .maxBytes = maxAnswerBytes});
    auto task = rest.send(TableQuery::select("items"), QStringLiteral("token"));
    ASSERT_TRUE(server.waitForRequests(1));
    settle();
    for (int second = 0; second < 119; ++second) {
        client->write(" ");
        client->flush();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
        clock.advance(1s);
    }
    ASSERT_FALSE(task.isReady()) << awaitTask(std::move(task)).error().description().toStdString();
    clock.advance(1s);
    const RestResult result = awaitTask(std::move(task));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::timeout);
}

TEST_F(RequestBounds, AnAnswerBeyondTheSizeLimitIsRefused)
{
    const QByteArray big(300 * 1024, ' ');
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &) {
        socket->write(ScriptedHttpServer::answer(200, "[" + big + "]"));
    });
    RestClient rest(server.url(), anonKey);
    rest.setLimits(RequestLimits{.maxBytes = 256 * 1024});
    const RestResult result = awaitTask(rest.send(TableQuery::select("items"), QStringLiteral("token")));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::network);
    EXPECT_TRUE(result.error().description().contains("larger than")) << result.error().description().toStdString();

    InMemorySessionStore store;
    AuthClient auth(server.url(), anonKey, &store);
    auth.setLimits(RequestLimits{.maxBytes = 256 * 1024});
    const auto signIn = awaitTask(auth.signInWithPassword("ada@example.test", "secret-password"));
    ASSERT_FALSE(signIn.ok());
    EXPECT_TRUE(signIn.error().description().contains("larger than"));

    // The default limit leaves room for far more than 10,000 items of about 700 bytes.
    EXPECT_GT(maxAnswerBytes, 10000 * 700 * 4);
}

// A server that floods while the program is busy gets no more memory out of
// it than the cap, whichever client it answers.
TEST_F(RequestBounds, AFloodWhileTheProgramIsBusyCostsAboutTheCap)
{
    constexpr qint64 cap = 16 * 1024 * 1024;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    const auto expectRefused = [&](const char *client, const QString &error, std::optional<qint64> rise) {
        EXPECT_TRUE(error.contains("larger than")) << client << ": " << error.toStdString();
        if (rise)
            EXPECT_LT(*rise, PeakMemory::allowedRise(cap)) << client << ": " << *rise / (1024 * 1024) << " MB";
    };
    {
        FloodingHttpServer server(head, PeakMemory::floodBytes);
        RestClient rest(server.url(), anonKey);
        rest.setLimits(RequestLimits{.maxBytes = cap});
        const auto [result, rise] =
            awaitWhileFlooded(server, rest.send(TableQuery::select("items"), QStringLiteral("token")));
        ASSERT_FALSE(result.ok());
        expectRefused("REST", result.error().description(), rise);
    }
    {
        FloodingHttpServer server(head, PeakMemory::floodBytes);
        InMemorySessionStore store;
        AuthClient auth(server.url(), anonKey, &store);
        auth.setLimits(RequestLimits{.maxBytes = cap});
        const auto [result, rise] =
            awaitWhileFlooded(server, auth.signInWithPassword("ada@example.test", "secret-password"));
        ASSERT_FALSE(result.ok());
        expectRefused("auth", result.error().description(), rise);
    }
}

// A session whose refresh token the test's server answers as it likes.
QByteArray sessionJson(const char *access, const char *refresh, const char *userId, qint64 expiresIn)
{
    return QStringLiteral(
               R"({"access_token":"%1","refresh_token":"%2","expires_in":%3,"user":{"id":"%4","email":"%4@example.test"}})")
        .arg(QLatin1String(access), QLatin1String(refresh))
        .arg(expiresIn)
        .arg(QLatin1String(userId))
        .toUtf8();
}

// An unanswered refresh must not hold every caller for ever: it times out on
// the clock as a retryable network error, and the next call refreshes anew.
TEST_F(RequestBounds, AStuckRefreshTimesOutAndIsNotJoinedAfterwards)
{
    bool answerRefresh = false;
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &request) {
        if (request.contains("grant_type=password"))
            socket->write(ScriptedHttpServer::answer(200, sessionJson("a1", "r1", "ada", 10)));
        else if (answerRefresh)
            socket->write(ScriptedHttpServer::answer(200, sessionJson("a2", "r2", "ada", 3600)));
    });
    InMemorySessionStore store;
    AuthClient auth(server.url(), anonKey, &store);
    auth.setLimits(RequestLimits{.idleTimeout = 20s, .deadline = 60s});
    ASSERT_TRUE(awaitTask(auth.signInWithPassword("ada@example.test", "pw")).ok());

    auto first = auth.currentSession(); // due within the margin: refreshes
    auto joined = auth.currentSession(); // joins the same refresh
    ASSERT_TRUE(server.waitForRequests(2));
    settle();
    clock.advance(20s);
    const auto failed = awaitTask(std::move(first));
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, AuthError::Kind::network);
    EXPECT_TRUE(failed.error().isRetryable());
    EXPECT_FALSE(awaitTask(std::move(joined)).ok());

    answerRefresh = true;
    const auto retried = awaitTask(auth.currentSession());
    ASSERT_TRUE(retried.ok());
    ASSERT_TRUE(retried.value().has_value());
    EXPECT_EQ(retried.value()->accessToken, "a2");
}

// A refresh answered after a sign-out or after another sign-in must not bring
// the old account back.
TEST_F(RequestBounds, ALateRefreshAnswerIsDroppedWhenTheSessionChanged)
{
    for (const bool signInAnother : {false, true}) {
        SCOPED_TRACE(signInAnother ? "after another sign-in" : "after sign-out");
        QPointer<QTcpSocket> heldRefresh;
        ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &request) {
            if (request.contains("grant_type=password"))
                socket->write(ScriptedHttpServer::answer(200,
                                                         request.contains("bea@")
                                                             ? sessionJson("b1", "rb", "bea", 3600)
                                                             : sessionJson("a1", "ra", "ada", 3600)));
            else if (request.contains("grant_type=refresh_token"))
                heldRefresh = socket;
            else
                socket->write(ScriptedHttpServer::answer(204, ""));
        });
        InMemorySessionStore store;
        AuthClient auth(server.url(), anonKey, &store);
        QStringList refreshed;
        QObject::connect(&auth, &AuthClient::tokenRefreshed, [&](const QString &token) { refreshed << token; });
        ASSERT_TRUE(awaitTask(auth.signInWithPassword("ada@example.test", "pw")).ok());

        auto refresh = auth.refreshSession();
        ASSERT_TRUE(waitUntil([&] { return !heldRefresh.isNull(); }));
        if (signInAnother)
            ASSERT_TRUE(awaitTask(auth.signInWithPassword("bea@example.test", "pw")).ok());
        else
            ASSERT_TRUE(awaitTask(auth.signOut()).ok());

        heldRefresh->write(ScriptedHttpServer::answer(200, sessionJson("a2", "ra2", "ada", 3600)));
        const auto late = awaitTask(std::move(refresh));
        EXPECT_FALSE(late.ok());
        EXPECT_TRUE(refreshed.isEmpty());
        const std::optional<AuthSession> now = auth.session();
        const std::optional<QByteArray> stored = store.value(AuthClient::sessionKey);
        if (signInAnother) {
            ASSERT_TRUE(now.has_value());
            EXPECT_EQ(now->user.id, "bea");
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(AuthSession::fromText(*stored, clock.now())->user.id, "bea");
        } else {
            EXPECT_FALSE(now.has_value());
            EXPECT_FALSE(stored.has_value());
        }
    }
}

// A past, zero or absurd expiry must not make the automatic refresh spin: the
// refreshes that leave a session due at once are spaced out, further each time.
TEST_F(RequestBounds, AnExpiryDueAtOnceBacksOffInsteadOfSpinning)
{
    int refreshes = 0;
    ScriptedHttpServer server([&](QTcpSocket *socket, const QByteArray &request) {
        if (request.contains("grant_type=refresh_token"))
            ++refreshes;
        // Already expired by its own expires_at and with no lifetime left.
        socket->write(ScriptedHttpServer::answer(
            200, R"({"access_token":"a","refresh_token":"r","expires_in":0,"expires_at":1000,"user":{"id":"ada"}})"));
    });
    InMemorySessionStore store;
    AuthClient auth(server.url(), anonKey, &store);
    ASSERT_TRUE(awaitTask(auth.signInWithPassword("ada@example.test", "pw")).ok());
    // A refresh the clock set off is answered before time moves on: only the
    // next refresh's timer is left then, the request's own bounds are gone.
    const auto runFor = [&](Clock::Duration span) {
        for (Clock::Duration passed{0}; passed < span; passed += 1s) {
            ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() <= 1; }));
            clock.advance(1s);
        }
        ASSERT_TRUE(waitUntil([&] { return clock.pendingTimers() <= 1; }));
    };
    runFor(10s);
    EXPECT_LE(refreshes, 1);
    runFor(5min);
    // 15 s, 30 s, 60 s, 120 s … between refreshes: a handful, not thousands.
    EXPECT_GE(refreshes, 3);
    EXPECT_LE(refreshes, 6);
}

} // namespace
