// The realtime client against a scripted peer: what the real service rarely or
// never does (silence, malformed frames, failures), on a clock the test moves.
#include "ScriptedPhoenixServer.h"
#include "backend/realtime/PhoenixFrame.h"
#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/LogRecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace wenu;

using namespace std::chrono_literals;
using Status = RealtimeChannel::Status;
using ConnectionState = RealtimeClient::ConnectionState;

namespace {

// Compared as exact text with the request's apikey; the user token is compared with the join's
// payload in the same way.
const QString anonKey = QStringLiteral("anon.key.value");
const QString userToken = QStringLiteral("user.token.value");
// The topic on the wire: the client puts realtime: in front of the channel's name, insights:abc.
const QString topic = QStringLiteral("realtime:insights:abc");

// The waits before the retries in a row, with the default options.
const std::vector<Clock::Duration> backOff{7s, 7s, 7s, 7s, 7s, 14s, 28s, 56s, 60s, 60s};

// Used both for the channel's config and for the server's answer, so the two agree unless a test
// makes them differ.
PostgresChangeFilter flagsFilter()
{
    return PostgresChangeFilter{QStringLiteral("UPDATE"), QStringLiteral("public"), QStringLiteral("user_flow_flags"),
                                QStringLiteral("user_id=eq.abc")};
}

// The join reply of a service that serves the filter under this id.
QJsonObject servedAs(qint64 id)
{
    // The service echoes each filter it serves and adds an id. Later changes name that id in their
    // ids, which is how the client tells its own subscription from others.
    QJsonObject entry = flagsFilter().toJson();
    entry.insert(QStringLiteral("id"), id);
    return QJsonObject{{QStringLiteral("postgres_changes"), QJsonArray{entry}}};
}

// Pushes from the service need no refs, so both default to null. A null join_ref is accepted as
// meant for the current join; another join's ref is not.
QJsonObject frame(const QString &event, const QJsonValue &payload, const QJsonValue &ref = QJsonValue::Null,
                  const QJsonValue &joinRef = QJsonValue::Null)
{
    return QJsonObject{{QStringLiteral("topic"), topic},
                       {QStringLiteral("event"), event},
                       {QStringLiteral("payload"), payload},
                       {QStringLiteral("ref"), ref},
                       {QStringLiteral("join_ref"), joinRef}};
}

// The frame is taken by value, so replacing its topic leaves the caller's object untouched.
QJsonObject onTopic(QJsonObject frame, const QString &otherTopic)
{
    frame.insert(QStringLiteral("topic"), otherTopic);
    return frame;
}

// Both parameters are plain JSON values rather than an array and an object, so that a test can
// also build changes of the wrong shape.
QJsonObject changeOf(const QJsonValue &ids, const QJsonValue &record)
{
    return QJsonObject{{QStringLiteral("ids"), ids},
                       {QStringLiteral("data"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("UPDATE")},
                                    {QStringLiteral("schema"), QStringLiteral("public")},
                                    {QStringLiteral("table"), QStringLiteral("user_flow_flags")},
                                    {QStringLiteral("commit_timestamp"), QStringLiteral("2025-01-06T09:00:00Z")},
                                    {QStringLiteral("record"), record}}}};
}

// The event is a JSON value so that a number can stand where a string belongs. A channel hands
// this whole object on, which is why tests compare against it directly.
QJsonObject broadcastOf(const QJsonValue &event)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                       {QStringLiteral("event"), event},
                       {QStringLiteral("payload"), QJsonObject{{QStringLiteral("table"), QStringLiteral("items")}}}};
}

// The two lists gather every state and status in order across a whole test. The server answers
// nothing by itself here: a test replies to a join explicitly or leaves it waiting.
class RealtimeClientProtocol : public ::testing::Test
{
protected:
    // Takes the address because some tests point the client at a port with no server, or at one
    // that stays silent. No token is set; tests that need one do it themselves.
    std::unique_ptr<RealtimeClient> makeClient(const QUrl &url, RealtimeClient::Options options = {})
    {
        auto client = std::make_unique<RealtimeClient>(url, anonKey, options, clock);
        // Connected before the client is handed out, so the first change, to connecting, is
        // recorded too.
        QObject::connect(client.get(), &RealtimeClient::connectionStateChanged,
                         [this](ConnectionState state) { states.append(state); });
        return client;
    }

