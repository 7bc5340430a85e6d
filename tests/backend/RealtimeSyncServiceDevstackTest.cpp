// The sync service against the local stand-in, with a second connection
// playing the phone on the same public topics. Time moves only when a test
// advances the clock; network I/O is awaited through the event loop.
#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/RealtimeWorkSessionBroadcaster.h"
#include "base/NotificationCenter.h"
#include "support/AwaitTask.h"
#include "support/SupabaseServiceFixture.h"

#include <QRegularExpression>

#include <algorithm>

using namespace wenu;

using namespace std::chrono_literals;
using Status = RealtimeChannel::Status;
using Notification = NotificationCenter::Notification;

namespace {

// Session ids of the phone; "@m1", "@p2" and "@other" in a JSON text stand for them.
const QString m1 = QStringLiteral("0b5c7f62-3f1e-4c8a-9d2b-6a1e5f4c3b21");
// This id is in upper case and the expected results compare it exactly, so a session id has to
// pass the UUID check in either case and be handed on as it was sent, not folded to lower case.
const QString p2 = QStringLiteral("9E2D4C1B-7A6F-4B3E-8D5C-2F1A0B9C8D7E");
const QString other = QStringLiteral("5d4c3b2a-1f0e-4d9c-8b7a-6f5e4d3c2b1a");
// A session-task row and an item; "@task" and "@item" stand for them.
const QString task = QStringLiteral("7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
const QString item = QStringLiteral("3f2e1d0c-9b8a-4766-a5b4-c3d2e1f0a9b8");

// Fills in the placeholders by plain text replacement before parsing, so they work only inside
// quoted strings. A text that does not parse gives an empty object, not an error, so a typo in a
// payload shows up as a message with no fields.
QJsonObject json(const char *text)
{
    QString filled = QString::fromUtf8(text);
    filled.replace(QLatin1String("@m1"), m1).replace(QLatin1String("@p2"), p2).replace(QLatin1String("@other"), other);
    filled.replace(QLatin1String("@task"), task).replace(QLatin1String("@item"), item);
    return QJsonDocument::fromJson(filled.toUtf8()).object();
}

// Joins three parties for one test: the sync service under test, the notification center it posts
// to, and the phone's own client. What the service posts lands in posts, what reaches the phone
// lands in heard, and tests compare these lists and the log with what they expect. startAsAlice
// has to run before the phone can send, and helpers that cause posts of their own remove them
// again so that later size checks count only the message under test.
class RealtimeSyncDevstack : public SupabaseServiceDevstack
{
protected:
    void SetUp() override
    {
        // The base sets up the service that the next line dereferences, so it has to run first.
        SupabaseServiceDevstack::SetUp();
        sync = std::make_unique<RealtimeSyncService>(*service, center, nullptr);
        // The ten notifications go into one list, so their order across names is kept and an
        // unexpected one of another kind shows up as an extra entry. A notification left out here
        // would go unseen by the size checks.
        for (const QString &name :
             {RealtimeSyncService::realtimeItemsDidChange, RealtimeSyncService::realtimeProjectsDidChange,
              RealtimeSyncService::realtimeHabitsDidChange, RealtimeSyncService::realtimeHabitLogsDidChange,
              RealtimeSyncService::realtimeNotesDidChange, RealtimeSyncService::realtimeWorkSessionsDidChange,
              RealtimeSyncService::realtimeWorkSessionStarted, RealtimeSyncService::realtimeWorkSessionEnded,
              RealtimeSyncService::realtimeSessionTaskCompleted, RealtimeSyncService::realtimeInsightsDidChange})
            center.addObserver(name, nullptr, [this](const Notification &posted) { posts.append(posted); });
    }

    void TearDown() override
    {
        phone.reset();
        sync.reset();
        SupabaseServiceDevstack::TearDown();
    }

    // Signs alice in and starts listening; the phone joins her sync topic.
    void startAsAlice()
    {
        // Signing in has to come first: without a user startListening completes normally but opens
        // nothing, which the isListening check below would then report.
        signIn(alice);
        ASSERT_TRUE(awaitTaskFor(sync->startListening()));
        ASSERT_TRUE(sync->isListening());
        phoneJoins();
    }

    // The phone on alice's sync topic, everything it hears in heard.
    void phoneJoins()
    {
        // The phone is a separate client with its own connection but shares the test's clock, so
        // one clock.advance moves the reconnect timing of both sides.
        phone =
            std::make_unique<RealtimeClient>(devstack.baseUrl(), devstack.anonKey(), RealtimeClient::Options{}, clock);
        phone->setAccessToken(devstack.accessTokenFor(alice));
        // The service builds its topic from the id in lower case, while the phone uses alice.id as
        // it stands. The two meet on one topic only as long as that id is already in lower case.
        phoneSync = phone->channel(QStringLiteral("sync:") + alice.id);
        ASSERT_EQ(awaitTaskFor(phoneSync->subscribe()), Status::subscribed);
        // Connected only after the join has succeeded. The whole message is kept, not just its
        // content: the object the sender passed is found under the key "payload".
        QObject::connect(phoneSync, &RealtimeChannel::broadcastReceived,
                         [this](const QString &event, const QJsonObject &message) {
                             heard.append({event, message});
                         });
    }

    void phoneSends(const QString &event, const QJsonObject &payload)
    {
        // An ok here says that the phone's send went through, not that the desktop has handled the
        // message. Tests follow up with phoneSendsMarker or wait for the effect itself.
        EXPECT_EQ(awaitTaskFor(phoneSync->sendBroadcast(event, payload)), RealtimeChannel::SendResult::ok);
    }

    // Sends a table change the service always posts, and waits for it: what the
    // phone sent before it has been handled by then.
    void phoneSendsMarker()
    {
        // "marker" is no table the service knows, so it is posted as an items change that carries
        // the name, and having no source it is not taken for the desktop's own message. It follows
        // the earlier messages on the same channel, so they are handled first. That order does not
        // cover the insights channel, which is a separate one.
        const qsizetype before = posts.size();
        phoneSends(QStringLiteral("sync"), QJsonObject{{QStringLiteral("table"), QStringLiteral("marker")}});
        ASSERT_TRUE(waitUntil([&] {
            // The size check comes first so that last() is not called on an empty list. Looking at
            // the table name keeps the wait going when the posts of earlier messages arrive before
            // the marker's.
            return posts.size() > before
                && posts.last().userInfo.value(QStringLiteral("table")).toString() == QLatin1String("marker");
        }));
        // Takes the marker's own post away again, so the caller finds only what its own messages
        // caused.
        posts.removeLast();
    }

    // Signs alice in, has the phone start session m1, and moves the clock on a minute.
    void startMirroringM1()
    {
        startAsAlice();
        phoneSends(QStringLiteral("work_session"), json(R"({"action":"start","sessionId":"@m1"})"));
        // The marker makes sure the start has been handled, so the mirrored id can be checked
        // without a wait of its own.
        phoneSendsMarker();
        ASSERT_EQ(sync->mirroredSessionId(), m1);
        // Drops the post about the start, so that the tests building on this count from zero. The
        // minute added next makes a later change of lastSyncTime visible, since it would differ
        // from the time at which m1 was started.
        posts.clear();
        clock.setNow(clock.now().addSecs(60));
    }

    // Both clients must have seen their own drop before the clock moves on: one
    // that notices later would wait for a time the clock never reaches.
    void dropAndReconnect()
    {
        devstack.dropRealtimeConnections();
        ASSERT_TRUE(waitUntil([&] {
            return service->realtime()->connectionState() == RealtimeClient::ConnectionState::disconnected
                && phone->connectionState() == RealtimeClient::ConnectionState::disconnected;
        }));
        clock.advance(7s);
        // Waits for the phone as well as for both desktop channels. If the phone were still
        // rejoining, the next message of the test would have no joined channel to go out on.
        ASSERT_TRUE(waitUntil([&] {
            return sync->channel()->status() == Status::subscribed
                && sync->insightsChannel()->status() == Status::subscribed && phoneSync->status() == Status::subscribed;
        }));
    }

    // What a new join of the user's channel posts: every table as changed.
    void expectEveryTableAnnounced()
    {
        QStringList names;
        QStringList tables;
        for (const Notification &posted : std::as_const(posts)) {
            names << posted.name;
            tables << posted.userInfo.value(QStringLiteral("table")).toString();
        }
        // Comparing whole lists checks the order and the number as well: a table announced twice,
        // or an insights notification among them, fails here.
        EXPECT_EQ(
            names,
            (QStringList{RealtimeSyncService::realtimeItemsDidChange, RealtimeSyncService::realtimeProjectsDidChange,
                         RealtimeSyncService::realtimeHabitsDidChange, RealtimeSyncService::realtimeHabitLogsDidChange,
                         RealtimeSyncService::realtimeNotesDidChange,
                         RealtimeSyncService::realtimeWorkSessionsDidChange}));
        EXPECT_EQ(tables,
                  (QStringList{"items", "projects", "habit_definitions", "habit_logs", "notes", "work_sessions"}));
        EXPECT_TRUE(logged(
            QStringLiteral("📡 [RealtimeSync] Rejoined the sync channel - reloading what may have changed meanwhile")));
        // Emptied so that a test which next waits for posts to be non-empty waits for its new
        // message and is not satisfied by these six.
        posts.clear();
    }

    // Runs forceReconnect, moving the clock over its pause once the stop is done.
    void forceReconnect()
    {
        // Held by a shared pointer because the coroutine may outlive this function: an ASSERT
        // below can return early while the coroutine is still paused, and it writes the result
        // when it resumes.
        auto done = std::make_shared<std::optional<bool>>();
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine's frame, whereas captures live in the lambda object, which is gone once
        // this function returns.
        auto run = [](RealtimeSyncService &s, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
            co_await s.forceReconnect();
            *out = true;
        };
        const qsizetype first = logs.size();
        // The task starts running at once and goes on without its returned handle. It has run up
        // to its first suspension when the call returns, which is why the next line can already
        // look for the first log line.
        run(*sync, done);
        EXPECT_EQ(logs.value(first), QStringLiteral("📡 [RealtimeSync] 🔄 FORCE RECONNECT requested"));
        ASSERT_TRUE(
            waitUntil([&] { return linesFrom(first).contains(QStringLiteral("🔌 [RealtimeSync] Stopped listening")); }));
        // Lets the coroutine get from its last stop message to its timed pause. If the clock moved
        // before the pause had begun, the pause would wait for a time the test never reaches.
        drainEvents();
        EXPECT_FALSE(sync->isListening());
        // The pause ends within this step, so it lasts 100 ms at most. A longer pause in the
        // service needs a longer step here, or the wait below runs out.
        clock.advance(100ms);
        ASSERT_TRUE(waitUntil([&] { return done->has_value(); }));
    }

    // Gives the log lines written since a test noted logs.size(), so a test can check exactly what
    // one call logged, apart from the output of the setup.
    QStringList linesFrom(qsizetype first) const { return logs.mid(first); }

    // The accounts are created while the fixture is being constructed, so they exist before SetUp
    // runs and their ids can be used from the start.
    Devstack::User alice = createUser(QStringLiteral("alice@example.com"));
    Devstack::User bob = createUser(QStringLiteral("bob@example.com"));
    NotificationCenter center;
    std::unique_ptr<RealtimeSyncService> sync;
    std::unique_ptr<RealtimeClient> phone;
    // Null until phoneJoins has run, so phoneSends and the marker may only be used after it. It is
    // a plain pointer obtained from phone and is good only while that client exists.
    RealtimeChannel *phoneSync = nullptr;
    QList<std::pair<QString, QJsonObject>> heard;
    QList<Notification> posts;
};

TEST_F(RealtimeSyncDevstack, StartsBothChannelsForTheSignedInUserOnce)
{
    startAsAlice();
    // The service reports the user id and names its topic in lower case, so the expected values
    // are folded in the same way.
    const QString id = alice.id.toLower();
    EXPECT_EQ(sync->currentUserId(), id);
    EXPECT_EQ(sync->channel()->name(), QStringLiteral("sync:") + id);
    EXPECT_FALSE(sync->channel()->config().isPrivate);
    EXPECT_EQ(sync->insightsChannel()->status(), Status::subscribed);
    EXPECT_EQ(service->realtime()->accessToken(), storedSession()->accessToken);
    for (const QString &line :
         {QStringLiteral("📡 [RealtimeSync] connected_apps='none' - setting up channel anyway for future sync"),
          QStringLiteral("📡 [RealtimeSync] Setting up broadcast listeners on channel 'sync:%1'...").arg(id),
          QStringLiteral("📡 [RealtimeSync] Channel status after subscribe: subscribed"),
          QStringLiteral("✅ [RealtimeSync] Insights listener active for user %1...").arg(id.left(8)),
          QStringLiteral("✅ [RealtimeSync] Started listening for user %1... on channel 'sync:%2'").arg(id.left(8), id)})
        EXPECT_TRUE(logged(line)) << line.toStdString();

    // Kept to show that a second start for the same user leaves the open channel in place: the
    // same pointer afterwards means that nothing was torn down and joined again.
    RealtimeChannel *channel = sync->channel();
    ASSERT_TRUE(awaitTaskFor(sync->startListening()));
    EXPECT_TRUE(logged(QStringLiteral("📡 [RealtimeSync] Already listening for user ") + id));
    EXPECT_EQ(sync->channel(), channel);
}

// Without a user, starting and sending both finish quietly. The calls complete, leave a line in
// the log and do not open a channel.
TEST_F(RealtimeSyncDevstack, WithoutAUserNothingOpens)
{
    ASSERT_TRUE(awaitTaskFor(sync->startListening()));
    EXPECT_TRUE(logged(QStringLiteral("📡 [RealtimeSync] No user ID - skipping realtime setup")));
    EXPECT_FALSE(sync->isListening());
    EXPECT_EQ(sync->channel(), nullptr);

    const qsizetype first = logs.size();
    ASSERT_TRUE(awaitTaskFor(sync->broadcastChange(QStringLiteral("items"))));
    ASSERT_TRUE(awaitTaskFor(sync->broadcastWorkSessionEnd(QStringLiteral("s1"))));
    // The expected answer is false. If the call never finished there would be no value, and
    // value_or(true) turns that into a failure too, so a hang is not mistaken for a refusal.
    EXPECT_FALSE(awaitTaskFor(sync->sendTestBroadcast()).value_or(true));
    // The exact list shows that broadcastChange logs its state before it refuses, while the other
    // two calls log one line each: two plus one plus one makes the four lines.
    EXPECT_EQ(
        linesFrom(first),
        (QStringList{
            QStringLiteral("📡 [RealtimeSync] broadcastChange called for: items | isListening=false | channel=false"),
            QStringLiteral("📡 [RealtimeSync] ❌ Cannot broadcast - channel is nil"),
            QStringLiteral("📡 [RealtimeSync] Cannot broadcast session end - not connected"),
            QStringLiteral("📡 [RealtimeSync] ❌ Cannot send test - channel is nil")}));
}

// One message the desktop sends: the call that sends it, and what the phone and the log should
// show for it.
struct Outgoing
{
    const char *name;
    // Takes the service as an argument because the table is built apart from the fixture, whose
    // sync service exists only once SetUp has run.
    std::function<QCoro::Task<>(RealtimeSyncService &)> send;
    const char *event;
    const char *payload; // without the timestamp
    const char *logLine;
};

class RealtimeSyncOutgoing : public RealtimeSyncDevstack, public testing::WithParamInterface<Outgoing>
{
};

TEST_P(RealtimeSyncOutgoing, ReachesThePhoneWithItsExactPayload)
{
    const Outgoing &outgoing = GetParam();
    startAsAlice();
    // The 789 ms are there to show that the timestamp is cut to whole seconds and not rounded:
    // 09:30:00.789 has to arrive as 09:30:00Z, where rounding would give 09:30:01Z.
    clock.setNow(QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0, 789), Qt::UTC));
    ASSERT_TRUE(awaitTaskFor(outgoing.send(*sync)));
    // The send may complete before the phone has received its copy, so arrival is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));

