#include "PhoenixTestClient.h"
#include "RawConnection.h"
#include "devstack/core/Jwt.h"
#include "support/Devstack.h"

#include <QDateTime>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

using namespace wenu::devstack;

namespace {

// Gives an empty string for a missing key or a value that is not a string, so a malformed message
// fails the comparison.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A message that never came gives an empty object, so the check after it fails instead of reading
// an empty optional.
QJsonObject payloadOf(const std::optional<QJsonObject> &message)
{
    return message ? message->value(QStringLiteral("payload")).toObject() : QJsonObject();
}

// An empty ref counts the event whatever ref it carries.
qsizetype countEvents(const QList<QJsonObject> &messages, const QString &event, const QString &ref = {})
{
    return std::count_if(messages.begin(), messages.end(), [&](const QJsonObject &message) {
        return text(message, "event") == event && (ref.isEmpty() || text(message, "ref") == ref);
    });
}

// The whole payload of a broadcast push, which a subscriber must receive unchanged. The table
// serves as a label that tells two broadcasts apart.
QJsonObject syncBroadcast(const QString &table)
{
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("broadcast")},
        {QStringLiteral("event"), QStringLiteral("sync")},
        {QStringLiteral("payload"),
         QJsonObject{{QStringLiteral("table"), table}, {QStringLiteral("source"), QStringLiteral("phone")}}}};
}

class RealtimeChannels : public ::testing::Test
{
protected:
    // Returns the client even when opening failed: ASSERT cannot be used in a function that
    // returns a value, so the test goes on with the failure noted.
    std::unique_ptr<PhoenixTestClient> connect()
    {
        auto client = std::make_unique<PhoenixTestClient>(realtimeUrl(dev.baseUrl(), dev.anonKey()));
        EXPECT_TRUE(client->open());
        return client;
    }

    // Has to come before the users, which are created through it; members are initialized in the
    // order they are declared.
    Devstack dev;
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = dev.createUser(QStringLiteral("bob@example.com"));
};

TEST_F(RealtimeChannels, OpensTheSocketOnlyWithAProjectKey)
{
    struct Case
    {
        const char *name;
        QString queryKey;
        QByteArray headerKey;
        bool opens;
    };
    const Case cases[] = {
        {"anon key in the query", dev.anonKey(), {}, true},
        {"service key in the query", dev.serviceKey(), {}, true},
        {"anon key in the header", QString(), dev.anonKey().toUtf8(), true},
        {"no key", QString(), {}, false},
        {"unknown key", QStringLiteral("not-a-project-key"), {}, false},
        {"a user's token", dev.accessTokenFor(alice), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!c.headerKey.isEmpty())
            headers.append({"apikey", c.headerKey});
        // A null query key leaves the parameter out, so in the header row the key can only come
        // from the header.
        PhoenixTestClient client(realtimeUrl(dev.baseUrl(), c.queryKey), headers);
        EXPECT_EQ(client.open(), c.opens);
        // Refused as the hosted service refuses: 403 to the upgrade request.
        if (!c.opens) {
            EXPECT_TRUE(client.errorText().contains(QLatin1String("403"))) << client.errorText().toStdString();
        }
    }
}

