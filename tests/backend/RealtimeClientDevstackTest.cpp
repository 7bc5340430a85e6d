// The realtime client against the local stand-in of the hosted service, with a
// second client playing the phone. Time moves only when a test advances it.
#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/Devstack.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

using namespace std::chrono_literals;
using Status = RealtimeChannel::Status;
using ConnectionState = RealtimeClient::ConnectionState;
using HeartbeatStatus = RealtimeClient::HeartbeatStatus;

namespace {

// Everything one channel hears.
struct Inbox
{
    // The lambdas capture this and the connections name no context object, so they last as long as
    // the channel. An Inbox must stay at its address, and the channel must deliver nothing once
    // the Inbox is gone. Signals emitted before construction are not replayed, so the place where
    // a test creates its Inbox decides what it hears.
    explicit Inbox(RealtimeChannel *channel)
    {
        QObject::connect(channel, &RealtimeChannel::broadcastReceived,
                         [this](const QString &event, const QJsonObject &message) {
                             broadcasts.append({event, message});
                         });
        QObject::connect(channel, &RealtimeChannel::postgresChangeReceived,
                         [this](const PostgresChange &change) { changes.append(change); });
        QObject::connect(channel, &RealtimeChannel::systemMessageReceived,
                         [this](const QJsonObject &payload) { system.append(payload); });
    }
    // Names come in arrival order with duplicates kept, so one comparison checks order and count
    // together.
    QStringList events() const
    {
        QStringList names;
        for (const auto &[event, message] : broadcasts)
            names << event;
        return names;
    }

    // Each entry pairs the event name with the whole envelope (type, event, payload), not just the
    // inner payload.
    QList<std::pair<QString, QJsonObject>> broadcasts;
    QList<PostgresChange> changes;
    // Messages the service sends about the channel itself; a test waits here for the word that
    // database changes are flowing.
    QList<QJsonObject> system;
};

// googletest builds a new fixture for each test, so users, clock and topic start afresh every
// time. Clients are locals of the tests and therefore go before the stack and the clock they use.
class RealtimeClientDevstack : public ::testing::Test
{
protected:
    // An empty token leaves the client with the anon key alone. Clients made here run on the one
    // fixture clock, so a single advance moves the timers of desktop and phone together.
    std::unique_ptr<RealtimeClient> makeClient(const QString &accessToken = {})
    {
        auto client = std::make_unique<RealtimeClient>(dev.baseUrl(), dev.anonKey(), RealtimeClient::Options{}, clock);
        client->setAccessToken(accessToken);
        return client;
    }

    // A wait that ends without a result is turned into subscribing, which no test expects here, so
    // a hang shows up as an ordinary mismatch.
    Status subscribe(RealtimeChannel *channel)
    {
        return awaitTaskFor(channel->subscribe()).value_or(Status::subscribing);
    }

    // A channel of name on a new client with token, subscribed.
    RealtimeChannel *joined(std::unique_ptr<RealtimeClient> &client, const QString &token, const QString &name,
                            const RealtimeChannelConfig &config = {})
    {
        // The new client goes into the caller's pointer, which must outlive any use of the
        // returned channel, because the channel goes with its client.
        client = makeClient(token);
        RealtimeChannel *channel = client->channel(name, config);
        // ASSERT macros need a function returning void, so a failed join is only recorded here and
        // the test runs on with the channel.
        EXPECT_EQ(subscribe(channel), Status::subscribed) << channel->lastError().toStdString();
        return channel;
    }

    // Writes straight to the database, with no realtime client involved. The json text is cast by
    // the statement, and the user's row must already exist: an update that matches no row produces
    // no change to deliver.
    void setInsights(const Devstack::User &user, const QString &json)
    {
        dev.sql(QStringLiteral("update public.user_flow_flags set cached_insights = ?::jsonb where user_id = ?::uuid"),
                {json, user.id});
    }

    // Members are initialised in the order they are declared: the users need the stack and
    // syncName needs alice's id, so this order must stay.
    Devstack dev;
    ManualClock clock{QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC)};
    Devstack::User alice = dev.createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = dev.createUser(QStringLiteral("bob@example.com"));
    // The topic carries alice's id. On a private channel that makes it hers; on a public one the
    // id restricts nothing.
    QString syncName = QStringLiteral("sync:") + alice.id;
};