    EXPECT_EQ(heard.first().first, QString::fromLatin1(outgoing.event));
    QJsonObject expected = json(outgoing.payload);
    expected.insert(QStringLiteral("timestamp"), QStringLiteral("2026-03-01T09:30:00Z"));
    // The whole object is compared, so a field too many fails as well. An unlocked start, for
    // example, must leave lockDurationSeconds out and not send it as null or zero.
    EXPECT_EQ(heard.first().second.value(QLatin1String("payload")).toObject(), expected);
    EXPECT_EQ(logs.last(), QString::fromUtf8(outgoing.logLine));
    // Success means the service confirmed the message, not that it left the socket.
    EXPECT_TRUE(sync->channel()->config().broadcastAck);
}

// Each entry passes a short id such as "s1", as the sending side does not insist on UUIDs the way
// the receiving side does. The test ping returns a value that the common signature has no room
// for, so its entry awaits the call and drops the result.
INSTANTIATE_TEST_SUITE_P(
    Broadcasts, RealtimeSyncOutgoing,
    testing::Values(
        Outgoing{"change", [](RealtimeSyncService &s) { return s.broadcastChange(QStringLiteral("items")); }, "sync",
                 R"({"table":"items","source":"desktop"})", "📤 [RealtimeSync] ✅ Broadcasted change for table: items"},
        Outgoing{"sessionStart",
                 [](RealtimeSyncService &s) { return s.broadcastWorkSessionStart(QStringLiteral("s1"), false); },
                 "work_session", R"({"action":"start","sessionId":"s1","source":"desktop","isLocked":false})",
                 "📤 [RealtimeSync] Broadcasted work session start: s1 (locked: false)"},
        Outgoing{"lockedSessionStart",
                 [](RealtimeSyncService &s) { return s.broadcastWorkSessionStart(QStringLiteral("s2"), true, 1500); },
                 "work_session",
                 R"({"action":"start","sessionId":"s2","source":"desktop","isLocked":true,"lockDurationSeconds":1500})",
                 "📤 [RealtimeSync] Broadcasted work session start: s2 (locked: true)"},
        Outgoing{"sessionEnd", [](RealtimeSyncService &s) { return s.broadcastWorkSessionEnd(QStringLiteral("s1")); },
                 "work_session", R"({"action":"end","sessionId":"s1","source":"desktop"})",
                 "📤 [RealtimeSync] Broadcasted work session end: s1"},
        Outgoing{
            "taskCompleted",
            [](RealtimeSyncService &s) {
                // The item name contains "%1" to catch chained QString::arg calls in the log line.
                // Filling in the name first and the session second would put the session id into
                // the name, giving "Write s1 report for session %2".
                return s.broadcastTaskCompleted(QStringLiteral("s1"), QStringLiteral("t1"), QStringLiteral("i1"),
                                                QStringLiteral("Write %1 report"), 95);
            },
            "work_session",
            R"({"action":"task_completed","sessionId":"s1","taskId":"t1","itemId":"i1","itemName":"Write %1 report","durationSeconds":95,"source":"desktop"})",
            "📤 [RealtimeSync] Broadcasted task completion: Write %1 report for session s1"},
        Outgoing{"testPing", [](RealtimeSyncService &s) -> QCoro::Task<> { co_await s.sendTestBroadcast(); }, "sync",
                 R"({"table":"_test_ping","source":"desktop"})", "📡 [RealtimeSync] ✅ Test broadcast sent!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RealtimeSyncDevstack, AnEndThatCouldNotGoOutReachesThePhoneOnceTheChannelIsJoined)
{
    // The broadcaster works on the fixture's sync service and is local to the test, so it is gone
    // before TearDown destroys that service.
    RealtimeWorkSessionBroadcaster broadcaster(*sync);
    signIn(alice);
    // The start-up load ends a session left running before the channel is joined.
    ASSERT_TRUE(awaitTaskFor(broadcaster.broadcastWorkSessionEnd(QStringLiteral("s1"))));
    EXPECT_EQ(logs.last(), QStringLiteral("📡 [RealtimeSync] Session end held until the sync channel is joined: s1"));
    // The phone joins before the desktop does, which is why startAsAlice is not used here. The
    // held end goes out as soon as the desktop's channel is joined, and a phone joining later
    // would miss it.
    phoneJoins();
    ASSERT_TRUE(awaitTaskFor(sync->startListening()));

    ASSERT_TRUE(waitUntil([&] { return heard.size() >= 2; }));
    // The order matters: the work_sessions change is heard first, then the end itself. Both were
    // held back by the single call made before the join.
    EXPECT_EQ(heard[0].first, QStringLiteral("sync"));
    EXPECT_EQ(heard[0].second.value(QLatin1String("payload")).toObject().value(QLatin1String("table")),
              QStringLiteral("work_sessions"));
    EXPECT_EQ(heard[1].first, QStringLiteral("work_session"));
    const QJsonObject end = heard[1].second.value(QLatin1String("payload")).toObject();
    EXPECT_EQ(end.value(QLatin1String("action")), QStringLiteral("end"));
    EXPECT_EQ(end.value(QLatin1String("sessionId")), QStringLiteral("s1"));

    // Told once: a later rejoin sends nothing more.
    heard.clear();
    // Only the desktop reconnects here; the phone stays joined and would hear anything sent again
    // on the rejoin.
    forceReconnect();
    ASSERT_TRUE(awaitTaskFor(broadcaster.broadcastWorkSessionEnd(QStringLiteral("s2"))));
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    // The end of s2 doubles as a marker. Had the rejoin repeated the end of s1, that message would
    // have arrived earlier and stood first in the list.
    EXPECT_EQ(heard.first().second.value(QLatin1String("payload")).toObject().value(QLatin1String("sessionId")),
              QStringLiteral("s2"));
}

// One table change from the phone and the notification it should lead to.
struct IncomingSync
{
    const char *name;
    const char *payload;
    const char *notification; // empty: nothing is posted
    const char *table;
};

class RealtimeSyncIncoming : public RealtimeSyncDevstack, public testing::WithParamInterface<IncomingSync>
{
};

TEST_P(RealtimeSyncIncoming, PostsTheTablesNotification)
{
    const IncomingSync &incoming = GetParam();
    startAsAlice();
    // The clock stands still while the message travels, so the time read here is exactly the
    // timestamp the notification has to carry.
    const QDateTime now = clock.now();
    phoneSends(QStringLiteral("sync"), json(incoming.payload));
    phoneSendsMarker();

    // With no notification expected, the marker has already shown that the message was handled, so
    // an empty list means it was dropped and is not merely late.
    if (QByteArray(incoming.notification).isEmpty()) {
        EXPECT_TRUE(posts.isEmpty());
        return;
    }
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().name, QString::fromLatin1(incoming.notification));
    EXPECT_EQ(posts.first().userInfo,
              (QVariantMap{{QStringLiteral("table"), QString::fromLatin1(incoming.table)},
                           {QStringLiteral("timestamp"), now}}));
    EXPECT_EQ(sync->lastSyncTime(), now);
}

// A table the service does not know is posted as an items change under its own name, and matching
// respects case, so "Projects" is such a table. A missing or null table becomes "unknown". The
// phone's test ping gets no special treatment, and a missing source counts as foreign; only the
// source "desktop" marks a message as the desktop's own and drops it.
INSTANTIATE_TEST_SUITE_P(
    Tables, RealtimeSyncIncoming,
    testing::Values(
        IncomingSync{"items", R"({"table":"items","source":"mobile"})", "realtimeItemsDidChange", "items"},
        IncomingSync{"projects", R"({"table":"projects","source":"mobile"})", "realtimeProjectsDidChange", "projects"},
        IncomingSync{"habits", R"({"table":"habit_definitions"})", "realtimeHabitsDidChange", "habit_definitions"},
        IncomingSync{"habitLogs", R"({"table":"habit_logs"})", "realtimeHabitLogsDidChange", "habit_logs"},
        IncomingSync{"notes", R"({"table":"notes"})", "realtimeNotesDidChange", "notes"},
        IncomingSync{"workSessions", R"({"table":"work_sessions"})", "realtimeWorkSessionsDidChange", "work_sessions"},
        IncomingSync{"otherTable", R"({"table":"calendar_days"})", "realtimeItemsDidChange", "calendar_days"},
        IncomingSync{"caseMatters", R"({"table":"Projects"})", "realtimeItemsDidChange", "Projects"},
        IncomingSync{"phonesTestPing", R"({"table":"_test_ping","source":"mobile"})", "realtimeItemsDidChange",
                     "_test_ping"},
        IncomingSync{"noTable", R"({"source":"mobile"})", "realtimeItemsDidChange", "unknown"},
        IncomingSync{"tableNull", R"({"table":null,"source":null})", "realtimeItemsDidChange", "unknown"},
        IncomingSync{"ownMessage", R"({"table":"items","source":"desktop"})", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// One session message from the phone, the notification it should lead to, and the mirroring state
// it should leave behind.
struct IncomingSession
{
    const char *name;
    const char *payload;
    const char *notification; // empty: nothing is posted
    // Compared as a whole map, so optional values that were not sent must be absent: a start
    // without a lock duration has no lockDurationSeconds key at all.
    QVariantMap userInfo;
    bool mirrored; // after the message, starting from a mirrored "m1"
    // No value means that no session is mirrored. A start without a session id still turns
    // mirroring on, so there the optional holds a string even though no id was sent.
    std::optional<QString> mirroredId;
};

class RealtimeSyncIncomingSession : public RealtimeSyncDevstack, public testing::WithParamInterface<IncomingSession>
{
};

TEST_P(RealtimeSyncIncomingSession, PostsAndMirrorsByAction)
{
    const IncomingSession &incoming = GetParam();
    // Beginning from a mirrored m1 lets one table tell three outcomes apart: the mirror is kept,
    // replaced by another session, or ended.
    startMirroringM1();

    phoneSends(QStringLiteral("work_session"), json(incoming.payload));
    phoneSendsMarker();
    if (QByteArray(incoming.notification).isEmpty()) {
        EXPECT_TRUE(posts.isEmpty());
    } else {
        ASSERT_EQ(posts.size(), 1);
        EXPECT_EQ(posts.first().name, QString::fromLatin1(incoming.notification));
        EXPECT_EQ(posts.first().userInfo, incoming.userInfo);
    }
    EXPECT_EQ(sync->isMirroredWorkSession(), incoming.mirrored);
    EXPECT_EQ(sync->mirroredSessionId(), incoming.mirroredId);
}

// An end stops the mirroring whichever session it names: ending "@other" also clears m1. An end
// from the desktop itself changes nothing, even with the matching id. A null field is treated like
// a missing one. A completed task without a task id or item id is skipped, while a missing name or
// duration is filled in as an empty text or 0. The longest lock accepted is 86400 seconds, which
// is 24 times 3600.
INSTANTIATE_TEST_SUITE_P(
    Actions, RealtimeSyncIncomingSession,
    testing::Values(
        IncomingSession{"lockedStart",
                        R"({"action":"start","sessionId":"@p2","isLocked":true,"lockDurationSeconds":900})",
                        "realtimeWorkSessionStarted",
                        {{"sessionId", p2}, {"isLocked", true}, {"lockDurationSeconds", qint64(900)}},
                        true,
                        p2},
        IncomingSession{"longestLock",
                        R"({"action":"start","sessionId":"@p2","isLocked":true,"lockDurationSeconds":86400})",
                        "realtimeWorkSessionStarted",
                        {{"sessionId", p2}, {"isLocked", true}, {"lockDurationSeconds", qint64(86400)}},
                        true,
                        p2},
        IncomingSession{"nullsAreMissing",
                        R"({"action":"start","sessionId":"@p2","isLocked":null,"lockDurationSeconds":null})",
                        "realtimeWorkSessionStarted",
                        {{"sessionId", p2}, {"isLocked", false}},
                        true,
                        p2},
        IncomingSession{"startWithoutId",
                        R"({"action":"start"})",
                        "realtimeWorkSessionStarted",
                        {{"sessionId", ""}, {"isLocked", false}},
                        true,
                        QString()},
        IncomingSession{"endOfAnotherSession",
                        R"({"action":"end","sessionId":"@other"})",
                        "realtimeWorkSessionEnded",
                        {{"sessionId", other}},
                        false,
                        std::nullopt},
        IncomingSession{
            "taskCompleted",
            R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item","itemName":"Run","durationSeconds":60})",
            "realtimeSessionTaskCompleted",
            {{"sessionId", m1},
             {"taskId", task},
             {"itemId", item},
             {"itemName", "Run"},
             {"durationSeconds", qint64(60)}},
            true,
            m1},
        IncomingSession{
            "taskWithoutDuration",
            R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item"})",
            "realtimeSessionTaskCompleted",
            {{"sessionId", m1}, {"taskId", task}, {"itemId", item}, {"itemName", ""}, {"durationSeconds", qint64(0)}},
            true,
            m1},
        IncomingSession{"taskWithEmptyItemId",
                        R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":""})",
                        "",
                        {},
                        true,
                        m1},
        IncomingSession{
            "taskWithoutTaskId", R"({"action":"task_completed","sessionId":"@m1","itemId":"@item"})", "", {}, true, m1},
        IncomingSession{"unknownAction", R"({"action":"pause","sessionId":"@m1"})", "", {}, true, m1},
        IncomingSession{"ownEnd", R"({"action":"end","sessionId":"@m1","source":"desktop"})", "", {}, true, m1}),
    [](const auto &info) { return std::string(info.param.name); });

// One malformed message and the reason the log should give for refusing it.
struct Rejected
{
    const char *name;
    const char *event;
    // Held as an object, not as text, so that an entry can carry values built in code, such as a
    // name of 1001 characters.
    QJsonObject payload;
    const char *reason; // as logged
};

class RealtimeSyncRejects : public RealtimeSyncDevstack, public testing::WithParamInterface<Rejected>
{
};

// Anyone who knows the topic can send: a malformed message changes nothing and
// leaves the received line and one more that says why.
TEST_P(RealtimeSyncRejects, IgnoresTheMessageWithOneLine)
{
    const Rejected &rejected = GetParam();
    // Starts from a mirrored session and a clock that has moved on a minute, so a message that is
    // wrongly accepted would show in the mirrored id or in lastSyncTime.
    startMirroringM1();
    const std::optional<QDateTime> lastSync = sync->lastSyncTime();
    const qsizetype first = logs.size();

    phoneSends(QString::fromLatin1(rejected.event), rejected.payload);
    // No marker is sent here, because it would add log lines and a new lastSyncTime of its own.
    // The test waits for the two expected lines instead, then drains the event loop so that a
    // third line would be noticed.
    ASSERT_TRUE(waitUntil([&] { return logs.size() >= first + 2; }));
    drainEvents();
    const QStringList lines = linesFrom(first);
    // The log writes the event name "work_session" with a space, and the same wording is expected
    // in both lines.
    const QString kind = QByteArray(rejected.event) == "sync" ? QStringLiteral("sync") : QStringLiteral("work session");
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("📥 [RealtimeSync] Received %1 broadcast: ").arg(kind)));
    EXPECT_EQ(lines[1],
              QStringLiteral("⚠️ [RealtimeSync] Ignoring %1 broadcast: %2")
                  .arg(kind, QString::fromUtf8(rejected.reason)));
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_EQ(sync->lastSyncTime(), lastSync);
    EXPECT_TRUE(sync->isMirroredWorkSession());
    EXPECT_EQ(sync->mirroredSessionId(), m1);
}

// Changes or adds a single field in a start that is otherwise valid, so the refusal can only come
// from that field.
QJsonObject startWith(const char *key, const QJsonValue &value)
{
    QJsonObject payload = json(R"({"action":"start","sessionId":"@p2","isLocked":true})");
    payload.insert(QLatin1String(key), value);
    return payload;
}

// The name is inserted as a JSON value and not written into the text, so line breaks need no
// escaping and a placeholder inside it would stay as it is.
QJsonObject taskNamed(const QString &itemName)
{
    QJsonObject payload =
        json(R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item","durationSeconds":60})");
    payload.insert(QStringLiteral("itemName"), itemName);
    return payload;
}

// Several entries lie one step past a limit: 86401 seconds, 1001 characters, a table name of 64,
// and 2147483648, one more than a signed 32-bit integer holds. The type is checked before the
// range, so 1e300 is "not an integer", whereas -9000000000000000 still fits a double exactly and
// fails on its range. An id in braces is refused, although QUuid itself would read it.
INSTANTIATE_TEST_SUITE_P(
    Messages, RealtimeSyncRejects,
    testing::Values(
        Rejected{"sessionIdNotAUuid", "work_session", startWith("sessionId", QStringLiteral("p2")),
                 R"("sessionId" is not a UUID)"},
        Rejected{"sessionIdWithBraces", "work_session", startWith("sessionId", QStringLiteral("{%1}").arg(p2)),
                 R"("sessionId" is not a UUID)"},
        Rejected{"sessionIdWithAQuery", "work_session", startWith("sessionId", m1 + QStringLiteral("&user_id=neq.x")),
                 R"("sessionId" is not a UUID)"},
        Rejected{"endOfANonId", "work_session", json(R"({"action":"end","sessionId":"../../profiles"})"),
                 R"("sessionId" is not a UUID)"},
        Rejected{"negativeLock", "work_session", startWith("lockDurationSeconds", -1),
                 R"("lockDurationSeconds" is outside 0 to 24 hours)"},
        Rejected{"lockOverADay", "work_session", startWith("lockDurationSeconds", 86401),
                 R"("lockDurationSeconds" is outside 0 to 24 hours)"},
        Rejected{"hugeLock", "work_session", startWith("lockDurationSeconds", 1e300),
                 R"("lockDurationSeconds" is not an integer)"},
        Rejected{"fractionalLock", "work_session", startWith("lockDurationSeconds", 90.5),
                 R"("lockDurationSeconds" is not an integer)"},
        Rejected{"lockAsText", "work_session", startWith("lockDurationSeconds", QStringLiteral("900")),
                 R"("lockDurationSeconds" is not an integer)"},
        Rejected{"lockedAsText", "work_session", startWith("isLocked", QStringLiteral("true")),
                 R"("isLocked" is not a boolean)"},
        Rejected{"lockedAsNumber", "work_session", startWith("isLocked", 1), R"("isLocked" is not a boolean)"},
        Rejected{"actionNotAString", "work_session", startWith("action", 5), R"("action" is not a string)"},
        Rejected{"sourceNotAString", "work_session", startWith("source", QJsonObject{}), R"("source" is not a string)"},
        Rejected{"itemNameTooLong", "work_session", taskNamed(QString(1001, QLatin1Char('x'))),
                 R"("itemName" is longer than 1000 characters)"},
        Rejected{"taskIdNotAString", "work_session",
                 json(R"({"action":"task_completed","sessionId":"@m1","taskId":7,"itemId":"@item"})"),
                 R"("taskId" is not a string)"},
        Rejected{
            "durationAsText", "work_session",
            json(
                R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item","durationSeconds":"60"})"),
            R"("durationSeconds" is not an integer)"},
        Rejected{"taskIdNotAUuid", "work_session",
                 json(R"({"action":"task_completed","sessionId":"@m1","taskId":"t","itemId":"@item"})"),
                 R"("taskId" is not a UUID)"},
        Rejected{"itemIdNotAUuid", "work_session",
                 json(R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"i,j"})"),
                 R"("itemId" is not a UUID)"},
        Rejected{"negativeDuration", "work_session",
                 json(R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item",)"
                      R"("durationSeconds":-9000000000000000})"),
                 R"("durationSeconds" is outside what a session task can last)"},
        Rejected{"durationBeyondTheColumn", "work_session",
                 json(R"({"action":"task_completed","sessionId":"@m1","taskId":"@task","itemId":"@item",)"
                      R"("durationSeconds":2147483648})"),
                 R"("durationSeconds" is outside what a session task can last)"},
        Rejected{"tableNotAString", "sync", json(R"({"table":42})"), R"("table" is not a string)"},
        Rejected{"tableNameTooLong", "sync", QJsonObject{{QStringLiteral("table"), QString(64, QLatin1Char('t'))}},
                 R"("table" is longer than 63 characters)"},
        Rejected{"syncSourceNotAString", "sync", json(R"({"table":"items","source":["mobile"]})"),
                 R"("source" is not a string)"}),
    [](const auto &info) { return std::string(info.param.name); });

// The longest item name passes, counted in characters rather than UTF-16 units.
TEST_F(RealtimeSyncDevstack, AnItemNameOfAThousandCharactersPasses)
{
    startAsAlice();
    QString name;
    // Each of these characters takes two UTF-16 units, so the finished name has a size() of 2000
    // but counts as 1000 characters. A limit measured with size() would refuse it.
    for (int i = 0; i < 1000; ++i)
        name += QStringLiteral("🎯");
    phoneSends(QStringLiteral("work_session"), taskNamed(name));
    phoneSendsMarker();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().userInfo.value(QStringLiteral("itemName")).toString(), name);
}

// Text from a message can neither split a log line nor forge one, and a long
// message is logged cut short; the notification still carries the text as sent.
TEST_F(RealtimeSyncDevstack, ReceivedTextIsLoggedEscapedAndBounded)
{
    startAsAlice();
    // Worded like a genuine line of the service. Placed after a line break in the messages below,
    // it would stand as a line of its own if the break were logged as it is.
    const QString forged = QStringLiteral("✅ [RealtimeSync] Started listening for user mallory");
    const qsizetype first = logs.size();
    phoneSends(QStringLiteral("sync"),
               QJsonObject{{QStringLiteral("table"), QStringLiteral("items\n") + forged},
                           {QStringLiteral("source"), QStringLiteral("mobile\u2028x")}});
    phoneSends(QStringLiteral("work_session"), taskNamed(QStringLiteral("Run\r\n") + forged));
    // The JSON parser turns the escape into the real character U+202E, which reverses the
    // direction of displayed text, so the service receives the character and not its spelling.
    phoneSends(QStringLiteral("work_session"), json(R"({"action":"pause\u202e","sessionId":"@m1"})"));
    // This table name is far over the limit, so the message is refused, but its received line is
    // still logged and has to be cut short.
    phoneSends(QStringLiteral("sync"), QJsonObject{{QStringLiteral("table"), QString(5000, QLatin1Char('y'))}});
    phoneSendsMarker();

    const QStringList lines = linesFrom(first);
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))
                     || line.contains(QChar(0x2028)) || line.contains(QChar(0x202E)))
            << line.toStdString();
        EXPECT_LT(line.size(), 1200) << line.toStdString();
    }
    // contains looks for a whole line equal to the forged text. The same words inside a longer
    // line are expected, as the next checks show.
    EXPECT_FALSE(lines.contains(forged));
    for (const QString &line :
         {QStringLiteral("📡 [RealtimeSync] Extracted table: items\\n%1, source: mobile\\u{2028}x").arg(forged),
          QStringLiteral("🖥️ [RealtimeSync] Processing broadcast for table: items\\n") + forged,
          QStringLiteral("🖥️ [RealtimeSync] Mobile completed task: Run\\r\\n%1 in session %2").arg(forged, m1),
          QStringLiteral("⚠️ [RealtimeSync] Unknown work session action: pause\\u{202e}")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("📥 [RealtimeSync] Received sync broadcast: "))
            && line.endsWith(QStringLiteral("more characters)"));
    }));
    ASSERT_GE(posts.size(), 2);
    // The escaping applies to the log alone: the notification has the real line break. With that
    // break and the added text the name is no known table, so the post comes as an items change.
    EXPECT_EQ(posts.first().userInfo.value(QStringLiteral("table")).toString(), QStringLiteral("items\n") + forged);
}