TEST_F(RealtimeChannels, JoinsPublicTopicsWithTheKeyAndPrivateOnesWithTheOwnersToken)
{
    // The forged token has proper claims and an hour to live; the different secret is what must
    // get it refused.
    Jwt forger;
    forger.setSecret("some other secret");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString forged =
        QString::fromLatin1(forger.sign(QJsonObject{{QStringLiteral("sub"), alice.id},
                                                    {QStringLiteral("role"), QStringLiteral("authenticated")},
                                                    {QStringLiteral("exp"), now + 3600}}));
    const QString aliceToken = dev.accessTokenFor(alice);
    const QString bobToken = dev.accessTokenFor(bob);
    const QString refusal = QStringLiteral("You do not have permissions to read from this Channel topic: ");

    struct Case
    {
        QString topic;
        bool isPrivate;
        std::optional<QString> token;
        QString error; // empty: the join succeeds; a trailing "*" matches any ending
    };
    // Public topics are open to any valid token or none. Private "sync:" and "insights:" topics
    // admit only the user whose id they end in. The private "room:lobby" admits another signed-in
    // user, but nobody without a token. The rows with a bad token use a public topic, which shows
    // that a token is checked even where none is needed.
    const Case cases[] = {
        {QStringLiteral("sync:") + alice.id, false, std::nullopt, {}},
        {QStringLiteral("sync:") + alice.id, false, bobToken, {}},
        {QStringLiteral("sync:") + alice.id, true, aliceToken, {}},
        {QStringLiteral("insights:") + alice.id, true, aliceToken, {}},
        {QStringLiteral("sync:") + alice.id, true, bobToken, refusal + QStringLiteral("sync:") + alice.id},
        {QStringLiteral("insights:") + alice.id, true, bobToken, refusal + QStringLiteral("insights:") + alice.id},
        {QStringLiteral("insights:") + alice.id, true, std::nullopt, refusal + QStringLiteral("insights:") + alice.id},
        {QStringLiteral("insights:") + alice.id, true, dev.anonKey(), refusal + QStringLiteral("insights:") + alice.id},
        {QStringLiteral("room:lobby"), true, bobToken, {}},
        {QStringLiteral("room:lobby"), true, std::nullopt, refusal + QStringLiteral("room:lobby")},
        {QStringLiteral("room:lobby"), false, dev.accessTokenFor(alice, -60), QStringLiteral("Token has expired *")},
        {QStringLiteral("room:lobby"), false, forged, QStringLiteral("Failed to validate JWT signature")},
        {QStringLiteral("room:lobby"), false, QStringLiteral("potato"), QStringLiteral("Token claims must be a map")},
        {QString(), false, std::nullopt, QStringLiteral("You must provide a topic name")},
    };
    // One socket serves all rows, so a refused join must leave it usable. Replies are matched by
    // ref, so an earlier one for the same topic cannot be mistaken for the current one.
    auto client = connect();
    for (const Case &c : cases) {
        SCOPED_TRACE((c.topic + (c.isPrivate ? " private " : " public ") + c.error).toStdString());
        // Without a reply the object is empty and the status check fails in either branch.
        const QJsonObject reply = client
                                      ->joinAndWait(QStringLiteral("realtime:") + c.topic,
                                                    broadcastConfig(false, false, c.isPrivate), c.token)
                                      .value_or(QJsonObject());
        if (c.error.isEmpty()) {
            EXPECT_EQ(text(reply, "status"), QStringLiteral("ok"));
            // A missing key would be undefined, which does not equal an empty array, so the key
            // has to be there.
            EXPECT_EQ(reply.value(QStringLiteral("response")).toObject().value(QStringLiteral("postgres_changes")),
                      QJsonArray());
        } else {
            EXPECT_EQ(text(reply, "status"), QStringLiteral("error"));
            const QString reason = text(reply.value(QStringLiteral("response")).toObject(), "reason");
            // The star itself is cut off before comparing: "Token has expired *" requires a reason
            // starting with "Token has expired ", the space included.
            if (c.error.endsWith(QLatin1Char('*')))
                EXPECT_TRUE(reason.startsWith(c.error.chopped(1))) << reason.toStdString();
            else
                EXPECT_EQ(reason, c.error);
        }
    }
}

TEST_F(RealtimeChannels, AnswersHeartbeats)
{
    auto client = connect();
    const QString ref = client->push(QStringLiteral("phoenix"), QStringLiteral("heartbeat"));
    const std::optional<QJsonObject> reply = client->takeReply(ref);
    ASSERT_TRUE(reply);
    EXPECT_EQ(text(*reply, "topic"), QStringLiteral("phoenix"));
    // Compares the whole payload, so an additional key would fail as well.
    EXPECT_EQ(
        payloadOf(reply),
        (QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}, {QStringLiteral("response"), QJsonObject()}}));
}

TEST_F(RealtimeChannels, RelaysBroadcastsToTheOtherSubscribersAndToTheSenderOnlyWhenAsked)
{
    struct Case
    {
        bool self;
        bool ack;
    };
    for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "self " << c.self << ", ack " << c.ack);
        // The two flags become digits, as in "realtime:room:01" for ack without self, which gives
        // each round a topic of its own.
        const QString topic = QStringLiteral("realtime:room:%1%2").arg(c.self).arg(c.ack);
        auto sender = connect();
        auto receiver = connect();
        ASSERT_TRUE(sender->joinAndWait(topic, broadcastConfig(c.self, c.ack)));
        ASSERT_TRUE(receiver->joinAndWait(topic, broadcastConfig(false, false)));

        const QString ref = sender->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("items")));

        // Once the receiver has the broadcast, the server has handled the push.
        EXPECT_EQ(payloadOf(receiver->take(topic, QStringLiteral("broadcast"))),
                  syncBroadcast(QStringLiteral("items")));
        const QList<QJsonObject> atSender = sender->takeAllBeforeHeartbeat();
        EXPECT_EQ(countEvents(atSender, QStringLiteral("broadcast")), c.self ? 1 : 0);
        EXPECT_EQ(countEvents(atSender, QStringLiteral("phx_reply"), ref), c.ack ? 1 : 0);
        // Together with the counts above this rules out any other message: two in all with self
        // and ack, none without either.
        EXPECT_EQ(atSender.size(), (c.self ? 1 : 0) + (c.ack ? 1 : 0));
    }
}

