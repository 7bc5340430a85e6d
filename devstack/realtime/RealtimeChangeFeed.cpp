#include "devstack/realtime/RealtimeChangeFeed.h"

#include "devstack/core/DevContext.h"
#include "base/Log.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace wenu::devstack {

namespace {
const QString notifyChannel = QStringLiteral("realtime_changes");
}

RealtimeChangeFeed::RealtimeChangeFeed(const DevSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_connectionName(QStringLiteral("realtime-feed-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

RealtimeChangeFeed::~RealtimeChangeFeed()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase::database(m_connectionName, false).close();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

bool RealtimeChangeFeed::start(QString *error)
{
    if (m_listening)
        return true;
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
    db.setHostName(m_settings.pgHost);
    db.setPort(m_settings.pgPort);
    db.setDatabaseName(m_settings.pgDatabase);
    db.setUserName(m_settings.pgUser);
    if (!db.isOpen() && !db.open()) {
        *error = db.lastError().text();
        return false;
    }

    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("select n.nspname || '.' || c.relname from pg_trigger t "
                                    "join pg_class c on c.oid = t.tgrelid "
                                    "join pg_namespace n on n.oid = c.relnamespace "
                                    "where t.tgname = 'realtime_notify_change'"))) {
        *error = tables.lastError().text();
        return false;
    }
    m_watchedTables.clear();
    while (tables.next())
        m_watchedTables << tables.value(0).toString();

    QSqlDriver *driver = db.driver();
    connect(driver, &QSqlDriver::notification, this, &RealtimeChangeFeed::onNotification, Qt::UniqueConnection);
    if (!driver->subscribeToNotification(notifyChannel)) {
        *error = driver->lastError().text();
        return false;
    }
    m_listening = true;
    return true;
}

void RealtimeChangeFeed::onNotification(const QString &name, QSqlDriver::NotificationSource, const QVariant &payload)
{
    if (name != notifyChannel)
        return;
    QJsonObject object = QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    const QJsonValue pendingId = object.value(QLatin1String("pending_change"));
    if (!pendingId.isUndefined()) {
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
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.prepare(QStringLiteral("delete from realtime.pending_changes where id = ? returning change::text"));
    query.addBindValue(id);
    if (!query.exec() || !query.next()) {
        logLine(QStringLiteral("❌"), QStringLiteral("Realtime"),
                QStringLiteral("Pending change %1 could not be read: %2").arg(id).arg(query.lastError().text()));
        return std::nullopt;
    }
    return QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
}

} // namespace wenu::devstack