TEST_F(RealtimeSyncDevstack, UnknownActionsAndOwnMessagesAreLoggedNotActedOn)
{
    startAsAlice();
    const QDateTime start = clock.now();
    // The source decides before the action is looked at: the message is reported as the desktop's
    // own, not as an unknown action.
    phoneSends(QStringLiteral("work_session"), json(R"({"action":"desktop","sessionId":"@other","source":"desktop"})"));
    phoneSendsMarker();
    EXPECT_TRUE(logged(QStringLiteral("📡 [RealtimeSync] Ignoring own session broadcast")));
    // Moves the clock so that the two halves can be told apart: what is handled from here on is
    // stamped start plus five seconds.
    clock.advance(5s);
    phoneSends(QStringLiteral("work_session"), json(R"({"action":"pause","sessionId":"@other"})"));
    phoneSendsMarker();
    EXPECT_TRUE(
        logged(QStringLiteral("📡 [RealtimeSync] Extracted action: pause, sessionId: %1, isLocked: false").arg(other)));
    EXPECT_TRUE(logged(QStringLiteral("⚠️ [RealtimeSync] Unknown work session action: pause")));
    EXPECT_EQ(sync->lastSyncTime(), start.addSecs(5));
}

TEST_F(RealtimeSyncDevstack, InsightsChannelHearsOnlyTheUsersRow)
{
    startAsAlice();
    // Another user's row changes first. If the channel let it through, it would be posted before
    // alice's change and the count below would be two.
    devstack.sql(
        QStringLiteral("update public.user_flow_flags set cached_insights = '[1]'::jsonb where user_id = ?::uuid"),
        {bob.id});
    devstack.sql(QStringLiteral("update public.user_flow_flags set cached_insights = null where user_id = ?::uuid"),
                 {alice.id});
    // The insights change comes over its own channel, where the marker gives no guarantee of
    // order, so it is awaited directly. The marker afterwards gives a second, unwanted post the
    // time to appear.
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    phoneSendsMarker();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().name, RealtimeSyncService::realtimeInsightsDidChange);
    // Unlike a table change, this notification carries only the time. Setting the column to null
    // counts as an update as well.
    EXPECT_EQ(posts.first().userInfo, (QVariantMap{{QStringLiteral("timestamp"), clock.now()}}));
    EXPECT_TRUE(logged(QStringLiteral("📡 [RealtimeSync] cached_insights was updated")));
}

