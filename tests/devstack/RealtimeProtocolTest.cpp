// Protocol 2.0.0 beside 1.0.0 on one socket path, and broadcasts sent over REST.
#include "PhoenixTestClient.h"
#include "support/Devstack.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The version goes into the socket URL and picks the form of the frames: objects for 1.0.0, arrays
// for 2.0.0. The test client marks messages that came as arrays with "array".
const QString v1 = QStringLiteral("1.0.0");
const QString v2 = QStringLiteral("2.0.0");

QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

QJsonObject payloadOf(const std::optional<QJsonObject> &message)
{
    return message ? message->value(QStringLiteral("payload")).toObject() : QJsonObject();
}

// This is the payload of a frame whose own event is "broadcast". The sender's event name and data
// sit one level further in, so a received message is compared as payloadOf(message) against this
// whole object.
QJsonObject broadcastOf(const QString &event, const QJsonObject &payload)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                       {QStringLiteral("event"), event},
                       {QStringLiteral("payload"), payload}};
}

// A payload {"pad": "ppp…"} whose JSON text is bytes long.
QJsonObject paddedPayload(qsizetype bytes)
{
    // The frame around the padding, {"pad":""}, is 10 characters in compact JSON, so 256000 bytes
    // need 255990 letters. Sizes below 10 cannot be made this way.
    return QJsonObject{{QStringLiteral("pad"), QString(bytes - 10, QLatin1Char('p'))}};
}

// One entry of a REST batch, which names topic and privacy itself, as there is no joined channel
// to take them from.
QJsonObject paddedMessage(const QString &topic, qsizetype bytes)
{
    return QJsonObject{{"topic", topic}, {"event", "padded"}, {"payload", paddedPayload(bytes)}, {"private", true}};
}

qsizetype countBroadcasts(const QList<QJsonObject> &messages)
{
    return std::count_if(messages.begin(), messages.end(), [](const QJsonObject &message) {
        return text(message, "event") == QStringLiteral("broadcast");
    });
}

// GoogleTest builds the fixture anew for each test, so every test has its own stack, users and
// token. The helpers work on Alice's sync topic with the version and token that the case asks for.
class RealtimeProtocol : public ::testing::Test
{
protected:
    std::unique_ptr<PhoenixTestClient> connect(const QString &vsn)
    {
        auto client = std::make_unique<PhoenixTestClient>(realtimeUrl(dev.baseUrl(), dev.anonKey(), vsn));
        EXPECT_TRUE(client->open());
        return client;
    }
    // Joins as Alice, whose topic it is. With ack on, the server replies to each accepted
    // broadcast, so a test that waits for the reply to a good push has to join with true.
    void joinSync(PhoenixTestClient &client, bool ack)
    {
        const QJsonObject reply =
            client.joinAndWait(syncTopic, broadcastConfig(false, ack, true), aliceToken).value_or(QJsonObject());
        // A fatal assertion leaves only this helper; the calling test goes on after a failed join.
        ASSERT_EQ(text(reply, "status"), QStringLiteral("ok"));
    }
    // The messages are a plain JSON value, not an array, so that a case can also send something
    // that is no list. The token may be the anon key.
    Devstack::Reply postBroadcast(const QJsonValue &messages, const QString &token)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("messages"), messages}}).toJson();
        return dev.request("POST", QStringLiteral("/realtime/v1/api/broadcast"), body, dev.userHeaders(token));
    }

    Devstack dev;
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = dev.createUser(QStringLiteral("bob@example.com"));
    // The initialisers run from top to bottom: the token and the topic need Alice, and Alice needs
    // the stack.
    QString aliceToken = dev.accessTokenFor(alice);
    QString syncTopic = QStringLiteral("realtime:sync:") + alice.id;
};