    // Always the same name and filter, matching topic and servedAs. The statuses are recorded from
    // before the first subscribe.
    RealtimeChannel *insightsChannel(RealtimeClient &client)
    {
        RealtimeChannel *channel =
            client.channel(QStringLiteral("insights:abc"), RealtimeChannelConfig{false, false, false, {flagsFilter()}});
        QObject::connect(channel, &RealtimeChannel::statusChanged, [this](Status status) { statuses.append(status); });
        return channel;
    }

    // Subscribes and waits for the n-th join the server sees; the join frame.
    QJsonObject awaitJoin(int n = 1)
    {
        // The caller must already have started the subscription. n counts the joins seen by the
        // server since it started, so the first rejoin is number 2. If none comes, an empty object
        // is returned and the test goes on with the failure recorded.
        const std::optional<QJsonObject> join = server.waitForEvent(QStringLiteral("phx_join"), n);
        EXPECT_TRUE(join) << "no join number " << n;
        return join.value_or(QJsonObject());
    }

    ManualClock clock{QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC)};
    ScriptedPhoenixServer server;
    QList<ConnectionState> states;
    QList<Status> statuses;
};

// The client and its channels go while a join waits for its reply: the caller
// learns the channel closed, and a reply arriving later touches nothing.
TEST_F(RealtimeClientProtocol, JoinWaitingWhenTheClientIsDestroyedGivesClosed)
{
    auto client = makeClient(server.baseUrl());
    client->setAccessToken(userToken);
    RealtimeChannel *channel = insightsChannel(*client);
    // collect lets the test carry on while the subscription is pending; the optional it points to
    // stays empty until the task completes.
    auto subscribed = collect(channel->subscribe());
    const QJsonObject join = awaitJoin();

    // The channel goes with the client, so the raw pointer must not be used from here on.
    client.reset();
    server.reply(join, QStringLiteral("ok"), servedAs(7));

    // The result is held apart from the client and its channel, so it can still be read after both
    // are gone.
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(subscribed->value(), Status::closed);
}

TEST_F(RealtimeClientProtocol, OpensTheSocketOnSubscribeAndJoinsWithTheConfigAndTheToken)
{
    auto client = makeClient(server.baseUrl());
    client->setAccessToken(userToken);
    RealtimeChannel *channel = insightsChannel(*client);
    // Asking for a known name returns the existing channel, even without its config, and does not
    // make a second one.
    EXPECT_EQ(client->channel(QStringLiteral("insights:abc")), channel);
    // Creating a channel opens no connection; that waits for the first subscribe.
    EXPECT_EQ(client->connectionState(), ConnectionState::disconnected);

    auto subscribed = collect(channel->subscribe());
    // The status changes inside the call, before the event loop has run.
    EXPECT_EQ(channel->status(), Status::subscribing);
    const QJsonObject join = awaitJoin();

    const QUrlQuery query(server.lastRequestUrl());
    // The client was given the bare base address, so path and query are its own additions.
    EXPECT_EQ(server.lastRequestUrl().path(), QStringLiteral("/realtime/v1/websocket"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("apikey")), anonKey);
    // Version 1.0.0 of the Phoenix protocol sends each frame as a JSON object with named fields,
    // the form that frame builds.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("vsn")), QStringLiteral("1.0.0"));
    EXPECT_EQ(join.value(QStringLiteral("topic")).toString(), topic);
    // A join is identified by its own ref, and later traffic of that join carries the same value
    // as join_ref.
    EXPECT_EQ(join.value(QStringLiteral("join_ref")), join.value(QStringLiteral("ref")));
    const QJsonObject payload = join.value(QStringLiteral("payload")).toObject();
    EXPECT_EQ(payload.value(QStringLiteral("access_token")).toString(), userToken);
    const QJsonObject expectedConfig = QJsonDocument::fromJson(R"({
        "broadcast": {"self": false, "ack": false}, "presence": {"key": ""}, "private": false,
        "postgres_changes": [{"event": "UPDATE", "schema": "public", "table": "user_flow_flags",
                              "filter": "user_id=eq.abc"}]})")
                                           .object();
    // Compared as a whole object, so a missing or additional key fails as well as a wrong value.
    EXPECT_EQ(payload.value(QStringLiteral("config")).toObject(), expectedConfig);

    server.reply(join, QStringLiteral("ok"), servedAs(7));
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(**subscribed, Status::subscribed);
    // Exactly two changes each: a status that flickered or a second connection attempt would
    // lengthen the lists.
    EXPECT_EQ(statuses, (QList<Status>{Status::subscribing, Status::subscribed}));
    EXPECT_EQ(states, (QList<ConnectionState>{ConnectionState::connecting, ConnectionState::connected}));
}

