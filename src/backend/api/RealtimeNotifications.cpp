#include "backend/api/RealtimeNotifications.h"

#include "base/NotificationCenter.h"

namespace wenu {

const QString RealtimeNotifications::itemsDidChange = QStringLiteral("realtimeItemsDidChange");
const QString RealtimeNotifications::projectsDidChange = QStringLiteral("realtimeProjectsDidChange");
const QString RealtimeNotifications::habitsDidChange = QStringLiteral("realtimeHabitsDidChange");
const QString RealtimeNotifications::habitLogsDidChange = QStringLiteral("realtimeHabitLogsDidChange");
const QString RealtimeNotifications::notesDidChange = QStringLiteral("realtimeNotesDidChange");
const QString RealtimeNotifications::workSessionsDidChange = QStringLiteral("realtimeWorkSessionsDidChange");
const QString RealtimeNotifications::workSessionStarted = QStringLiteral("realtimeWorkSessionStarted");
const QString RealtimeNotifications::workSessionEnded = QStringLiteral("realtimeWorkSessionEnded");
const QString RealtimeNotifications::sessionTaskCompleted = QStringLiteral("realtimeSessionTaskCompleted");
const QString RealtimeNotifications::insightsDidChange = QStringLiteral("realtimeInsightsDidChange");

RealtimeNotifications::RealtimeNotifications(NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_center(center)
{
    using Notification = NotificationCenter::Notification;
    const QList<std::pair<QString, SyncedTable>> tables{
        {itemsDidChange, SyncedTable::items},   {projectsDidChange, SyncedTable::projects},
        {habitsDidChange, SyncedTable::habits}, {habitLogsDidChange, SyncedTable::habitLogs},
        {notesDidChange, SyncedTable::notes},   {workSessionsDidChange, SyncedTable::workSessions},
    };
    for (const auto &[name, table] : tables) {
        m_observers << m_center.addObserver(name, this,
                                            [this, table](const Notification &) { Q_EMIT tableChanged(table); });
    }
    m_observers << m_center.addObserver(workSessionStarted, this, [this](const Notification &n) {
        RemoteSessionStart start;
        start.sessionId = n.userInfo.value(QStringLiteral("sessionId")).toString();
        start.isLocked = n.userInfo.value(QStringLiteral("isLocked")).toBool();
        const QVariant lock = n.userInfo.value(QStringLiteral("lockDurationSeconds"));
        if (lock.isValid())
            start.lockDurationSeconds = lock.toLongLong();
        Q_EMIT remoteSessionStarted(start);
    });
    m_observers << m_center.addObserver(workSessionEnded, this, [this](const Notification &n) {
        Q_EMIT remoteSessionEnded(n.userInfo.value(QStringLiteral("sessionId")).toString());
    });
    m_observers << m_center.addObserver(sessionTaskCompleted, this, [this](const Notification &n) {
        const auto text = [&n](const char *key) { return n.userInfo.value(QString::fromLatin1(key)).toString(); };
        Q_EMIT remoteTaskCompleted(
            RemoteTaskCompletion{text("sessionId"), text("taskId"), text("itemId"), text("itemName"),
                                 n.userInfo.value(QStringLiteral("durationSeconds")).toLongLong()});
    });
    m_observers << m_center.addObserver(insightsDidChange, this,
                                        [this](const Notification &) { Q_EMIT insightsChanged(); });
}

RealtimeNotifications::~RealtimeNotifications()
{
    for (const quint64 token : std::as_const(m_observers))
        m_center.removeObserver(token);
}

} // namespace wenu