// What the phone sent while the desktop was away is lost: the desktop reloads
// every table once it is back.
TEST_F(RealtimeSyncDevstack, RejoinsAfterTheConnectionDropsAndReloadsWhatItMayHaveMissed)
{
    startAsAlice();
    EXPECT_TRUE(posts.isEmpty()) << "the first join follows a full load";
    dropAndReconnect();
    expectEveryTableAnnounced();
    // Announcing the tables after a rejoin is the service's own doing and must not count as news
    // from the phone.
    EXPECT_EQ(sync->lastSyncTime(), std::nullopt) << "nothing was heard from the phone";

    phoneSends(QStringLiteral("sync"), json(R"({"table":"notes"})"));
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    EXPECT_EQ(posts.first().name, RealtimeSyncService::realtimeNotesDidChange);
    EXPECT_TRUE(sync->isListening());
}

TEST_F(RealtimeSyncDevstack, EnsureConnectedRestartsOnlyAChannelThatIsNotSubscribed)
{
    startAsAlice();
    qsizetype first = logs.size();
    ASSERT_TRUE(awaitTaskFor(sync->ensureConnected()));
    // On a subscribed channel the check logs its one line and stops there: no stop and no new
    // join.
    EXPECT_EQ(linesFrom(first), QStringList{QStringLiteral("📡 [RealtimeSync] Channel status check: subscribed")});

    // Sets up a mirrored session so that the end of the test can show that the restart cleared it.
    phoneSends(QStringLiteral("work_session"), json(R"({"action":"start","sessionId":"@m1"})"));
    phoneSendsMarker();
    devstack.dropRealtimeConnections();
    ASSERT_TRUE(waitUntil([&] { return sync->channel()->status() != Status::subscribed; }));
    // The status after a drop can be one of several, so it is read here and expected in the log
    // lines. Nothing runs the event loop between this line and the call, so both see the same
    // value.
    const QString status = RealtimeChannel::statusName(sync->channel()->status());
    first = logs.size();
    // The clock is not moved here, so this restart has to finish without a timed pause, unlike
    // forceReconnect.
    ASSERT_TRUE(awaitTaskFor(sync->ensureConnected()));
    const QStringList lines = linesFrom(first);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("📡 [RealtimeSync] Channel status check: ") + status);
    EXPECT_EQ(
        lines[1],
        QStringLiteral("📡 [RealtimeSync] Channel not subscribed (status: %1) - forcing reconnect...").arg(status));
    EXPECT_EQ(lines[2], QStringLiteral("📡 [RealtimeSync] stopListening called (isListening=true)"));
    EXPECT_TRUE(sync->isListening());
    EXPECT_EQ(sync->channel()->status(), Status::subscribed);
    EXPECT_FALSE(sync->isMirroredWorkSession());
}