// Everything here arrives before and after a good join reply; only the two
// well-formed pushes for the channel's own join may come through.
TEST_F(RealtimeClientProtocol, IgnoresFramesThatDoNotFit)
{
    auto client = makeClient(server.baseUrl());
    RealtimeChannel *channel = insightsChannel(*client);
    QList<QJsonObject> broadcasts;
    QList<PostgresChange> changes;
    QObject::connect(channel, &RealtimeChannel::broadcastReceived,
                     [&](const QString &, const QJsonObject &message) { broadcasts.append(message); });
    QObject::connect(channel, &RealtimeChannel::postgresChangeReceived,
                     [&](const PostgresChange &change) { changes.append(change); });

    auto subscribed = collect(channel->subscribe());
    const QJsonObject join = awaitJoin();
    // Refs travel as strings holding a number; the numeric forms sent below must therefore not
    // match.
    const QString joinRefText = join.value(QStringLiteral("ref")).toString();

    // Before the join is answered: nothing counts as its reply.
    const QList<QString> beforeReply{
        QStringLiteral("not json"),
        QStringLiteral("[1, 2]"),
        QStringLiteral(R"({"topic": 1, "event": "phx_reply"})"),
        QStringLiteral(R"({"topic": "realtime:insights:abc", "event": "phx_reply", "payload": "ok", "ref": "%1"})")
            .arg(joinRefText),
        QString::fromUtf8(QJsonDocument(frame(QStringLiteral("phx_reply"),
                                              QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}},
                                              joinRefText.toInt(), joinRefText.toInt()))
                              .toJson()),
        QString::fromUtf8(
            QJsonDocument(frame(QStringLiteral("phx_reply"),
                                QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}, QStringLiteral("999")))
                .toJson()),
        QString::fromUtf8(
            QJsonDocument(frame(QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync")))).toJson()),
    };
    // Two of these say ok yet must not settle the join: one carries its refs as numbers, the other
    // answers ref 999 instead of the join's. The broadcast at the end comes before the channel is
    // joined, and the final count of one shows that it was dropped.
    for (const QString &text : beforeReply)
        server.sendText(text);
    // The real answer comes last on the same socket, so the client has dealt with the frames above
    // by the time it reads this one.
    server.reply(join, QStringLiteral("ok"), servedAs(7));
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(**subscribed, Status::subscribed);

    // The join was served under id 7, so ids holding 8 or the string "7" do not match. With the
    // right id, a change still needs data and record to be objects. The phx_close carries an
    // earlier join's ref and must leave the channel open. The last two entries are the ones that
    // come through.
    const QList<QJsonObject> afterJoin{
        frame(QStringLiteral("broadcast"), broadcastOf(42)), // event not a string
        frame(QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync")), QJsonValue::Null,
              QStringLiteral("old-join")), // an earlier join's push
        onTopic(frame(QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync"))),
                QStringLiteral("realtime:other")), // not this channel's
        frame(QStringLiteral("phx_reply"), QJsonObject{}, QStringLiteral("12345")), // a reply nobody asked for
        frame(QStringLiteral("postgres_changes"), changeOf(QJsonArray{8}, QJsonObject{})), // another subscription
        frame(QStringLiteral("postgres_changes"), changeOf(QJsonArray{QStringLiteral("7")}, QJsonObject{})),
        frame(QStringLiteral("postgres_changes"), changeOf(QJsonArray{7}, QStringLiteral("row"))),
        frame(QStringLiteral("postgres_changes"),
              QJsonObject{{QStringLiteral("ids"), QJsonArray{7}}, {QStringLiteral("data"), QStringLiteral("x")}}),
        frame(QStringLiteral("presence_state"), QJsonObject{}),
        frame(QStringLiteral("phx_close"), QJsonObject{}, QStringLiteral("old-join"), QStringLiteral("old-join")),
        QJsonObject{{QStringLiteral("topic"), QStringLiteral("phoenix")},
                    {QStringLiteral("event"), QStringLiteral("phx_reply")},
                    {QStringLiteral("payload"), QJsonObject{}},
                    {QStringLiteral("ref"), QStringLiteral("777")}},
        frame(QStringLiteral("postgres_changes"),
              changeOf(QJsonArray{7}, QJsonObject{{QStringLiteral("cached_insights"), QJsonValue::Null}})),
        frame(QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync"))),
    };
    for (const QJsonObject &push : afterJoin)
        server.send(push);
    // The good broadcast was sent last, so its arrival means that every frame before it has been
    // handled.
    ASSERT_TRUE(waitUntil([&] { return !broadcasts.isEmpty(); }));
    drainEvents();

    EXPECT_EQ(channel->status(), Status::subscribed);
    ASSERT_EQ(changes.size(), 1);
    // A column that is null stays in the record as null, so a cleared value can be told from a
    // column that was not sent.
    EXPECT_EQ(changes.first().record, (QJsonObject{{QStringLiteral("cached_insights"), QJsonValue::Null}}));
    EXPECT_EQ(changes.first().subscriptionIds, QList<qint64>{7});
    ASSERT_EQ(broadcasts.size(), 1);
    EXPECT_EQ(broadcasts.first(), broadcastOf(QStringLiteral("sync")));
}

struct JoinAnswer
{
    // Becomes the test name's suffix: unique, and made of letters, digits or underscores.
    const char *name;
    // The status of the join reply, given to the server as it stands; one case passes a null
    // string.
    QString status;
    QJsonObject response;
    Status settled;
    // Compared exactly: the service's reason when it refuses, the client's own sentence when it
    // rejects the answer, empty when there is neither.
    QString lastError;
    bool leavesAgain; // the client leaves a join it cannot use
};

class RealtimeClientJoinAnswers : public RealtimeClientProtocol, public ::testing::WithParamInterface<JoinAnswer>
{
};

TEST_P(RealtimeClientJoinAnswers, SettleTheSubscription)
{
    const JoinAnswer &answer = GetParam();
    auto client = makeClient(server.baseUrl());
    RealtimeChannel *channel = insightsChannel(*client);
    // Started without waiting, because the join must first reach the server before it can be
    // answered.
    auto subscribed = collect(channel->subscribe());
    server.reply(awaitJoin(), answer.status, answer.response);
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(**subscribed, answer.settled);
    EXPECT_EQ(channel->status(), answer.settled);
    EXPECT_EQ(channel->lastError(), answer.lastError);
    // Here the service accepted the join and counts the channel as open, so the client has to send
    // phx_leave. After a refusal there is nothing to leave.
    if (answer.leavesAgain) {
        EXPECT_TRUE(server.waitForEvent(QStringLiteral("phx_leave")));
    }

    // A served channel is settled; the check below concerns joins that failed.
    if (answer.settled == Status::subscribed)
        return;
    // A refusal is final: no rejoin when time moves on.
    clock.advance(60s);
    // Gives a wrongly scheduled rejoin the chance to reach the server. The count of one is the
    // original join.
    drainEvents();
    EXPECT_EQ(server.receivedEvents(QStringLiteral("phx_join")).size(), 1);
}

// otherChangesServed differs from the requested filter in its event alone, INSERT for UPDATE, so
// the client has to compare the entries themselves: counting them, or finding an id, is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    Answers, RealtimeClientJoinAnswers,
    ::testing::Values(JoinAnswer{"served", QStringLiteral("ok"), servedAs(7), Status::subscribed, {}, false},
                      JoinAnswer{"refused",
                                 QStringLiteral("error"),
                                 {{QStringLiteral("reason"), QStringLiteral("Unauthorized")}},
                                 Status::channelError,
                                 QStringLiteral("Unauthorized"),
                                 false},
                      JoinAnswer{"statusMissing", QString(), {}, Status::channelError, {}, false},
                      JoinAnswer{"changesNotServed",
                                 QStringLiteral("ok"),
                                 {{QStringLiteral("postgres_changes"), QJsonArray{}}},
                                 Status::channelError,
                                 QStringLiteral("The service does not serve the channel's postgres changes"),
                                 true},
                      JoinAnswer{"otherChangesServed",
                                 QStringLiteral("ok"),
                                 {{QStringLiteral("postgres_changes"),
                                   QJsonArray{QJsonObject{{QStringLiteral("event"), QStringLiteral("INSERT")},
                                                          {QStringLiteral("schema"), QStringLiteral("public")},
                                                          {QStringLiteral("table"), QStringLiteral("user_flow_flags")},
                                                          {QStringLiteral("filter"), QStringLiteral("user_id=eq.abc")},
                                                          {QStringLiteral("id"), 7}}}}},
                                 Status::channelError,
                                 QStringLiteral("The service does not serve the channel's postgres changes"),
                                 true}),
    [](const auto &info) { return std::string(info.param.name); });

// A message beyond the cap never reaches a channel: the connection closes with
// a line that says why, and comes back after the usual delay.
TEST_F(RealtimeClientProtocol, AnOversizedMessageClosesTheConnectionWhichComesBack)
{
    RealtimeClient::Options options;
    // Far below the size of the message sent later, but roomy enough for the join reply and an
    // ordinary broadcast.
    options.maxMessageBytes = 4096;
    auto client = makeClient(server.baseUrl(), options);
    RealtimeChannel *channel = insightsChannel(*client);
    QList<QJsonObject> broadcasts;
    QObject::connect(channel, &RealtimeChannel::broadcastReceived,
                     [&](const QString &, const QJsonObject &message) { broadcasts.append(message); });
    auto subscribed = collect(channel->subscribe());
    server.reply(awaitJoin(), QStringLiteral("ok"), servedAs(7));
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    // Created after the join, so the single line expected below can only belong to the closing.
    LogRecorder log;

    // Still a well-formed broadcast: the 8000 characters alone take it past the cap of 4096 bytes,
    // so size is the one reason not to deliver it.
    QJsonObject oversized = broadcastOf(QStringLiteral("sync"));
    oversized.insert(QStringLiteral("payload"),
                     QJsonObject{{QStringLiteral("table"), QString(8000, QLatin1Char('x'))}});
    server.send(frame(QStringLiteral("broadcast"), oversized));
    ASSERT_TRUE(waitUntil([&] { return client->connectionState() == ConnectionState::disconnected; }));
    drainEvents();
    EXPECT_TRUE(broadcasts.isEmpty());
    EXPECT_NE(channel->status(), Status::subscribed);
    ASSERT_EQ(log.lines.size(), 1);
    // Only the start is compared; what follows the bracket is left open.
    EXPECT_TRUE(log.lines.first().startsWith(
        QStringLiteral("⚠️ [Realtime] Connection closed: a message exceeded 4096 bytes (")))
        << log.lines.first().toStdString();

    clock.advance(7s);
    // The second join is served under a new id, 8, as a service may do, and the channel must
    // accept it.
    server.reply(awaitJoin(2), QStringLiteral("ok"), servedAs(8));
    ASSERT_TRUE(waitUntil([&] { return channel->status() == Status::subscribed; }));
    // An ordinary message passes on the new connection, so the cap rejected one message and did
    // not silence the channel.
    server.send(frame(QStringLiteral("broadcast"), broadcastOf(QStringLiteral("sync"))));
    ASSERT_TRUE(waitUntil([&] { return !broadcasts.isEmpty(); }));
    EXPECT_EQ(broadcasts.first(), broadcastOf(QStringLiteral("sync")));
    // The original connection and one reconnect; more would mean that the client had tried
    // repeatedly.
    EXPECT_EQ(server.connectionCount(), 2);
}

TEST_F(RealtimeClientProtocol, UnansweredJoinsAreRetriedForGoodAtMostAMinuteApart)
{
    // The clock jumps over whole waits at once: no heartbeat may fall due meanwhile.
    RealtimeClient::Options options;
    // In all the clock moves 353 s: 10 s for the first join, 253 s of waits and 90 s for nine more
    // unanswered joins. A beat at the default interval would fall due within that time and,
    // unanswered, drop the connection.
    options.heartbeatInterval = std::chrono::hours(1);
    auto client = makeClient(server.baseUrl(), options);
    RealtimeChannel *channel = insightsChannel(*client);
    auto subscribed = collect(channel->subscribe());
    awaitJoin();

    // With the next millisecond this fixes the join timeout at exactly 10 s.
    clock.advance(9999ms);
    drainEvents();
    EXPECT_EQ(channel->status(), Status::subscribing);
    clock.advance(1ms);
    // The caller gets the outcome of the first attempt. The retries that follow are the channel's
    // own, so from here on the test watches its status.
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(**subscribed, Status::timedOut);

    // Retry n waits backOff[n - 1] and sends join number n + 1. The first five waits are 7 s, then
    // come 14, 28 and 56; doubling again would give 112, which is held at 60.
    for (int retry = 1; retry <= int(backOff.size()); ++retry) {
        // Stopping 1 ms short and then stepping over the edge shows that the retry comes neither
        // early nor late.
        clock.advance(backOff[retry - 1] - 1ms);
        EXPECT_EQ(channel->status(), Status::timedOut) << "retry " << retry;
        clock.advance(1ms);
        EXPECT_EQ(channel->status(), Status::subscribing) << "retry " << retry;
        // Every retry but the last is left to time out, which starts the next wait. The tenth
        // stays open so that the server can answer it below as join number 11.
        if (retry < int(backOff.size())) {
            // Makes sure that the join has reached the server before its 10 s run out, so the
            // numbering stays in step with the loop.
            awaitJoin(retry + 1);
            clock.advance(10s);
        }
    }
    // The service answers again at last.
    server.reply(awaitJoin(int(backOff.size()) + 1), QStringLiteral("ok"), servedAs(7));
    EXPECT_TRUE(waitUntil([&] { return channel->status() == Status::subscribed; }));
    // A join that timed out is simply sent again; the client does not leave the topic in between.
    EXPECT_TRUE(server.receivedEvents(QStringLiteral("phx_leave")).isEmpty());
}

TEST_F(RealtimeClientProtocol, AChannelThatFailsOnTheServiceRejoinsAfterTheDelay)
{
    auto client = makeClient(server.baseUrl());
    RealtimeChannel *channel = insightsChannel(*client);
    auto subscribed = collect(channel->subscribe());
    const QJsonObject join = awaitJoin();
    server.reply(join, QStringLiteral("ok"), servedAs(7));
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));

    // The join's own ref is passed as join_ref, so the error counts for the current join. The
    // socket stays up: the channel alone has failed.
    server.send(frame(QStringLiteral("phx_error"), QJsonObject{}, join.value(QStringLiteral("ref")),
                      join.value(QStringLiteral("ref"))));
    ASSERT_TRUE(waitUntil([&] { return channel->status() == Status::channelError; }));
    clock.advance(7s);
    const QJsonObject rejoin = awaitJoin(2);
    // A fresh ref for each join lets the client tell late pushes of the failed one from those of
    // the new.
    EXPECT_NE(rejoin.value(QStringLiteral("join_ref")), join.value(QStringLiteral("join_ref")));
    server.reply(rejoin, QStringLiteral("ok"), servedAs(7));
    EXPECT_TRUE(waitUntil([&] { return channel->status() == Status::subscribed; }));
}