TEST_F(RealtimeClientDevstack, SubscribesToAPublicTopicWithTheUsersToken)
{
    auto client = makeClient(dev.accessTokenFor(alice));
    RealtimeChannel *channel = client->channel(syncName);
    QList<Status> statuses;
    // Connected before subscribing, since the change to subscribing would otherwise be missed and
    // the list below would be one short.
    QObject::connect(channel, &RealtimeChannel::statusChanged, [&](Status status) { statuses.append(status); });

    EXPECT_EQ(subscribe(channel), Status::subscribed);
    EXPECT_EQ(statuses, (QList<Status>{Status::subscribing, Status::subscribed}));
    EXPECT_EQ(client->connectionState(), ConnectionState::connected);
    EXPECT_EQ(RealtimeChannel::statusName(channel->status()), QStringLiteral("subscribed"));
}

// The parameter is the self flag of the sender's channel config.
class RealtimeClientBroadcasts : public RealtimeClientDevstack, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RealtimeClientBroadcasts, ReachTheOtherSubscribersAndTheSenderOnlyWhenItAsked)
{
    const bool self = GetParam();
    std::unique_ptr<RealtimeClient> desktop;
    std::unique_ptr<RealtimeClient> phone;
    // The config's values are, in order: self, ack, private and the list of postgres change
    // filters.
    RealtimeChannel *sender =
        joined(desktop, dev.accessTokenFor(alice), syncName, RealtimeChannelConfig{self, false, false, {}});
    RealtimeChannel *receiver = joined(phone, dev.accessTokenFor(alice), syncName);
    // Both channels are joined before the inboxes exist, so what they collect comes from the sends
    // below.
    Inbox senderInbox(sender);
    Inbox receiverInbox(receiver);

    const QJsonObject payload{{QStringLiteral("table"), QStringLiteral("items")},
                              {QStringLiteral("source"), QStringLiteral("desktop")}};
    EXPECT_EQ(awaitTaskFor(sender->sendBroadcast(QStringLiteral("sync"), payload)), RealtimeChannel::SendResult::ok);
    // Waiting on the receiver first proves that the relay took place before the sender's side is
    // judged.
    ASSERT_TRUE(waitUntil([&] { return !receiverInbox.broadcasts.isEmpty(); }));
    EXPECT_EQ(receiverInbox.broadcasts.first().first, QStringLiteral("sync"));
    EXPECT_EQ(receiverInbox.broadcasts.first().second,
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("broadcast")},
                           {QStringLiteral("event"), QStringLiteral("sync")},
                           {QStringLiteral("payload"), payload}}));

    // The service relays in order: the sender's own copy would come before this one.
    EXPECT_EQ(awaitTaskFor(receiver->sendBroadcast(QStringLiteral("work_session"), {})),
              RealtimeChannel::SendResult::ok);
    // Absence cannot be waited for, so the second broadcast marks the point where the first must
    // have arrived or never will. With self set the sender holds sync then work_session, without
    // it work_session alone.
    ASSERT_TRUE(waitUntil([&] { return senderInbox.events().contains(QStringLiteral("work_session")); }));
    const QStringList expected = self ? QStringList{QStringLiteral("sync"), QStringLiteral("work_session")}
                                      : QStringList{QStringLiteral("work_session")};
    EXPECT_EQ(senderInbox.events(), expected);
}

INSTANTIATE_TEST_SUITE_P(Self, RealtimeClientBroadcasts, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "self" : "notSelf"; });

// With the second flag, ack, set, the send completes on the service's reply, so ok means that the
// real service does answer broadcasts.
TEST_F(RealtimeClientDevstack, AcknowledgedBroadcastsAreConfirmed)
{
    std::unique_ptr<RealtimeClient> client;
    RealtimeChannel *channel =
        joined(client, dev.accessTokenFor(alice), syncName, RealtimeChannelConfig{false, true, false, {}});
    EXPECT_EQ(awaitTaskFor(channel->sendBroadcast(QStringLiteral("sync"), {})), RealtimeChannel::SendResult::ok);
}

