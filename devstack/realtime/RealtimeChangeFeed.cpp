/*
 * Turns Postgres notifications into changed() signals. start() runs listen() once and arms a
 * one-second timer; from then on keepListening() compares the generation recorded by listen() with
 * the connection's present one and listens again after a reconnect. A notification holds either
 * the change itself or the id of a stored row, which takePendingChange() fetches and deletes
 * before the change is parsed. A change that cannot be read or parsed is logged and dropped, and
 * the feed goes on.
 */
#include "devstack/realtime/RealtimeChangeFeed.h"

#include "base/Log.h"
#include "devstack/core/DevContext.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace wenu::devstack {

using namespace wenu;

namespace {
const QString notifyChannel = QStringLiteral("realtime_changes");
}

RealtimeChangeFeed::RealtimeChangeFeed(DatabaseConnections &connections, QObject *parent)
    : QObject(parent)
    , m_connections(connections)
{ }

RealtimeChangeFeed::~RealtimeChangeFeed()
{
    // The timer's callback captures this, so it must not outlive the feed. The pointer is null
    // when start() never succeeded.
    if (m_keeper)
        m_keeper->cancel();
}

bool RealtimeChangeFeed::start(QString *error)
{
    if (m_listening)
        return true;
    if (!listen(error))
        return false;
    // Set only after listen() succeeds, so a failed start() can simply be called again. It stays
    // true through a later outage, which m_lost tracks instead.
    m_listening = true;
    m_keeper = Clock::current().repeating(std::chrono::seconds(1), this, [this] { keepListening(); });
    return true;
}

bool RealtimeChangeFeed::listen(QString *error)
{
    const auto connection = m_connections.connection(DatabaseConnections::Purpose::feed);
    if (!connection) {
        *error = QStringLiteral("the database cannot be reached");
        return false;
    }
    QSqlDatabase db = *connection;
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("select n.nspname || '.' || c.relname from pg_trigger t "
                                    "join pg_class c on c.oid = t.tgrelid "
                                    "join pg_namespace n on n.oid = c.relnamespace "
                                    "where t.tgname = 'realtime_notify_change'"))) {
        *error = tables.lastError().text();
        return false;
    }
    // Rebuilt on each listen(), so a table that gains the trigger while the connection holds is
    // not in the list until the next one.
    m_watchedTables.clear();
    while (tables.next())
        m_watchedTables << tables.value(0).toString();
    QSqlDriver *driver = db.driver();
    // listen() can run more than once on the same driver; without UniqueConnection each
    // notification would then be handled twice.
    connect(driver, &QSqlDriver::notification, this, &RealtimeChangeFeed::onNotification, Qt::UniqueConnection);
    // The driver may still list the subscription of the connection it had
    // before; the new one must LISTEN itself.
    if (driver->subscribedToNotifications().contains(notifyChannel))
        driver->unsubscribeFromNotification(notifyChannel);
    if (!driver->subscribeToNotification(notifyChannel)) {
        *error = driver->lastError().text();
        return false;
    }
    // Recorded last: if 3 is stored and the connection reopens as 4, a failed listen() leaves 3 in
    // place and the next tick tries again.
    m_generation = m_connections.generation(DatabaseConnections::Purpose::feed);
    return true;
}

void RealtimeChangeFeed::keepListening()
{
    // connection() reopens a lost connection; a new one must LISTEN again.
    const auto connection = m_connections.connection(DatabaseConnections::Purpose::feed);
    const bool reopened = connection && m_connections.generation(DatabaseConnections::Purpose::feed) != m_generation;
    if (connection && !reopened && !m_lost)
        return;
    if (!connection) {
        // m_lost is still false on the first failed tick only, so an outage is logged once and not
        // every second.
        if (!m_lost)
            logLine(QStringLiteral("⚠️"), QStringLiteral("Realtime"),
                    QStringLiteral("Lost the database; changes resume when it is back"));
        m_lost = true;
        return;
    }
    QString error;
    if (!listen(&error)) {
        m_lost = true;
        return;
    }
    m_lost = false;
    logLine(QStringLiteral("✅"), QStringLiteral("Realtime"), QStringLiteral("Listening for database changes again"));
}

void RealtimeChangeFeed::onNotification(const QString &name, QSqlDriver::NotificationSource, const QVariant &payload)
{
    if (name != notifyChannel)
        return;
    QJsonObject object = QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    const QJsonValue pendingId = object.value(QLatin1String("pending_change"));
    if (!pendingId.isUndefined()) {
        // JSON numbers pass through a double here, which is exact for ids up to 2^53.
        const std::optional<QJsonObject> pending = takePendingChange(qint64(pendingId.toDouble()));
        if (!pending)
            return;
        object = *pending;
    }
    if (const std::optional<RealtimeChange> change = RealtimeChange::fromJson(object))
        Q_EMIT changed(*change);
    else
        logLine(QStringLiteral("⚠️"), QStringLiteral("Realtime"), QStringLiteral("Unreadable change notification"));
}

std::optional<QJsonObject> RealtimeChangeFeed::takePendingChange(qint64 id)
{
    QSqlQuery query(m_connections.current(DatabaseConnections::Purpose::feed));
    // Reading and deleting in one statement means a stored change is consumed once and leaves no
    // row behind.
    query.prepare(QStringLiteral("delete from realtime.pending_changes where id = ? returning change::text"));
    query.addBindValue(id);
    // A missing row is treated like a failed query: the caller gets nullopt and emits nothing.
    if (!query.exec() || !query.next()) {
        logLine(QStringLiteral("❌"), QStringLiteral("Realtime"),
                QStringLiteral("Pending change %1 could not be read: %2").arg(id).arg(query.lastError().text()));
        return std::nullopt;
    }
    return QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
}

} // namespace wenu::devstack