// An outage of any length ends with the channel joined again: five quick
// attempts, then twice the wait each time, never more than a minute.
TEST_F(RealtimeClientProtocol, KeepsReconnectingAtMostAMinuteApartUntilTheServiceIsBack)
{
    QTcpServer probe;
    // No port is given, so the system picks a free one. Closing the probe then leaves an address
    // that refuses connections and that a server can take over later.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there for now

    auto client = makeClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    RealtimeChannel *channel = insightsChannel(*client);
    auto subscribed = collect(channel->subscribe());
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    // A refused connection gives channelError, unlike a silent service, which gives timedOut.
    EXPECT_EQ(**subscribed, Status::channelError);

    // The same waits as for unanswered joins, here between connection attempts: five of 7 s, then
    // 14, 28, 56 and 60 twice.
    for (int retry = 1; retry <= int(backOff.size()); ++retry) {
        clock.advance(backOff[retry - 1] - 1ms);
        EXPECT_EQ(client->connectionState(), ConnectionState::disconnected) << "retry " << retry;
        clock.advance(1ms);
        EXPECT_EQ(client->connectionState(), ConnectionState::connecting) << "retry " << retry;
        // The refusal comes through the real network, not the clock. The next wait starts when the
        // client learns of it, so the loop must see it disconnected before advancing again.
        ASSERT_TRUE(waitUntil([&] { return client->connectionState() == ConnectionState::disconnected; }));
    }
    EXPECT_EQ(channel->status(), Status::channelError);

    // Takes over the port the client has been trying all along. The next wait is again the
    // longest, 60 s.
    ScriptedPhoenixServer back(port);
    clock.advance(60s);
    // If no join comes, the reply goes to an empty object and the wait below reports the failure.
    back.reply(back.waitForEvent(QStringLiteral("phx_join")).value_or(QJsonObject()), QStringLiteral("ok"),
               servedAs(7));
    EXPECT_TRUE(waitUntil([&] { return channel->status() == Status::subscribed; }));

    // Once connected, the next drop starts with quick attempts again.
    back.closeClient();
    ASSERT_TRUE(waitUntil([&] { return client->connectionState() == ConnectionState::disconnected; }));
    // The wait before the last attempt was 60 s. That 7 s now suffice shows that a successful
    // connection resets the count.
    clock.advance(7s);
    EXPECT_EQ(client->connectionState(), ConnectionState::connecting);
}

