/*
 * Translates between untyped notifications and typed signals, in both directions. The userInfo
 * functions pack a session event into a map, and the handlers registered in the constructor unpack
 * such a map and emit the matching signal. Both sides share the key constants below, so a key or
 * value type changed on one side must change on the other. The plain change notifications carry
 * nothing that is read: their name alone selects the signal.
 */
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

namespace {

const QString sessionIdKey = QStringLiteral("sessionId");
const QString isLockedKey = QStringLiteral("isLocked");
const QString lockDurationKey = QStringLiteral("lockDurationSeconds");
const QString taskIdKey = QStringLiteral("taskId");
const QString itemIdKey = QStringLiteral("itemId");
const QString itemNameKey = QStringLiteral("itemName");
const QString durationKey = QStringLiteral("durationSeconds");

// A text that a notification must carry: present, of text type and not empty.
std::optional<QString> requiredText(const QVariantMap &info, const QString &key)
{
    // A missing key gives an invalid QVariant, whose type is not QString, so one type test covers
    // absence and wrong type. Without it toString() would turn a number into text and let it pass.
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

QVariantMap RealtimeNotifications::userInfo(const RemoteSessionStart &start)
{
    QVariantMap info{{sessionIdKey, start.sessionId}, {isLockedKey, start.isLocked}};
    // The key is left out when there is no duration, which the receiving handler reads back as an
    // empty optional. A duration of 0 is still written and stays distinct from none.
    if (start.lockDurationSeconds)
        info.insert(lockDurationKey, *start.lockDurationSeconds);
    return info;
}

QVariantMap RealtimeNotifications::userInfoOfEnd(const QString &sessionId)
{
    return {{sessionIdKey, sessionId}};
}

QVariantMap RealtimeNotifications::userInfo(const RemoteTaskCompletion &completion)
{
    // The duration goes in as a qint64, which the handler for this notification accepts as a
    // LongLong.
    return {{sessionIdKey, completion.sessionId},
            {taskIdKey, completion.taskId},
            {itemIdKey, completion.itemId},
            {itemNameKey, completion.itemName},
            {durationKey, completion.durationSeconds}};
}

RealtimeNotifications::RealtimeNotifications(NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_center(center)
{
    using Notification = NotificationCenter::Notification;
    // The six table notifications differ only in the value they report, so one handler serves them
    // all; another synced table needs its name and value in this list.
    const QList<std::pair<QString, SyncedTable>> tables{
        {itemsDidChange, SyncedTable::items},   {projectsDidChange, SyncedTable::projects},
        {habitsDidChange, SyncedTable::habits}, {habitLogsDidChange, SyncedTable::habitLogs},
        {notesDidChange, SyncedTable::notes},   {workSessionsDidChange, SyncedTable::workSessions},
    };
    for (const auto &[name, table] : tables) {
        // The table is captured by value because the list and the loop variables are gone by the
        // time a notification arrives.
        m_observers << m_center.addObserver(name, this,
                                            [this, table](const Notification &) { Q_EMIT tableChanged(table); });
    }
    // A notification whose required key is missing or of another type is dropped, without a log line.
    m_observers << m_center.addObserver(workSessionStarted, this, [this](const Notification &n) {
        const std::optional<QString> sessionId = requiredText(n.userInfo, sessionIdKey);
        if (!sessionId)
            return;
        RemoteSessionStart start;
        start.sessionId = *sessionId;
        const QVariant locked = n.userInfo.value(isLockedKey);
        // Anything but a real bool counts as unlocked, so the text "true" does not lock the
        // session, and a missing key does not drop the start.
        start.isLocked = locked.typeId() == QMetaType::Bool && locked.toBool();
        const QVariant lock = n.userInfo.value(lockDurationKey);
        if (lock.isValid())
            start.lockDurationSeconds = lock.toLongLong();
        Q_EMIT remoteSessionStarted(start);
    });
    m_observers << m_center.addObserver(workSessionEnded, this, [this](const Notification &n) {
        if (const std::optional<QString> sessionId = requiredText(n.userInfo, sessionIdKey))
            Q_EMIT remoteSessionEnded(*sessionId);
    });
    m_observers << m_center.addObserver(sessionTaskCompleted, this, [this](const Notification &n) {
        const auto sessionId = requiredText(n.userInfo, sessionIdKey);
        const auto taskId = requiredText(n.userInfo, taskIdKey);
        const auto itemId = requiredText(n.userInfo, itemIdKey);
        const QVariant itemName = n.userInfo.value(itemNameKey);
        const QVariant duration = n.userInfo.value(durationKey);
        // Either integer width is accepted, but a floating-point 90.0 or the text "90" drops the
        // whole completion.
        const bool wholeNumber = duration.typeId() == QMetaType::LongLong || duration.typeId() == QMetaType::Int;
        // The item name has to be text but may be empty, unlike the three ids, which requiredText
        // refuses when empty.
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
    // The handlers capture this, so their registrations are withdrawn before the object goes. The
    // as_const keeps the loop from detaching the list.
    for (const quint64 token : std::as_const(m_observers))
        m_center.removeObserver(token);
}

} // namespace wenu
