// The stand-in over a database that goes away and comes back: it answers 503
// while the database is down, never a wrong answer, and recovers by itself.
#include "AuthSupport.h"
#include "PhoenixTestClient.h"
#include "support/AwaitTask.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Runs the event loop until the stand-in has printed the text (its change feed
// checks its connection once a second).
bool waitForOutput(const Devstack &devstack, const QByteArray &text)
{
    // Looks at the output again on each check until the text appears or twenty seconds pass. A
    // timeout returns false, so the caller must assert the result.
    return waitUntil([&] { return devstack.serverOutput().contains(text); }, std::chrono::seconds(20));
}

// Builds a join configuration that asks for row changes next to the plain broadcast settings. The
// filter limits delivery to one user's row: for the id "42" it reads "user_id=eq.42".
QJsonObject flagsConfig(const QString &userId)
{
    QJsonObject config = broadcastConfig(false, false);
    config.insert("postgres_changes",
                  QJsonArray{QJsonObject{{"event", "UPDATE"},
                                         {"schema", "public"},
                                         {"table", "user_flow_flags"},
                                         {"filter", "user_id=eq." + userId}}});
    return config;
}

// One request sent while the database is down, with the kind of caller whose headers go with it.
struct DownCase
{
    const char *name;
    QByteArray method;
    QString path;
    QByteArray body;
    // Picks the header set in the loop below; the assistant routes take a bearer token and a
    // content type in place of the REST headers.
    enum class As { user, anon, service, assistant } as;
};

} // namespace

// The channel is joined before the outage and never joined again, so the change delivered at the
// end shows that the subscription outlived the database. The steps depend on their order: join,
// stop, ask, start, wait for the feed, then update.
TEST(DatabaseRestart, AnswersUnavailableWhileDownAndRecoversWhenBack)
{
    Devstack devstack;
    AuthTestClient auth(devstack);
    // The user and the token are made while the database is up, and the same token is used during
    // the outage and after it.
    const auto user = devstack.createUser("restart@example.com", "password123");
    const QString token = devstack.accessTokenFor(user);
    const Headers assistantHeaders{{"Authorization", "Bearer " + token.toLatin1()},
                                   {"Content-Type", "application/json"}};

    PhoenixTestClient listener(realtimeUrl(devstack.baseUrl(), devstack.anonKey()));
    ASSERT_TRUE(listener.open());
    const QString topic = "realtime:insights:" + user.id;
    // A missing reply becomes an empty object, whose status is an empty string, so the check fails
    // cleanly instead of reading an empty optional.
    ASSERT_EQ(listener.joinAndWait(topic, flagsConfig(user.id), token).value_or(QJsonObject())["status"].toString(),
              "ok");
    // The join's reply and the subscription's own confirmation are separate messages. Waiting for
    // the second means the feed was working before the database stops.
    const QJsonObject subscribed = listener.take(topic, "system").value_or(QJsonObject());
    ASSERT_EQ(subscribed["payload"]["status"].toString(), "ok");

    devstack.stopDatabase();
    // The write names its item "lost"; the row count after the restart shows whether any of it was
    // kept.
    const DownCase cases[] = {
        {"read", "GET", "/rest/v1/items?select=id", {}, DownCase::As::user},
        {"write", "POST", "/rest/v1/items", R"({"name":"lost","type":"task","user_id":")" + user.id.toUtf8() + R"("})",
         DownCase::As::user},
        {"sign-in with the right password", "POST", "/auth/v1/token?grant_type=password",
         R"({"email":"restart@example.com","password":"password123"})", DownCase::As::anon},
        {"sign-up", "POST", "/auth/v1/signup", R"({"email":"new@example.com","password":"password123"})",
         DownCase::As::anon},
        {"assistant", "POST", "/api/chat", R"({"message":"hi"})", DownCase::As::assistant},
        {"admin", "POST", "/auth/v1/admin/users", R"({"email":"admin@example.com","password":"password123"})",
         DownCase::As::service},
    };
    for (const DownCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Headers headers = c.as == DownCase::As::user ? devstack.userHeaders(token)
            : c.as == DownCase::As::anon                   ? devstack.userHeaders({})
            : c.as == DownCase::As::service                ? devstack.serviceHeaders()
                                                           : assistantHeaders;
        const auto reply = devstack.request(c.method, c.path, c.body, headers);
        EXPECT_EQ(reply.status, 503) << reply.body.toStdString();
        // The sign-in case sends the right password, so blaming the credentials would be a wrong
        // answer even if the status were right.
        EXPECT_FALSE(reply.body.contains("invalid_credentials"));
    }
    EXPECT_TRUE(devstack.serverRunning());

    devstack.startDatabase();
    // There is no retry here: the first request after the start must already succeed.
    const auto read = devstack.request("GET", "/rest/v1/items?select=id", {}, devstack.userHeaders(token));
    EXPECT_EQ(read.status, 200) << read.body.toStdString();
    const auto signIn = auth.signIn("restart@example.com", "password123");
    EXPECT_EQ(signIn.status, 200) << signIn.body.toStdString();
    // The write that answered 503 was not stored.
    EXPECT_EQ(devstack.sql("SELECT count(*) AS n FROM items").at(0)["n"].toInt(), 0);

    // The change feed listens again and delivers to the channel joined before.
    ASSERT_TRUE(waitForOutput(devstack, "Listening for database changes again"));
    // This must follow the wait above, as a change made before the feed listens could go
    // undelivered. An UPDATE creates nothing, so the user's flags row has to exist already.
    devstack.sql("UPDATE public.user_flow_flags SET cached_insights = '[\"after\"]'::jsonb WHERE user_id = ?::uuid",
                 {user.id});
    const auto change = listener.take(topic, "postgres_changes");
    // Stops the test here if nothing arrived, because the next line dereferences the optional.
    ASSERT_TRUE(change.has_value());
    const QJsonObject delivered = *change;
    EXPECT_EQ(delivered["payload"]["data"]["record"]["cached_insights"].toArray(), QJsonArray{"after"});
}

// Nothing is sent between the restart and the sign-in, so the sign-in is the first request to meet
// the restarted database. It gets one attempt.
TEST(DatabaseRestart, RestartUnderTheRunningStandInIsSeamlessForTheNextRequest)
{
    Devstack devstack;
    AuthTestClient auth(devstack);
    devstack.createUser("again@example.com", "password123");
    devstack.restartDatabase();
    EXPECT_EQ(auth.signIn("again@example.com", "password123").status, 200);
    EXPECT_EQ(devstack.request("GET", "/rest/v1/projects?select=id", {}, devstack.userHeaders({})).status, 200);
}