TEST_F(RealtimeClientProtocol, AHandshakeThatNeverCompletesCountsAsAFailedConnect)
{
    QTcpServer silent; // takes the connection, never answers the upgrade
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto client = makeClient(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort())));
    RealtimeChannel *channel = insightsChannel(*client);
    auto subscribed = collect(channel->subscribe());
    // The TCP connection stands but the upgrade to a WebSocket gets no answer, so no network event
    // will end the attempt.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    drainEvents();
    EXPECT_EQ(client->connectionState(), ConnectionState::connecting);

    // Only the client's own limit of 10 s can end it, and the socket is given up before advance
    // returns.
    clock.advance(10s);
    EXPECT_EQ(client->connectionState(), ConnectionState::disconnected);
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));
    EXPECT_EQ(**subscribed, Status::channelError);
    // The failed handshake is followed by the same first delay as a refused connection.
    clock.advance(7s);
    EXPECT_EQ(client->connectionState(), ConnectionState::connecting); // and tries again
}

TEST_F(RealtimeClientProtocol, AcknowledgedBroadcastsWaitForTheReply)
{
    auto client = makeClient(server.baseUrl());
    // The second flag asks for acknowledgement. There are no filters, so the server's bare ok is
    // enough to join.
    RealtimeChannel *channel =
        client->channel(QStringLiteral("insights:abc"), RealtimeChannelConfig{false, true, false, {}});
    // A channel that is not joined refuses the send with error instead of holding it back for
    // later.
    EXPECT_EQ(awaitTaskFor(channel->sendBroadcast(QStringLiteral("sync"), {})), RealtimeChannel::SendResult::error);

    auto subscribed = collect(channel->subscribe());
    server.reply(awaitJoin(), QStringLiteral("ok"));
    ASSERT_TRUE(waitUntil([&] { return subscribed->has_value(); }));

    const QJsonObject payload{{QStringLiteral("table"), QStringLiteral("items")}};
    auto acknowledged = collect(channel->sendBroadcast(QStringLiteral("sync"), payload));
    const std::optional<QJsonObject> sent = server.waitForEvent(QStringLiteral("broadcast"));
    ASSERT_TRUE(sent);
    // This is the first broadcast the server has seen, and it carries the items payload: the
    // refused send above, whose payload was empty, was not delivered after the join.
    EXPECT_EQ(sent->value(QStringLiteral("payload")).toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                           {QStringLiteral("event"), QStringLiteral("sync")},
                           {QStringLiteral("payload"), payload}}));
    drainEvents();
    // The frame has reached the server, yet the send stays pending: with ack set, leaving the
    // client is not enough.
    EXPECT_FALSE(acknowledged->has_value());
    // Answering with the frame that was received lets the reply carry its ref, by which the client
    // finds the waiting send.
    server.reply(*sent, QStringLiteral("ok"));
    ASSERT_TRUE(waitUntil([&] { return acknowledged->has_value(); }));
    EXPECT_EQ(**acknowledged, RealtimeChannel::SendResult::ok);

    auto unanswered = collect(channel->sendBroadcast(QStringLiteral("sync"), payload));
    // The count includes the acknowledged broadcast, so 2 is the one now waiting.
    server.waitForEvent(QStringLiteral("broadcast"), 2);
    // An unanswered send has the same 10 s as a join, and ends as timedOut rather than error.
    clock.advance(10s);
    ASSERT_TRUE(waitUntil([&] { return unanswered->has_value(); }));
    EXPECT_EQ(**unanswered, RealtimeChannel::SendResult::timedOut);
}