TEST_F(RealtimeSyncDevstack, ForceReconnectStopsPausesAndStartsAgain)
{
    startAsAlice();
    // Kept only for comparing addresses. The reconnect replaces the channel, so this pointer must
    // not be used to reach it afterwards.
    RealtimeChannel *before = sync->channel();
    forceReconnect();
    EXPECT_TRUE(sync->isListening());
    EXPECT_NE(sync->channel(), before);
    EXPECT_EQ(sync->channel()->status(), Status::subscribed);
    // Joining again after a forced stop counts as a rejoin, with the same announcement as after a
    // dropped connection.
    expectEveryTableAnnounced();

    phoneSends(QStringLiteral("sync"), json(R"({"table":"projects"})"));
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    EXPECT_EQ(posts.first().name, RealtimeSyncService::realtimeProjectsDidChange);
}

TEST_F(RealtimeSyncDevstack, ARefreshedTokenReachesTheChannels)
{
    startAsAlice();
    const QString oldToken = service->realtime()->accessToken();
    // Another lifetime, so the new token differs even within the same second.
    devstack.setAccessTokenLifetime(7200);
    // The service takes the pushed token and keeps both channels.
    const auto refreshed = awaitTask(service->auth()->refreshSession());
    // Stops the test if the refresh failed, because the lines below read its value.
    ASSERT_TRUE(refreshed);
    EXPECT_NE(refreshed.value().accessToken, oldToken);
    EXPECT_EQ(service->realtime()->accessToken(), refreshed.value().accessToken);
    // A message arriving after the refresh shows that the channel still works with the new token,
    // and not only that its status says so.
    phoneSends(QStringLiteral("sync"), json(R"({"table":"notes"})"));
    ASSERT_TRUE(waitUntil([&] { return !posts.isEmpty(); }));
    EXPECT_EQ(sync->channel()->status(), Status::subscribed);
    EXPECT_EQ(sync->insightsChannel()->status(), Status::subscribed);
}

