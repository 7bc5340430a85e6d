// Clients destroyed while a request of theirs waits for its answer: the waiting
// caller gets the cancelled error, never a crash, a hang or a fake success.
#include "backend/auth/AuthClient.h"
#include "backend/auth/InMemorySessionStore.h"
#include "backend/rest/RestClient.h"
#include "backend/service/SupabaseService.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QPointer>

#include <memory>

using namespace wenu;

namespace {

const QString anonKey = QStringLiteral("anon.key.value");

// Whether the network access manager is the client's own (destroyed with it,
// taking the request down) or shared (the answer still comes, late).
enum class Network { own, shared };

class ClientDestroyedWhileWaiting : public testing::Test
{
protected:
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Destroys the client once the server holds n requests, then lets a late
    // answer arrive for each of them.
    void destroyAfterRequests(std::unique_ptr<QObject> &client, int n)
    {
        ASSERT_TRUE(server.waitForRequests(n));
        client.reset();
        for (QTcpSocket *socket : std::as_const(waiting))
            socket->write(ScriptedHttpServer::answer(200, answerBody));
    }

    // A session due for a refresh in two minutes, stored where AuthClient reads it.
    void storeSession(qint64 secondsLeft)
    {
        AuthSession session;
        session.accessToken = QStringLiteral("access.token");
        session.refreshToken = QStringLiteral("refresh.token");
        session.expiresAt = clock.now().toSecsSinceEpoch() + secondsLeft;
        session.user.id = QStringLiteral("8D0F9A4E-0000-4000-8000-000000000001");
        store.setValue(AuthClient::sessionKey, session.toText());
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC)};
    QNetworkAccessManager sharedNetwork;
    QList<QPointer<QTcpSocket>> waiting;
    QByteArray answerBody = QByteArrayLiteral("[]");
    ScriptedHttpServer server{[this](QTcpSocket *socket, const QByteArray &) { waiting.append(socket); }};
    InMemorySessionStore store;
};

class DestroyedWhileWaiting : public ClientDestroyedWhileWaiting, public testing::WithParamInterface<Network>
{
protected:
    QNetworkAccessManager *network() { return GetParam() == Network::shared ? &sharedNetwork : nullptr; }
};

TEST_P(DestroyedWhileWaiting, RestRequestGivesCancelled)
{
    auto *rest = new RestClient(server.url(), anonKey, network());
    std::unique_ptr<QObject> client(rest);

    const auto result = collect(rest->send(TableQuery::select(QStringLiteral("notes"))));
    destroyAfterRequests(client, 1);

    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    ASSERT_FALSE(result->value().ok());
    EXPECT_EQ(result->value().error(), BackendError::cancelled());
}

// The refresh's own caller and one that joined it both learn the end.
TEST_P(DestroyedWhileWaiting, RefreshAndItsJoinedWaiterGiveCancelled)
{
    answerBody = QByteArrayLiteral("{}");
    storeSession(10);
    auto *auth = new AuthClient(server.url(), anonKey, &store, network());
    std::unique_ptr<QObject> client(auth);

    const auto refreshed = collect(auth->refreshSession());
    const auto joined = collect(auth->currentSession());
    destroyAfterRequests(client, 1);

    ASSERT_TRUE(waitUntil([&] { return refreshed->has_value() && joined->has_value(); }));
    ASSERT_FALSE(refreshed->value().ok());
    EXPECT_EQ(refreshed->value().error(), AuthError::cancelled());
    EXPECT_FALSE(refreshed->value().error().isRetryable());
    ASSERT_FALSE(joined->value().ok());
    EXPECT_EQ(joined->value().error(), AuthError::cancelled());
    EXPECT_EQ(server.requests().size(), 1); // the joined caller spent no second refresh
}

TEST_F(ClientDestroyedWhileWaiting, TableOperationGivesCancelled)
{
    storeSession(3600);
    auto *service = new SupabaseService(BackendSettings{server.url().toString(), anonKey, {}, {}, {}}, &store);
    std::unique_ptr<QObject> client(service);

    const auto result = collect(service->fetchProjects(std::nullopt));
    destroyAfterRequests(client, 1);

    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    ASSERT_FALSE(result->value().ok());
    EXPECT_TRUE(result->value().error().isCancelled());
    EXPECT_EQ(result->value().error(), ServiceError::cancelled());
    EXPECT_TRUE(server.requests().first().startsWith("GET /rest/v1/projects"));
}

INSTANTIATE_TEST_SUITE_P(Networks, DestroyedWhileWaiting, testing::Values(Network::own, Network::shared),
                         [](const testing::TestParamInfo<Network> &info) {
                             return info.param == Network::own ? "ownNetwork" : "sharedNetwork";
                         });

} // namespace