TEST(PhoenixFrame, ReadsOnlyFramesOfTheProtocol)
{
    EXPECT_EQ(PhoenixFrame::fromText(
                  QStringLiteral(R"({"topic":"t","event":"e","payload":{"a":1},"ref":"3","join_ref":"2"})")),
              (PhoenixFrame{QStringLiteral("t"), QStringLiteral("e"), QJsonObject{{QStringLiteral("a"), 1}},
                            QStringLiteral("3"), QStringLiteral("2")}));
    // A missing payload reads as an empty object. A ref that is not a string is treated as absent
    // without rejecting the frame, so a reply with a numeric ref is read but matches no request.
    EXPECT_EQ(PhoenixFrame::fromText(QStringLiteral(R"({"topic":"t","event":"e","ref":3})")),
              (PhoenixFrame{QStringLiteral("t"), QStringLiteral("e"), {}, {}, {}}));
    // Topic and event must both be there as strings, a payload must be an object if present, and
    // nothing may follow the closing brace.
    for (const char *bad : {"", "null", "{}", R"({"topic":"t"})", R"({"topic":"t","event":1})",
                            R"({"topic":"t","event":"e","payload":[1]})", R"({"topic":"t","event":"e"} trailing)"})
        EXPECT_FALSE(PhoenixFrame::fromText(QString::fromUtf8(bad))) << bad;
}

} // namespace