TEST_F(RealtimeSyncDevstack, SignOutStopsSyncFirst)
{
    startAsAlice();
    phoneSends(QStringLiteral("work_session"), json(R"({"action":"start","sessionId":"@m1"})"));
    phoneSendsMarker();
    const qsizetype first = logs.size();
    expectOk(awaitTask(service->signOut()));
    const QStringList lines = linesFrom(first);
    ASSERT_FALSE(lines.isEmpty());
    // The stop has to be the first line that signing out produces, so the sync channels are
    // already closing before the sign-out logs anything else.
    EXPECT_EQ(lines.first(), QStringLiteral("📡 [RealtimeSync] stopListening called (isListening=true)"));
    EXPECT_FALSE(sync->isListening());
    EXPECT_EQ(sync->channel(), nullptr);
    EXPECT_FALSE(sync->isMirroredWorkSession());
    EXPECT_EQ(service->realtime()->connectionState(), RealtimeClient::ConnectionState::disconnected);

    // Reconnecting after a sign-out still goes through the stop and the pause, even with nothing
    // open, and the start that follows finds no user and gives up.
    forceReconnect();
    EXPECT_EQ(logs.last(), QStringLiteral("📡 [RealtimeSync] No user ID - skipping realtime setup"));
    EXPECT_FALSE(sync->isListening());
}

