#include "backend/api/RealtimeNotifications.h"

#include "base/NotificationCenter.h"

namespace wenu {

namespace {

// A text that a notification must carry: present, of text type and not empty.
std::optional<QString> requiredText(const QVariantMap &info, const char *key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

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
    // A notification whose required key is missing or of another type is dropped, without a log line.
    m_observers << m_center.addObserver(workSessionStarted, this, [this](const Notification &n) {
        const std::optional<QString> sessionId = requiredText(n.userInfo, "sessionId");
        if (!sessionId)
            return;
        RemoteSessionStart start;
        start.sessionId = *sessionId;
        const QVariant locked = n.userInfo.value(QStringLiteral("isLocked"));
        start.isLocked = locked.typeId() == QMetaType::Bool && locked.toBool();
        const QVariant lock = n.userInfo.value(QStringLiteral("lockDurationSeconds"));
        if (lock.isValid())
            start.lockDurationSeconds = lock.toLongLong();
        Q_EMIT remoteSessionStarted(start);
    });
    m_observers << m_center.addObserver(workSessionEnded, this, [this](const Notification &n) {
        if (const std::optional<QString> sessionId = requiredText(n.userInfo, "sessionId"))
            Q_EMIT remoteSessionEnded(*sessionId);
    });
    m_observers << m_center.addObserver(sessionTaskCompleted, this, [this](const Notification &n) {
        const auto sessionId = requiredText(n.userInfo, "sessionId");
        const auto taskId = requiredText(n.userInfo, "taskId");
        const auto itemId = requiredText(n.userInfo, "itemId");
        const QVariant itemName = n.userInfo.value(QStringLiteral("itemName"));
        const QVariant duration = n.userInfo.value(QStringLiteral("durationSeconds"));
        const bool wholeNumber = duration.typeId() == QMetaType::LongLong || duration.typeId() == QMetaType::Int;
        if (!sessionId || !taskId || !itemId || itemName.typeId() != QMetaType::QString || !wholeNumber)
            return;
        Q_EMIT remoteTaskCompleted(
            RemoteTaskCompletion{*sessionId, *taskId, *itemId, itemName.toString(), duration.toLongLong()});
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