TEST_F(RealtimeChannels, KeepsPublicAndPrivateTopicsOfOneNameApart)
{
    const QString topic = QStringLiteral("realtime:sync:") + alice.id;
    auto publicSide = connect();
    auto privateSide = connect();
    // Both sides ask for their own broadcasts, so each has one to wait for and a second could only
    // come from the other side.
    ASSERT_TRUE(publicSide->joinAndWait(topic, broadcastConfig(true, false, false)));
    ASSERT_TRUE(privateSide->joinAndWait(topic, broadcastConfig(true, false, true), dev.accessTokenFor(alice)));

    publicSide->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("public")));
    privateSide->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("private")));

    // Each side hears its own broadcast, and only that.
    EXPECT_EQ(payloadOf(publicSide->take(topic, QStringLiteral("broadcast"))), syncBroadcast(QStringLiteral("public")));
    EXPECT_EQ(payloadOf(privateSide->take(topic, QStringLiteral("broadcast"))),
              syncBroadcast(QStringLiteral("private")));
    // The expected broadcast has already been taken out, so one still found here would have
    // crossed over.
    EXPECT_EQ(countEvents(publicSide->takeAllBeforeHeartbeat(), QStringLiteral("broadcast")), 0);
    EXPECT_EQ(countEvents(privateSide->takeAllBeforeHeartbeat(), QStringLiteral("broadcast")), 0);
}

TEST_F(RealtimeChannels, LeavingEndsTheSubscription)
{
    const QString topic = QStringLiteral("realtime:room:lobby");
    auto leaver = connect();
    auto peer = connect();
    ASSERT_TRUE(leaver->joinAndWait(topic, broadcastConfig(false, false)));
    // The peer asks for acknowledgement, which the test uses below to know when its broadcast has
    // been handled.
    ASSERT_TRUE(peer->joinAndWait(topic, broadcastConfig(false, true)));

    const QString leaveRef = leaver->push(topic, QStringLiteral("phx_leave"));
    EXPECT_EQ(text(payloadOf(leaver->takeReply(leaveRef)), "status"), QStringLiteral("ok"));
    // Leaving is answered twice, by the reply to the request and by a phx_close for the topic.
    EXPECT_TRUE(leaver->take(topic, QStringLiteral("phx_close")));

    const QString sent = peer->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("items")));
    // Without this wait the leaver's heartbeat, on another socket, could be answered before the
    // broadcast was handled, and the check would pass without proving anything.
    ASSERT_TRUE(peer->takeReply(sent));
    EXPECT_EQ(countEvents(leaver->takeAllBeforeHeartbeat(), QStringLiteral("broadcast")), 0);

    // The client still sends the ref of its old join here, and the server must refuse the push all
    // the same.
    const QString afterLeave = leaver->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("items")));
    const QJsonObject reply = payloadOf(leaver->takeReply(afterLeave));
    EXPECT_EQ(text(reply, "status"), QStringLiteral("error"));
    EXPECT_EQ(text(reply.value(QStringLiteral("response")).toObject(), "reason"), QStringLiteral("unmatched topic"));
}