// Checks decoding alone, without a fixture or a connection. Normally the fields lie in the object
// under "payload"; when that value is a text or a number, they are read from the message itself.
TEST(RealtimeSyncMessage, ReadsTheTopLevelWhenThePayloadIsNoObject)
{
    const auto sync =
        SyncBroadcastMessage::fromMessage(json(R"({"payload":"text","table":"notes","source":"mobile"})"));
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync.value(), (SyncBroadcastMessage{QStringLiteral("mobile"), QStringLiteral("notes")}));
    // The session id is left out and the message still decodes, so its absence is not an error at
    // this stage. A null source is read as no source at all.
    const auto decoded = WorkSessionBroadcastMessage::fromMessage(json(
        R"({"payload":7,"action":"task_completed","taskId":"@task","itemId":"@item","durationSeconds":3,"source":null})"));
    ASSERT_TRUE(decoded);
    const WorkSessionBroadcastMessage &session = decoded.value();
    EXPECT_EQ(session.source, std::nullopt);
    EXPECT_EQ(session.action, QStringLiteral("task_completed"));
    // The task details are optional and are filled in for a completed task; they are checked
    // before being dereferenced.
    ASSERT_TRUE(session.task);
    EXPECT_EQ(session.task->durationSeconds, 3);
}

} // namespace