TEST_F(RealtimeClientDevstack, DeliversUpdatesOfTheUsersFlagsRowOnly)
{
    // The last field is a row condition, column=operator.value; here it limits the changes to rows
    // whose user_id equals alice's id.
    const PostgresChangeFilter filter{QStringLiteral("UPDATE"), QStringLiteral("public"),
                                      QStringLiteral("user_flow_flags"), QStringLiteral("user_id=eq.") + alice.id};
    auto client = makeClient(dev.accessTokenFor(alice));
    RealtimeChannel *channel =
        client->channel(QStringLiteral("insights:") + alice.id, RealtimeChannelConfig{false, false, false, {filter}});
    // Created before the subscription so that the system message following the join cannot slip
    // past.
    Inbox inbox(channel);
    ASSERT_EQ(subscribe(channel), Status::subscribed) << channel->lastError().toStdString();
    // A joined channel does not yet mean that the database feed is running. The service reports
    // that separately with status ok, and an update made earlier could be lost.
    ASSERT_TRUE(waitUntil([&] { return !inbox.system.isEmpty(); }));
    EXPECT_EQ(inbox.system.first().value(QStringLiteral("status")).toString(), QStringLiteral("ok"));

    // Bob's row changes first on purpose: if the filter let it through, his change would come
    // ahead of alice's, and the wait below could not end before it was recorded.
    setInsights(bob, QStringLiteral(R"(["bob's"])"));
    setInsights(alice, QStringLiteral(R"(["alice's"])"));
    ASSERT_TRUE(waitUntil([&] { return !inbox.changes.isEmpty(); }));
    // Lets anything still queued arrive, so that a surplus change is counted by the size check.
    drainEvents();

    ASSERT_EQ(inbox.changes.size(), 1);
    const PostgresChange &change = inbox.changes.first();
    EXPECT_EQ(change.type, QStringLiteral("UPDATE"));
    EXPECT_EQ(change.table, QStringLiteral("user_flow_flags"));
    EXPECT_EQ(change.record.value(QStringLiteral("user_id")).toString(), alice.id);
    // The jsonb column arrives as a parsed array, not as a string holding JSON.
    EXPECT_EQ(change.record.value(QStringLiteral("cached_insights")), (QJsonArray{QStringLiteral("alice's")}));
}

TEST_F(RealtimeClientDevstack, ChangesTheServiceCannotServeFailTheChannel)
{
    auto client = makeClient(dev.accessTokenFor(alice));
    RealtimeChannel *channel = client->channel(
        QStringLiteral("insights:") + alice.id,
        RealtimeChannelConfig{
            false,
            false,
            false,
            {PostgresChangeFilter{
                QStringLiteral("UPDATE"), QStringLiteral("public"), QStringLiteral("no_such_table"), {}}}});
    // Getting channelError rather than the subscribing fallback shows that the failure reached the
    // caller instead of leaving it waiting.
    EXPECT_EQ(subscribe(channel), Status::channelError);
}

struct PrivateJoin
{
    // Becomes the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores.
    const char *name;
    const char *tokenOf; // "alice", "bob" or "" for none
    // What subscribe must give for this token.
    Status settled;
};

class RealtimeClientPrivateTopics : public RealtimeClientDevstack, public ::testing::WithParamInterface<PrivateJoin>
{
};

TEST_P(RealtimeClientPrivateTopics, OpenOnlyToTheirUser)
{
    const PrivateJoin &join = GetParam();
    const QString owner = QString::fromLatin1(join.tokenOf);
    // Parameters are built before any fixture exists, so they can only name a user; the token is
    // made here once the users are there. No owner gives a null string, and the client joins with
    // the anon key alone.
    const QString token = owner == QLatin1String("alice") ? dev.accessTokenFor(alice)
        : owner == QLatin1String("bob")                   ? dev.accessTokenFor(bob)
                                                          : QString();
    auto client = makeClient(token);
    // The third flag makes the channel private. The same topic joined without it is public, and
    // the token then does not decide.
    RealtimeChannel *channel = client->channel(syncName, RealtimeChannelConfig{false, false, true, {}});
    EXPECT_EQ(subscribe(channel), join.settled);
    // A failed connection would also end in channelError, so the message is checked to make sure
    // that permissions were the reason.
    if (join.settled == Status::channelError) {
        EXPECT_TRUE(channel->lastError().contains(QStringLiteral("permissions"))) << channel->lastError().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, RealtimeClientPrivateTopics,
                         ::testing::Values(PrivateJoin{"owner", "alice", Status::subscribed},
                                           PrivateJoin{"otherUser", "bob", Status::channelError},
                                           PrivateJoin{"anonymous", "", Status::channelError}),
                         [](const auto &info) { return std::string(info.param.name); });

struct TokenRefresh
{
    const char *name;
    const char *newTokenOf; // "alice" (a fresh token), "bob" or "garbage"
    // True expects the channel still subscribed with one echo; false expects it closed, with no
    // echo and an error text.
    bool keepsChannel;
};

class RealtimeClientTokenRefresh : public RealtimeClientDevstack, public ::testing::WithParamInterface<TokenRefresh>
{
};

// The service checks a pushed token at once and closes a channel it no longer grants.
TEST_P(RealtimeClientTokenRefresh, ReachesTheJoinedChannel)
{
    const TokenRefresh &refresh = GetParam();
    std::unique_ptr<RealtimeClient> client;
    // Self lets the channel hear its own broadcast as a sign of life; private makes the service
    // judge the token at all.
    RealtimeChannel *channel =
        joined(client, dev.accessTokenFor(alice), syncName, RealtimeChannelConfig{true, false, true, {}});
    Inbox inbox(channel);

    const QString owner = QString::fromLatin1(refresh.newTokenOf);
    // The test does not subscribe again, so the client itself must carry the new token to the
    // channel that is already joined.
    client->setAccessToken(owner == QLatin1String("alice")     ? dev.accessTokenFor(alice, 7200)
                               : owner == QLatin1String("bob") ? dev.accessTokenFor(bob)
                                                               : QStringLiteral("not-a-token"));
    // Sent after the token on the same socket: echoed back only while the channel stands.
    awaitTaskFor(channel->sendBroadcast(QStringLiteral("sync"), {}));
    // Either outcome ends the wait, so a wrong one fails at the precise expectations below instead
    // of as a bare timeout.
    ASSERT_TRUE(waitUntil([&] { return !inbox.broadcasts.isEmpty() || channel->status() != Status::subscribed; }));
    drainEvents();
    EXPECT_EQ(channel->status(), refresh.keepsChannel ? Status::subscribed : Status::closed);
    EXPECT_EQ(inbox.broadcasts.size(), refresh.keepsChannel ? 1 : 0);
    if (!refresh.keepsChannel) {
        EXPECT_FALSE(channel->lastError().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Tokens, RealtimeClientTokenRefresh,
                         ::testing::Values(TokenRefresh{"freshOwnToken", "alice", true},
                                           TokenRefresh{"otherUsersToken", "bob", false},
                                           TokenRefresh{"invalidToken", "garbage", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RealtimeClientDevstack, SignOutClosesTheSocket)
{
    std::unique_ptr<RealtimeClient> client;
    RealtimeChannel *channel = joined(client, dev.accessTokenFor(alice), syncName);
    // An empty token means signed out. The checks follow without running the event loop, so socket
    // and channel must be closed by the time the call returns.
    client->setAccessToken(QString());
    EXPECT_EQ(client->connectionState(), ConnectionState::disconnected);
    EXPECT_EQ(channel->status(), Status::closed);
    // A minute is well past the first reconnect delay of seven seconds, so a retry left scheduled
    // would show here as connecting.
    clock.advance(60s);
    EXPECT_EQ(client->connectionState(), ConnectionState::disconnected);
}

TEST_F(RealtimeClientDevstack, RejoinsSevenSecondsAfterTheConnectionDrops)
{
    std::unique_ptr<RealtimeClient> desktop;
    std::unique_ptr<RealtimeClient> phone;
    RealtimeChannel *channel = joined(desktop, dev.accessTokenFor(alice), syncName);
    RealtimeChannel *phoneChannel = joined(phone, dev.accessTokenFor(alice), syncName);
    Inbox inbox(channel);

    dev.dropRealtimeConnections();
    // The delay counts from the moment each client notices the drop. Advancing the clock before
    // both have noticed would spend time that a later started timer never sees.
    ASSERT_TRUE(waitUntil([&] {
        return desktop->connectionState() == ConnectionState::disconnected
            && phone->connectionState() == ConnectionState::disconnected;
    }));
    EXPECT_EQ(channel->status(), Status::channelError);

    // 6999 ms and then 1 ms pin the delay to exactly 7 s; the new state is visible as soon as
    // advance returns.
    clock.advance(6999ms);
    EXPECT_EQ(desktop->connectionState(), ConnectionState::disconnected);
    clock.advance(1ms);
    EXPECT_EQ(desktop->connectionState(), ConnectionState::connecting);
    ASSERT_TRUE(waitUntil(
        [&] { return channel->status() == Status::subscribed && phoneChannel->status() == Status::subscribed; }));

    // The status alone could mislead, so a broadcast from the phone proves that messages really
    // flow over the new connections.
    EXPECT_EQ(awaitTaskFor(phoneChannel->sendBroadcast(QStringLiteral("sync"), {})), RealtimeChannel::SendResult::ok);
    EXPECT_TRUE(waitUntil([&] { return !inbox.broadcasts.isEmpty(); }));
}

TEST_F(RealtimeClientDevstack, BeatsOnTheClockAndRestartsWhenABeatGoesUnanswered)
{
    std::unique_ptr<RealtimeClient> client;
    RealtimeChannel *channel = joined(client, dev.accessTokenFor(alice), syncName);
    QList<HeartbeatStatus> beats;
    QObject::connect(client.get(), &RealtimeClient::heartbeat, [&](HeartbeatStatus status) { beats.append(status); });

    // Together with the next millisecond this fixes the default interval at 25 s, counted with
    // nothing sent early.
    clock.advance(24999ms);
    EXPECT_TRUE(beats.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(beats, QList<HeartbeatStatus>{HeartbeatStatus::sent});
    // The beat is reported as sent inside advance, but its answer has to come over the socket,
    // which needs the event loop to run.
    ASSERT_TRUE(waitUntil([&] { return beats.size() == 2; }));
    EXPECT_EQ(beats.last(), HeartbeatStatus::ok);

    // The next beat goes out, and its answer is never read before the one after.
    clock.advance(25s);
    clock.advance(25s);
    // No events run between the two advances, so the answer to the beat at 50 s stays unread. At
    // 75 s the client finds it outstanding and reports timedOut in place of another sent.
    EXPECT_EQ(beats,
              (QList<HeartbeatStatus>{HeartbeatStatus::sent, HeartbeatStatus::ok, HeartbeatStatus::sent,
                                      HeartbeatStatus::timedOut}));
    EXPECT_EQ(client->connectionState(), ConnectionState::disconnected);
    EXPECT_EQ(channel->status(), Status::channelError);

    // The dropped connection takes the usual path back: 7 s after the failed beat, at 82 s, the
    // client reconnects and the channel joins again.
    clock.advance(7s);
    EXPECT_TRUE(waitUntil([&] { return channel->status() == Status::subscribed; }));
}

TEST_F(RealtimeClientDevstack, LeavingEndsTheChannelAndRemovingTheLastOneClosesTheSocket)
{
    std::unique_ptr<RealtimeClient> desktop;
    std::unique_ptr<RealtimeClient> phone;
    RealtimeChannel *channel = joined(desktop, dev.accessTokenFor(alice), syncName);
    // Acknowledged: the service has relayed each broadcast by the time the send completes.
    RealtimeChannel *phoneChannel =
        joined(phone, dev.accessTokenFor(alice), syncName, RealtimeChannelConfig{false, true, false, {}});
    Inbox inbox(channel);

    ASSERT_TRUE(awaitTaskFor(channel->unsubscribe()));
    EXPECT_EQ(channel->status(), Status::unsubscribed);
    // Goes out while the channel has left. Because the send waits for its acknowledgement, the
    // relay is over before the channel rejoins, and sync cannot arrive late.
    EXPECT_EQ(awaitTaskFor(phoneChannel->sendBroadcast(QStringLiteral("sync"), {})), RealtimeChannel::SendResult::ok);
    EXPECT_EQ(subscribe(channel), Status::subscribed); // the same channel joins again
    awaitTaskFor(phoneChannel->sendBroadcast(QStringLiteral("work_session"), {}));
    ASSERT_TRUE(waitUntil([&] { return !inbox.broadcasts.isEmpty(); }));
    // Sync is absent although the inbox stayed connected throughout, so leaving really stopped
    // delivery.
    EXPECT_EQ(inbox.events(), QStringList{QStringLiteral("work_session")});

    // A QPointer turns null when its object is destroyed, so it can watch the channel where a raw
    // pointer would dangle.
    const QPointer<RealtimeChannel> removed(channel);
    ASSERT_TRUE(awaitTaskFor(desktop->removeAllChannels()));
    EXPECT_TRUE(desktop->channels().isEmpty());
    EXPECT_EQ(desktop->connectionState(), ConnectionState::disconnected);
    // Destruction may come after the removal has completed, hence a wait rather than a direct
    // check.
    EXPECT_TRUE(waitUntil([&] { return removed.isNull(); }));
    // The name is free again after the removal, so this makes a new channel, which starts
    // unsubscribed and opens the socket anew when it joins.
    RealtimeChannel *fresh = desktop->channel(syncName);
    EXPECT_EQ(fresh->status(), Status::unsubscribed);
    EXPECT_EQ(subscribe(fresh), Status::subscribed);
}

} // namespace