// This program speaks 1.0.0, the phone's official client 2.0.0: on one topic
// each sees the other's broadcasts, in its own form, whichever form they came in.
TEST_F(RealtimeProtocol, BothFormsSeeEachOthersBroadcastsOnOneTopic)
{
    auto desktop = connect(v1);
    auto phone = connect(v2);
    auto tablet = connect(v2);
    joinSync(*desktop, false);
    // Only the phone asks for acknowledgements, which are looked up below by the refs of its
    // pushes.
    joinSync(*phone, true);
    joinSync(*tablet, false);
    // Whatever the join left in the queue is read off, so that the tablet starts empty.
    tablet->takeAllBeforeHeartbeat();
    const QJsonObject sync{{QStringLiteral("table"), QStringLiteral("items")}};

    desktop->push(syncTopic, QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync"), sync));
    const auto atPhone = phone->take(syncTopic, QStringLiteral("broadcast"));
    // The desktop's broadcast reached the tablet too. Without this, the tablet's next take would
    // return "sync" where "text" is expected.
    tablet->takeAllBeforeHeartbeat();
    ASSERT_TRUE(atPhone);
    EXPECT_TRUE(atPhone->value(QStringLiteral("array")).toBool());
    EXPECT_EQ(payloadOf(atPhone), broadcastOf(QStringLiteral("sync"), sync));
    // A broadcast answers no request of the receiver, so the array form carries a null in the
    // place of the join_ref.
    EXPECT_TRUE(atPhone->value(QStringLiteral("join_ref")).isNull());

    const QString textRef =
        phone->push(syncTopic, QStringLiteral("broadcast"), broadcastOf(QStringLiteral("text"), sync));
    EXPECT_EQ(payloadOf(desktop->take(syncTopic, QStringLiteral("broadcast"))),
              broadcastOf(QStringLiteral("text"), sync));
    EXPECT_EQ(payloadOf(tablet->take(syncTopic, QStringLiteral("broadcast"))),
              broadcastOf(QStringLiteral("text"), sync));
    const auto ack = phone->takeReply(textRef);
    ASSERT_TRUE(ack);
    EXPECT_EQ(text(payloadOf(ack), "status"), QStringLiteral("ok"));
    EXPECT_TRUE(ack->value(QStringLiteral("array")).toBool());

    // The newer clients' binary push with a JSON payload reaches 1.0.0 as an object.
    const QString binaryRef =
        phone->pushBinaryBroadcast(syncTopic, QStringLiteral("binary-json"), R"({"table":"items","n":1.5})", true);
    // The fraction shows that a number comes through as a number and not as text.
    const QJsonObject expected =
        broadcastOf(QStringLiteral("binary-json"),
                    {{QStringLiteral("table"), QStringLiteral("items")}, {QStringLiteral("n"), 1.5}});
    EXPECT_EQ(payloadOf(desktop->take(syncTopic, QStringLiteral("broadcast"))), expected);
    EXPECT_EQ(payloadOf(tablet->take(syncTopic, QStringLiteral("broadcast"))), expected);
    EXPECT_TRUE(phone->takeReply(binaryRef));
    // The desktop's broadcast was taken above, so zero means that neither of the phone's own two
    // pushes came back to it.
    EXPECT_EQ(countBroadcasts(phone->takeAllBeforeHeartbeat()), 0); // self is off

    // Raw bytes go on as bytes to 2.0.0; 1.0.0 has no form for them.
    const QByteArray raw("\x00\xff\x10 bytes", 9);
    phone->pushBinaryBroadcast(syncTopic, QStringLiteral("raw"), raw, false);
    const auto atTablet = tablet->take(syncTopic, QStringLiteral("broadcast"));
    ASSERT_TRUE(atTablet);
    EXPECT_TRUE(atTablet->value(QStringLiteral("binary")).toBool());
    EXPECT_EQ(text(payloadOf(atTablet), "event"), QStringLiteral("raw"));
    // JSON has no type for raw bytes, so the test client presents them as base64 and they are
    // decoded before the comparison.
    EXPECT_EQ(QByteArray::fromBase64(text(payloadOf(atTablet), "payload_base64").toLatin1()), raw);
    // The desktop is not sent a converted version either; the broadcast simply does not appear
    // there.
    EXPECT_EQ(countBroadcasts(desktop->takeAllBeforeHeartbeat()), 0);
}

// Joins, their refusals, heartbeats, token pushes, leaves and closes in the array form.
TEST_F(RealtimeProtocol, ChannelLifecycleInTheArrayForm)
{
    auto phone = connect(v2);
    // Bob holds a valid token, but the topic is Alice's, so it is the permission that fails and
    // not the authentication.
    const QString refused = phone->join(syncTopic, broadcastConfig(false, false, true), dev.accessTokenFor(bob));
    const auto refusal = phone->takeReply(refused);
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->value(QStringLiteral("array")).toBool());
    // In the array form the answer to a join repeats the join's own ref as its join_ref.
    EXPECT_EQ(refusal->value(QStringLiteral("join_ref")), QJsonValue(refused));
    EXPECT_EQ(text(payloadOf(refusal), "status"), QStringLiteral("error"));
    EXPECT_EQ(text(payloadOf(refusal).value(QStringLiteral("response")).toObject(), "reason"),
              QStringLiteral("You do not have permissions to read from this Channel topic: sync:") + alice.id);

    // The same socket is used again: a refused join leaves it open for the next one.
    joinSync(*phone, false);
    // With nothing left over from the join, the system message taken below can only come from the
    // token push.
    EXPECT_TRUE(phone->takeAllBeforeHeartbeat().isEmpty());

    // A token of another user for a private channel ends it: a system error, then phx_close.
    phone->push(syncTopic, QStringLiteral("access_token"),
                QJsonObject{{QStringLiteral("access_token"), dev.accessTokenFor(bob)}});
    const auto system = phone->take(syncTopic, QStringLiteral("system"));
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->value(QStringLiteral("array")).toBool());
    EXPECT_EQ(text(payloadOf(system), "status"), QStringLiteral("error"));
    const auto closed = phone->take(syncTopic, QStringLiteral("phx_close"));
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->value(QStringLiteral("array")).toBool());

    // The close ended the channel alone, so the topic can be joined again on this connection.
    joinSync(*phone, false);
    // A leave is answered twice: an ok reply to its ref, then a phx_close for the topic.
    const QString leave = phone->push(syncTopic, QStringLiteral("phx_leave"));
    EXPECT_EQ(text(payloadOf(phone->takeReply(leave)), "status"), QStringLiteral("ok"));
    EXPECT_TRUE(phone->take(syncTopic, QStringLiteral("phx_close")));
    // Acknowledgements were off in the join, yet this push gets a reply, because a topic that is
    // not joined is an error and not an accepted broadcast.
    const QString unmatched = phone->push(syncTopic, QStringLiteral("broadcast"), broadcastOf("x", {}));
    EXPECT_EQ(text(payloadOf(phone->takeReply(unmatched)).value(QStringLiteral("response")).toObject(), "reason"),
              QStringLiteral("unmatched topic"));
}