TEST_F(RealtimeChannels, ATokenRefreshKeepsTheChannelOnlyWhileTheTokenStillGrantsIt)
{
    const QString name = QStringLiteral("sync:") + alice.id;
    const QString topic = QStringLiteral("realtime:") + name;
    struct Case
    {
        const char *what;
        QString token;
        QString closedWith; // empty: the channel stays; a trailing "*" matches any ending
    };
    // Each token replaces a valid one on a private topic of alice's. The first must leave the
    // channel open; the others must close it, each with the message a join with such a token would
    // get.
    const Case cases[] = {
        {"a fresh token of the owner", dev.accessTokenFor(alice, 7200), {}},
        {"another user's token", dev.accessTokenFor(bob),
         QStringLiteral("You do not have permissions to read from this Channel topic: ") + name},
        {"an expired token", dev.accessTokenFor(alice, -10), QStringLiteral("Token has expired *")},
        {"no token at all", QStringLiteral("potato"), QStringLiteral("Token claims must be a map")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new client for each case, since most of them end with the channel closed.
        auto client = connect();
        ASSERT_TRUE(client->joinAndWait(topic, broadcastConfig(true, false, true), dev.accessTokenFor(alice)));

        // Nothing is awaited here. On a good token the broadcast sent next, which self returns to
        // this client, shows that the channel lives; on a bad one the system message is the
        // answer.
        client->push(topic, QStringLiteral("access_token"), QJsonObject{{QStringLiteral("access_token"), c.token}});

        if (c.closedWith.isEmpty()) {
            client->push(topic, QStringLiteral("broadcast"), syncBroadcast(QStringLiteral("items")));
            const QList<QJsonObject> received = client->takeAllBeforeHeartbeat();
            EXPECT_EQ(countEvents(received, QStringLiteral("broadcast")), 1);
            EXPECT_EQ(countEvents(received, QStringLiteral("phx_close")), 0);
            continue;
        }
        const QJsonObject system = payloadOf(client->take(topic, QStringLiteral("system")));
        EXPECT_EQ(text(system, "status"), QStringLiteral("error"));
        EXPECT_EQ(text(system, "extension"), QStringLiteral("system"));
        // The channel is named without the "realtime:" that its topic starts with.
        EXPECT_EQ(text(system, "channel"), name);
        if (c.closedWith.endsWith(QLatin1Char('*')))
            EXPECT_TRUE(text(system, "message").startsWith(c.closedWith.chopped(1)))
                << text(system, "message").toStdString();
        else
            EXPECT_EQ(text(system, "message"), c.closedWith);
        EXPECT_TRUE(client->take(topic, QStringLiteral("phx_close")));
    }
}

TEST_F(RealtimeChannels, ClosesAChannelWhenItsTokenRunsOut)
{
    const QString topic = QStringLiteral("realtime:room:lobby");
    auto client = connect();
    // The token is good for two seconds, enough to join with. The topic is public, so the token
    // was not needed for joining, yet its end must still close the channel.
    ASSERT_TRUE(client->joinAndWait(topic, broadcastConfig(false, false), dev.accessTokenFor(alice, 2)));

    // The client sends nothing in between, so the server has to act by itself. The wait of up to
    // ten seconds leaves ample room for the two.
    const QJsonObject system = payloadOf(client->take(topic, QStringLiteral("system")));
    EXPECT_TRUE(text(system, "message").startsWith(QStringLiteral("Token has expired")))
        << text(system, "message").toStdString();
    EXPECT_TRUE(client->take(topic, QStringLiteral("phx_close")));
}

TEST_F(RealtimeChannels, DroppingConnectionsClosesEverySocket)
{
    auto first = connect();
    // The second client joins nothing, so the drop has to reach sockets and not just channels.
    auto second = connect();
    ASSERT_TRUE(first->joinAndWait(QStringLiteral("realtime:room:lobby"), broadcastConfig(false, false)));

    dev.dropRealtimeConnections();

    // Looked at before any further wait on these clients: the sockets must be gone by the time the
    // call returns.
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(second->isOpen());
    EXPECT_TRUE(first->waitForDisconnected());
    EXPECT_TRUE(second->waitForDisconnected());
    auto again = connect();
    EXPECT_TRUE(again->joinAndWait(QStringLiteral("realtime:room:lobby"), broadcastConfig(false, false)));
}

// The drop answers once the sockets are closed, also that of a subscriber
// that stopped reading with megabytes still to go, which is cut off a second
// later: tests go on right after the answer and count on the sockets being gone.
TEST(RealtimeDrop, AnswersOnceEverySocketIsClosed)
{
    // At 100 MB the limit is ten times what is sent below, so the subscriber is not cut off for
    // its backlog before the drop.
    Devstack dev({QStringLiteral("--realtime-buffer-bytes"), QStringLiteral("100000000")});
    const QString topic = QStringLiteral("realtime:backlog");
    RawConnection stuck(dev.baseUrl().port());
    ASSERT_TRUE(stuck.openWebsocket(dev.anonKey()));
    ASSERT_TRUE(stuck.join(topic));
    stuck.socket().setReadBufferSize(1); // from now on it reads nothing more from the kernel
    PhoenixTestClient sender(realtimeUrl(dev.baseUrl(), dev.anonKey()));
    ASSERT_TRUE(sender.open());
    ASSERT_TRUE(sender.joinAndWait(topic, broadcastConfig(false, true)));
    const QJsonObject filler{{"f", QString(250000, QLatin1Char('p'))}};
    // Forty times 250000 characters. Waiting for each reply makes sure that the server has taken
    // all of them before the drop.
    for (int i = 0; i < 40; ++i) // 10 MB: more than the kernel buffers on the way hold
        ASSERT_TRUE(sender.takeReply(
            sender.push(topic, "broadcast", {{"type", "broadcast"}, {"event", "fill"}, {"payload", filler}})));

    dev.dropRealtimeConnections();

    // Asks the kernel, because Qt no longer reads on this socket and would still report it as
    // connected.
    EXPECT_TRUE(stuck.closedByServer());
    EXPECT_FALSE(sender.isOpen());
}

} // namespace
