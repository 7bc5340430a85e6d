/*
 * Keeps one user's realtime connection: it starts, checks, renews and stops the sync and insights
 * channels, and holds the listening and mirrored state that the sending and receiving halves use.
 * A start looks up the user, stops what was running, then joins the sync channel and after it the
 * insights channel. Each of these steps can suspend, so others may run in between: m_generation is
 * raised by each setup and stop, and a setup that wakes to a different number gives up. A QPointer
 * to the service is tested after waits, before members are used again.
 */
#include "backend/service/RealtimeSyncService.h"
#include "backend/api/RealtimeNotifications.h"

#include "backend/realtime/RealtimeChannel.h"
#include "backend/realtime/RealtimeClient.h"
#include "backend/service/SupabaseService.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"

#include <chrono>

namespace wenu {

namespace {

const QString tag = QStringLiteral("RealtimeSync");
const QString radio = QStringLiteral("📡");

} // namespace

// These are references to the names in RealtimeNotifications, not copies, so a receiver may
// register under either spelling and get the same notification.
const QString &RealtimeSyncService::realtimeItemsDidChange = RealtimeNotifications::itemsDidChange;
const QString &RealtimeSyncService::realtimeProjectsDidChange = RealtimeNotifications::projectsDidChange;
const QString &RealtimeSyncService::realtimeHabitsDidChange = RealtimeNotifications::habitsDidChange;
const QString &RealtimeSyncService::realtimeHabitLogsDidChange = RealtimeNotifications::habitLogsDidChange;
const QString &RealtimeSyncService::realtimeNotesDidChange = RealtimeNotifications::notesDidChange;
const QString &RealtimeSyncService::realtimeWorkSessionsDidChange = RealtimeNotifications::workSessionsDidChange;
const QString &RealtimeSyncService::realtimeWorkSessionStarted = RealtimeNotifications::workSessionStarted;
const QString &RealtimeSyncService::realtimeWorkSessionEnded = RealtimeNotifications::workSessionEnded;
const QString &RealtimeSyncService::realtimeSessionTaskCompleted = RealtimeNotifications::sessionTaskCompleted;
const QString &RealtimeSyncService::realtimeInsightsDidChange = RealtimeNotifications::insightsDidChange;

RealtimeSyncService::RealtimeSyncService(SupabaseService &service, NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_center(center)
{
    // Both callbacks capture this, which ties SupabaseService to the lifetime of this object; the
    // destructor takes them back. The service passed in must outlive this one.
    m_service.setRealtimeStopper([this] { return stopListening(); });
    m_service.setChangeBroadcaster([this](QString table) { return broadcastChange(std::move(table)); });
}

RealtimeSyncService::~RealtimeSyncService()
{
    m_service.setRealtimeStopper({});
    m_service.setChangeBroadcaster({});
}

RealtimeSyncService &RealtimeSyncService::shared()
{
    // Created on first use and never deleted, so the destructor does not run at exit, when the
    // objects it refers to might already be gone.
    static RealtimeSyncService *const instance =
        new RealtimeSyncService(SupabaseService::shared(), NotificationCenter::defaultCenter());
    return *instance;
}

QCoro::Task<> RealtimeSyncService::startListening()
{
    const QPointer<RealtimeSyncService> self(this);
    const std::optional<QString> userId = co_await m_service.getCurrentUserId();
    if (!self)
        co_return;
    if (!userId) {
        logLine(radio, tag, QStringLiteral("No user ID - skipping realtime setup"));
        co_return;
    }
    // Fetched for the log line alone: the channel is set up whatever the answer is.
    const std::optional<QString> connectedApps = co_await m_service.fetchConnectedApps();
    if (!self)
        co_return;
    logLine(radio, tag,
            QStringLiteral("connected_apps='%1' - setting up channel anyway for future sync")
                .arg(escapedForLog(connectedApps.value_or(QStringLiteral("unknown")))));

    // One spelling for the comparison below and for both channel names, so an id that comes in
    // capitals is not taken for another user.
    const QString id = userId->toLower();
    // Returns only when a setup has finished for this user. A start that comes while an earlier
    // one is still joining stops that one and begins again.
    if (m_isListening && m_currentUserId == id) {
        logLine(radio, tag, QStringLiteral("Already listening for user ") + *userId);
        co_return;
    }
    co_await stopListening();
    if (!self)
        co_return;
    // Set after the stop, which resets it, and before the setup, because the rejoin watch ignores
    // status changes while there is no user.
    m_currentUserId = id;
    co_await setupSyncChannel(id);
}

QCoro::Task<> RealtimeSyncService::setupSyncChannel(QString userId)
{
    // A setup that started earlier and is still waiting stops here.
    const quint64 generation = ++m_generation;
    const QPointer<RealtimeSyncService> self(this);
    // The old connections go before new ones are stored in the same handles; otherwise they could
    // no longer be disconnected.
    stopListeners();

    const QString name = QStringLiteral("sync:") + userId;
    // The service confirms each broadcast, so a send reports whether it arrived,
    // not only that it left this machine.
    RealtimeChannelConfig config;
    config.broadcastAck = true;
    m_channel = m_service.realtime()->channel(name, config);
    logLine(radio, tag, QStringLiteral("Setting up broadcast listeners on channel '%1'...").arg(name));
    // Connected before subscribing, so a broadcast or status change that comes right with the join
    // is not missed.
    listenForSyncBroadcasts();
    listenForWorkSessionBroadcasts();
    watchForRejoins();

    logLine(radio, tag, QStringLiteral("Subscribing to channel '%1'...").arg(name));
    const RealtimeChannel::Status status = co_await m_channel->subscribe();
    // self is tested first, as m_generation may be read only while the object exists. If this
    // setup is number 5 and a stop makes it 6, it leaves here without touching the state.
    if (!self || generation != m_generation)
        co_return;
    // The status is logged and does not end the setup; ensureConnected looks at it later and
    // reconnects if the channel is not subscribed. m_channel may have been emptied during the
    // wait, hence the fallback.
    logLine(radio, tag,
            QStringLiteral("Channel status after subscribe: ")
                + RealtimeChannel::statusName(m_channel ? m_channel->status() : status));

    if (!co_await setupInsightsListener(userId, generation) || !self)
        co_return;
    // Reached once both subscribe calls have returned. Until then canSend is false and broadcasts
    // are refused.
    setListening(true);
    logLine(QStringLiteral("✅"), tag,
            QStringLiteral("Started listening for user %1... on channel '%2'").arg(userId.left(8), name));
}

// Works under the caller's generation instead of raising its own, so a single stop ends the whole
// setup. False means that the setup was overtaken or the service is gone, not that the
// subscription failed.
QCoro::Task<bool> RealtimeSyncService::setupInsightsListener(QString userId, quint64 generation)
{
    const QPointer<RealtimeSyncService> self(this);
    const QString name = QStringLiteral("insights:") + userId;
    RealtimeChannelConfig config;
    // The filter has the server send updates of this user's row alone; for an id "ab" it reads
    // user_id=eq.ab.
    config.postgresChanges.append(PostgresChangeFilter{QStringLiteral("UPDATE"), QStringLiteral("public"),
                                                       QStringLiteral("user_flow_flags"),
                                                       QStringLiteral("user_id=eq.") + userId});
    m_insightsChannel = m_service.realtime()->channel(name, config);
    logLine(radio, tag, QStringLiteral("Setting up insights listener on channel '%1'...").arg(name));
    listenForInsightsUpdates();

    co_await m_insightsChannel->subscribe();
    if (!self || generation != m_generation)
        co_return false;
    logLine(QStringLiteral("✅"), tag, QStringLiteral("Insights listener active for user %1...").arg(userId.left(8)));
    co_return true;
}

QCoro::Task<> RealtimeSyncService::stopListening()
{
    logLine(radio, tag, QStringLiteral("stopListening called (isListening=%1)").arg(boolText(m_isListening)));
    const quint64 generation = ++m_generation;
    const QPointer<RealtimeSyncService> self(this);
    // Listeners go first, so messages that still arrive while the channels are being left are not
    // acted on.
    stopListeners();

    // Cleared before leaving, so nothing sends on a channel on its way out.
    RealtimeClient *client = m_service.realtime();
    if (const QPointer<RealtimeChannel> channel = std::exchange(m_channel, nullptr))
        co_await client->removeChannel(channel);
    if (!self)
        co_return;
    if (const QPointer<RealtimeChannel> channel = std::exchange(m_insightsChannel, nullptr))
        co_await client->removeChannel(channel);
    if (!self)
        co_return;

    // A start that began while this one waited owns the state now.
    if (generation == m_generation) {
        // Mirrored mode ends together with listening, since the message that would end it can no
        // longer arrive. With no newer start or stop the numbers match; if this stop is 7 and a
        // setup has made it 8, the state is left to that setup.
        setListening(false);
        m_currentUserId.reset();
        setMirrored(false, std::nullopt);
    }
    logLine(QStringLiteral("🔌"), tag, QStringLiteral("Stopped listening"));
}

// Repairs just what is broken: starts when not listening or when the channel is gone, reconnects
// when it is not subscribed, and otherwise leaves a working connection alone.
QCoro::Task<> RealtimeSyncService::ensureConnected()
{
    const QPointer<RealtimeSyncService> self(this);
    if (!m_isListening) {
        logLine(radio, tag, QStringLiteral("Not listening - starting connection..."));
        co_await startListening();
        co_return;
    }
    if (!m_channel) {
        logLine(radio, tag, QStringLiteral("Channel is nil - starting fresh connection..."));
        // Without this startListening would find the same user already listening and return
        // without making a channel.
        setListening(false);
        co_await startListening();
        co_return;
    }
    const QString status = RealtimeChannel::statusName(m_channel->status());
    logLine(radio, tag, QStringLiteral("Channel status check: ") + status);
    if (m_channel->status() == RealtimeChannel::Status::subscribed)
        co_return;
    logLine(radio, tag, QStringLiteral("Channel not subscribed (status: %1) - forcing reconnect...").arg(status));
    co_await stopListening();
    if (self)
        co_await startListening();
}

// Reconnects whatever the present status is. The stop clears the user and the listening flag, so
// the start cannot take its early return for a user already listening.
QCoro::Task<> RealtimeSyncService::forceReconnect()
{
    const QPointer<RealtimeSyncService> self(this);
    logLine(radio, tag, QStringLiteral("🔄 FORCE RECONNECT requested"));
    co_await stopListening();
    if (!self)
        co_return;
    co_await sleepFor(std::chrono::milliseconds(100));
    if (self)
        co_await startListening();
}

// Signals real changes only, and after the member is set, so a slot that reads it gets the new
// value.
void RealtimeSyncService::setListening(bool listening)
{
    if (m_isListening == listening)
        return;
    m_isListening = listening;
    Q_EMIT isListeningChanged(listening);
}

// The flag and the id are compared together: a start for a different session while already
// mirrored still signals. Both are stored before the one signal, so a slot never sees a new flag
// with an old id.
void RealtimeSyncService::setMirrored(bool mirrored, std::optional<QString> sessionId)
{
    if (m_isMirroredWorkSession == mirrored && m_mirroredSessionId == sessionId)
        return;
    m_isMirroredWorkSession = mirrored;
    m_mirroredSessionId = std::move(sessionId);
    Q_EMIT mirroredWorkSessionChanged();
}

// Signals on each call, without comparing, as each accepted message counts as a new sync.
void RealtimeSyncService::touchLastSyncTime()
{
    m_lastSyncTime = Clock::current().now();
    Q_EMIT lastSyncTimeChanged();
}

} // namespace wenu