// A single row update has to reach a subscriber of each version, with the same content and in that
// subscriber's own frame form.
TEST_F(RealtimeProtocol, PostgresChangesReachBothForms)
{
    QJsonObject config = broadcastConfig(false, false);
    config.insert(QStringLiteral("postgres_changes"),
                  QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("UPDATE")},
                                         {QStringLiteral("schema"), QStringLiteral("public")},
                                         {QStringLiteral("table"), QStringLiteral("user_flow_flags")},
                                         {QStringLiteral("filter"), QStringLiteral("user_id=eq.") + alice.id}}});
    const QString topic = QStringLiteral("realtime:insights:") + alice.id;
    auto desktop = connect(v1);
    auto phone = connect(v2);
    // Both clients wait for the system message before the update runs, since a change made earlier
    // could pass a subscription that is not listening yet.
    for (PhoenixTestClient *client : {desktop.get(), phone.get()}) {
        EXPECT_EQ(text(client->joinAndWait(topic, config, aliceToken).value_or(QJsonObject()), "status"),
                  QStringLiteral("ok"));
        EXPECT_EQ(text(payloadOf(client->take(topic, QStringLiteral("system"))), "status"), QStringLiteral("ok"));
    }
    dev.sql(QStringLiteral("update public.user_flow_flags set cached_insights = '[]'::jsonb where user_id = ?::uuid"),
            {alice.id});
    for (PhoenixTestClient *client : {desktop.get(), phone.get()}) {
        const auto change = client->take(topic, QStringLiteral("postgres_changes"));
        ASSERT_TRUE(change);
        // The comparison of pointers yields the expected flag: false in the desktop's round, true
        // in the phone's.
        EXPECT_EQ(change->value(QStringLiteral("array")).toBool(), client == phone.get());
        EXPECT_EQ(text(payloadOf(change).value(QStringLiteral("data")).toObject(), "type"), QStringLiteral("UPDATE"));
    }
}

