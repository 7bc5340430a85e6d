/*
 * These tests check RestClient and BackendError without a backend. Some inspect the
 * QNetworkRequest the client builds, and others point the client at a local QTcpServer, or at a
 * port without one, to provoke a refused query, a refused connection and a time-out. The time-out
 * test replaces the current Clock with a ManualClock, so no real waiting is needed. A table of
 * response bodies then checks how BackendError::fromResponse() maps differing JSON shapes to the
 * same fields.
 */
#include "backend/rest/RestClient.h"
#include "support/AwaitTask.h"

#include "base/ManualClock.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QTcpServer>

using namespace wenu;

using namespace std::chrono_literals;

namespace {

const QString anonKey = QStringLiteral("anon.key.value");

// request() only builds the request, so no server has to listen on this address.
TEST(RestClient, requestCarriesTheKeysAndTheQueryHeaders)
{
    RestClient client(QUrl("http://127.0.0.1:54321"), anonKey);
    const TableQuery query =
        TableQuery::update("notes", QJsonObject{{"title", "t"}}).eq("id", "n1").returning().single();

    const QNetworkRequest asUser = client.request(query, QStringLiteral("user.token"));
    // The star from returning() is percent-encoded as %2A, and the filter follows it as
    // column=operator.value.
    EXPECT_EQ(asUser.url().toEncoded(), "http://127.0.0.1:54321/rest/v1/notes?select=%2A&id=eq.n1");
    EXPECT_EQ(asUser.rawHeader("apikey"), anonKey.toUtf8());
    EXPECT_EQ(asUser.rawHeader("Authorization"), "Bearer user.token");
    EXPECT_EQ(asUser.rawHeader("Content-Type"), "application/json");
    // single() is expressed through this Accept type, and returning() through the Prefer header
    // below.
    EXPECT_EQ(asUser.rawHeader("Accept"), "application/vnd.pgrst.object+json");
    EXPECT_EQ(asUser.rawHeader("Prefer"), "return=representation");

    // Without a signed-in user the anonymous key is the bearer too.
    const QNetworkRequest anonymous = client.request(TableQuery::select("notes"), std::nullopt);
    EXPECT_EQ(anonymous.rawHeader("Authorization"), "Bearer " + anonKey.toUtf8());
    EXPECT_EQ(anonymous.rawHeader("Accept"), "application/json");
    EXPECT_FALSE(anonymous.hasRawHeader("Prefer"));
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    // The port number is read while the server still listens. The server then closes as it goes
    // out of scope, which leaves a port that was free a moment ago.
    return server.serverPort();
}

TEST(RestClient, invalidQueryIsRefusedWithoutARequest)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    RestClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())), anonKey);

    // The equals sign could not be told apart from the separator in the query string, so the
    // column name is rejected before anything is sent.
    const RestResult result = awaitTask(client.send(TableQuery::select("notes").eq("a=b", "1")));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::invalidRequest);
    EXPECT_EQ(result.error().description(), "Invalid column name: a=b");
    // The listening server is there to notice an attempt: a client that connected anyway would
    // leave a pending connection.
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(RestClient, refusedConnectionIsANetworkError)
{
    RestClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort())), anonKey);

    const RestResult result = awaitTask(client.send(TableQuery::select("notes")));

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::network);
    // No HTTP response arrived, so the status stays 0.
    EXPECT_EQ(result.error().httpStatus, 0);
    EXPECT_FALSE(result.error().description().isEmpty());
}

// A server that takes the connection and never answers: the request ends
// when the injected clock passes the time-out, not before.
TEST(RestClient, silentServerTimesOutOnTheInjectedClock)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    Clock::setCurrent(&clock);
    RestClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())), anonKey);
    client.setTimeout(30s);

    // A QCoro task starts running when it is called, so the request is already under way before
    // anything awaits it.
    auto task = client.send(TableQuery::select("notes"), QStringLiteral("token"));
    // Waits for the connection first, so that the clock moves only once the request is open.
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    drainEvents(20);
    // With a time-out of 30 s the request must still be open at 29 s. One more second reaches
    // exactly 30 s, which already counts as timed out.
    clock.advance(29s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    const RestResult result = awaitTask(std::move(task));
    // The clock is a local variable, so it has to be unset before the function returns, and the
    // next ASSERT may return early.
    Clock::setCurrent(nullptr);

    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, BackendError::Kind::timeout);
    EXPECT_EQ(result.error().description(), "The request timed out.");
}

// A status and body as a server might send them, with the error that must come out of them.
struct ErrorBodyCase
{
    const char *name;
    int status;
    QByteArray body;
    BackendError expected;
};

void PrintTo(const ErrorBodyCase &c, std::ostream *os)
{
    *os << c.name;
}

class BackendErrorBody : public testing::TestWithParam<ErrorBodyCase>
{
};

// The reason phrase is the same for each case, but it appears only in the notJson result, where
// the body offers no message of its own.
TEST_P(BackendErrorBody, keepsTheServersFields)
{
    EXPECT_EQ(BackendError::fromResponse(GetParam().status, GetParam().body, QStringLiteral("Not Acceptable")),
              GetParam().expected);
}

// Fills in the http kind, which all the cases below share; nullopt stands for a field the server
// left out or sent as null.
BackendError httpError(int status, QString code, QString message, std::optional<QString> details,
                       std::optional<QString> hint)
{
    return BackendError{BackendError::Kind::http, status, code, message, details, hint};
}

// The code may be a number, so 400 becomes the text "400", and msg serves as the message when
// there is no message key. Details that are an object are kept as compact JSON text. A body that
// is not JSON yields an empty code and a sentence built from the status and the reason phrase.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendErrorBody,
    testing::Values(ErrorBodyCase{"singleRowMissing", 406,
                                  R"({"code":"PGRST116","details":"The result contains 0 rows","hint":null,)"
                                  R"("message":"JSON object requested, multiple (or no) rows returned"})",
                                  httpError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                                            "The result contains 0 rows", std::nullopt)},
                    ErrorBodyCase{"databaseError", 409,
                                  R"({"code":"23505","details":"Key (id)=(1) already exists.","hint":"Try again",)"
                                  R"("message":"duplicate key value violates unique constraint \"x\""})",
                                  httpError(409, "23505", "duplicate key value violates unique constraint \"x\"",
                                            "Key (id)=(1) already exists.", "Try again")},
                    ErrorBodyCase{"gatewayShape", 401, R"({"message":"Invalid API key","hint":"Double check"})",
                                  httpError(401, "", "Invalid API key", std::nullopt, "Double check")},
                    ErrorBodyCase{"authShape", 400, R"({"code":400,"error_code":"bad_jwt","msg":"invalid JWT"})",
                                  httpError(400, "400", "invalid JWT", std::nullopt, std::nullopt)},
                    ErrorBodyCase{"notJson", 406, "<html>busy</html>",
                                  httpError(406, "", "The server answered with status 406 (Not Acceptable).",
                                            std::nullopt, std::nullopt)},
                    ErrorBodyCase{"objectDetails", 400, R"({"message":"m","details":{"a":1}})",
                                  httpError(400, "", "m", R"({"a":1})", std::nullopt)}),
    [](const testing::TestParamInfo<ErrorBodyCase> &info) { return std::string(info.param.name); });

} // namespace