// A frame in neither form is answered with an error and ends nothing: the
// socket and its channels go on.
TEST_F(RealtimeProtocol, MalformedFramesGetAnErrorAndCloseNothing)
{
    struct Case
    {
        const char *name;
        QString vsn;
        QByteArray frame;
        // Chooses the kind of websocket message the frame is sent as, apart from what its bytes
        // contain.
        bool binary;
        const char *reason; // the start of the error's reason
    };
    // The binary frames contain zero bytes, so their lengths are spelled out. One literal is split
    // in two because a hex escape takes in every hex digit that follows: \x01 directly before 1e
    // would be read as one longer escape.
    const Case cases[] = {
        {"not JSON", v2, "not json", false, "malformed message: expected [join_ref, ref, topic, event, payload]"},
        {"short array", v2, R"([null,"1","phoenix"])", false, "malformed message"},
        {"object without event", v1, R"({"topic":"phoenix"})", false, "malformed message"},
        {"number topic", v1, R"([null,"1",7,"heartbeat",{}])", false, "malformed message"},
        {"binary of an unknown kind", v2, QByteArray("\x09\x00\x00\x00\x00\x00\x01", 7), true,
         "malformed message: binary frames must be broadcast pushes"},
        {"binary shorter than its header", v2, QByteArray("\x03\x00\x01\x40\x01\x00\x01", 7), true,
         "malformed message: a binary broadcast shorter than its header says"},
        {"binary JSON payload that is not JSON", v2,
         QByteArray("\x03\x00\x01\x00\x01\x00\x01"
                    "1e{",
                    10),
         true, "malformed message: the payload"},
        {"binary on 1.0.0", v1, QByteArray("\x03\x00\x00\x00\x00\x00\x01", 7), true,
         "malformed message: binary frames need protocol 2.0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each frame gets a fresh connection, so no case depends on what an earlier one did to the
        // socket.
        auto client = connect(c.vsn);
        joinSync(*client, false);
        client->sendRaw(c.frame, c.binary);
        // The error comes as a reply on the topic "phoenix" and not on the joined channel, so it
        // is looked up by topic and event instead of by a ref.
        const auto error = client->take(QStringLiteral("phoenix"), QStringLiteral("phx_reply"));
        ASSERT_TRUE(error);
        EXPECT_EQ(text(payloadOf(error), "status"), QStringLiteral("error"));
        const QString reason = text(payloadOf(error).value(QStringLiteral("response")).toObject(), "reason");
        EXPECT_TRUE(reason.startsWith(QLatin1String(c.reason))) << reason.toStdString();

        ASSERT_TRUE(client->isOpen());
        // An open socket does not prove that the channel survived, so a broadcast is sent over
        // REST and has to arrive on it. The message has no payload, and 202 shows that one is not
        // required.
        ASSERT_EQ(
            postBroadcast(QJsonArray{QJsonObject{{"topic", "sync:" + alice.id}, {"event", "still"}, {"private", true}}},
                          aliceToken)
                .status,
            202);
        EXPECT_TRUE(client->take(syncTopic, QStringLiteral("broadcast")));
    }
}

// A broadcast pushed on a socket with a payload beyond the hosted service's
// 256 KB gets an error and reaches no one; one at the limit goes through.
TEST_F(RealtimeProtocol, BroadcastPayloadsAreBounded)
{
    // One listener serves all rounds; each round empties its queue again when it counts.
    auto listener = connect(v1);
    joinSync(*listener, false);
    struct Case
    {
        const char *name;
        QString vsn;
        bool binary; // a raw payload, as 2.0.0 pushes it
        // Counts the payload alone, in both forms: the raw bytes, or the JSON text of the inner
        // object without the type and event around it.
        qsizetype bytes;
        bool delivered;
    };
    // The limit counts in thousands: 256000 bytes pass and 256001 do not, although 256 times 1024
    // would be 262144.
    const Case cases[] = {
        {"JSON at the limit", v1, false, 256000, true},
        {"JSON beyond the limit", v1, false, 256001, false},
        {"JSON beyond the limit in the array form", v2, false, 256001, false},
        {"raw bytes beyond the limit", v2, true, 256001, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = connect(c.vsn);
        // Acknowledgements are on, so a delivered push has an ok reply to compare with the error
        // of a refused one.
        joinSync(*sender, true);
        const QString ref = c.binary
            ? sender->pushBinaryBroadcast(syncTopic, QStringLiteral("raw"), QByteArray(c.bytes, 'r'), false)
            : sender->push(syncTopic, QStringLiteral("broadcast"),
                           broadcastOf(QStringLiteral("padded"), paddedPayload(c.bytes)));
        const QJsonObject reply = payloadOf(sender->takeReply(ref));
        EXPECT_EQ(text(reply, "status"), c.delivered ? QStringLiteral("ok") : QStringLiteral("error"));
        if (!c.delivered)
            EXPECT_TRUE(text(reply.value(QStringLiteral("response")).toObject(), "reason")
                            .startsWith(QLatin1String("Payload too large")));
        // Exactly one is expected when the push was taken, so a duplicate fails as much as a loss.
        EXPECT_EQ(countBroadcasts(listener->takeAllBeforeHeartbeat()), c.delivered ? 1 : 0);
        // An oversized payload costs the sender that one message and not the connection.
        EXPECT_TRUE(sender->isOpen());
    }
}

// The REST fallback of the official clients: the access rules of a join, 202,
// and nothing delivered when one message of the batch is refused.
TEST_F(RealtimeProtocol, RestBroadcastsFollowTheJoinRules)
{
    auto desktop = connect(v1);
    auto phone = connect(v2);
    joinSync(*desktop, false);
    joinSync(*phone, false);
    const QString lobby = QStringLiteral("realtime:room:lobby");
    // Only the phone joins the lobby, and without a token, so it receives messages from two topics
    // on one socket.
    ASSERT_TRUE(phone->joinAndWait(lobby, broadcastConfig(false, false)));
    const QString bobToken = dev.accessTokenFor(bob);
    const QString aliceSync = QStringLiteral("sync:") + alice.id;
    const QJsonObject payload{{QStringLiteral("source"), QStringLiteral("phone")}};
    // The private flag is part of each message, so one batch can mix public and private topics.
    const auto message = [&](const QString &topic, const QString &event, bool isPrivate) {
        return QJsonObject{{"topic", topic}, {"event", event}, {"payload", payload}, {"private", isPrivate}};
    };

    struct Case
    {
        const char *name;
        QJsonValue messages;
        QString token;
        int status;
        int delivered; // to each of the two sync subscribers
    };
    // A topic may be given with or without the realtime: prefix: "b" and "c" use one form each and
    // both arrive, hence 2. Private and public channels of one name are separate, so "d" is
    // accepted with 202 but reaches no private subscriber. A batch stands or falls as a whole: the
    // anon key may send "f" to the lobby, but "g" is refused, so the answer is 403 and nothing
    // goes out.
    const Case cases[] = {
        {"own private topic", QJsonArray{message(aliceSync, "a", true)}, aliceToken, 202, 1},
        {"prefixed topic, two messages", QJsonArray{message(syncTopic, "b", true), message(aliceSync, "c", true)},
         aliceToken, 202, 2},
        {"public topic of that name", QJsonArray{message(aliceSync, "d", false)}, dev.anonKey(), 202, 0},
        {"another user's private topic", QJsonArray{message(aliceSync, "e", true)}, bobToken, 403, 0},
        {"one refused of two", QJsonArray{message("room:lobby", "f", false), message(aliceSync, "g", true)},
         dev.anonKey(), 403, 0},
        {"no messages", QJsonArray{}, aliceToken, 400, 0},
        {"messages not a list", QJsonObject{}, aliceToken, 400, 0},
        {"no event", QJsonArray{QJsonObject{{"topic", aliceSync}, {"private", true}}}, aliceToken, 400, 0},
        {"expired token", QJsonArray{message(aliceSync, "h", true)}, dev.accessTokenFor(alice, -60), 401, 0},
        // The hosted service's 256 KB: a payload beyond it is refused, with the rest of its batch.
        {"payload beyond the limit", QJsonArray{paddedMessage(aliceSync, 256001)}, aliceToken, 413, 0},
        {"one of two beyond the limit", QJsonArray{message(aliceSync, "j", true), paddedMessage(aliceSync, 9000000)},
         aliceToken, 413, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = postBroadcast(c.messages, c.token);
        // The body is printed on a mismatch, since the status alone does not tell why a request
        // was refused.
        EXPECT_EQ(reply.status, c.status) << reply.body.toStdString();
        for (PhoenixTestClient *client : {desktop.get(), phone.get()}) {
            // Reading everything on both clients each round keeps one case's messages out of the
            // next one's count.
            const QList<QJsonObject> received = client->takeAllBeforeHeartbeat();
            // Counted by topic as well as by event, because lobby broadcasts would otherwise be
            // counted for the phone.
            const qsizetype onSync = std::count_if(received.begin(), received.end(), [&](const QJsonObject &m) {
                return text(m, "topic") == syncTopic && text(m, "event") == QStringLiteral("broadcast");
            });
            EXPECT_EQ(onSync, c.delivered);
            // The list is looked into only when something should have come. The data lies two
            // levels down: the frame's payload holds type, event and the inner payload that was
            // posted.
            if (c.delivered > 0)
                EXPECT_EQ(payloadOf(received.first()).value(QStringLiteral("payload")), QJsonValue(payload));
        }
    }
    // The public lobby got the one good message of a batch only when the batch was taken.
    EXPECT_EQ(countBroadcasts(phone->takeAllBeforeHeartbeat()), 0);
    // The anon key is enough for a public topic, and this message has to reach the lobby's
    // subscriber.
    EXPECT_EQ(postBroadcast(QJsonArray{message("room:lobby", "i", false)}, dev.anonKey()).status, 202);
    EXPECT_EQ(text(payloadOf(phone->take(lobby, QStringLiteral("broadcast"))), "event"), QStringLiteral("i"));
}

} // namespace
