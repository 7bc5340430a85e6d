/*
 * Defines the names of the realtime change notifications and the process-wide service that takes
 * the backend service and the notification centre. The constructor only stores those two, and
 * nothing else here uses them afterwards. Each coroutine finishes as soon as it is called, so
 * awaiting one neither waits nor reports an error.
 */
#include "RealtimeSyncService.h"

#include "NotificationCenter.h"
#include "RealtimeChannel.h"
#include "SupabaseService.h"

// These are built during static initialisation, whose order across source files is not fixed. An
// initialiser in another source file must not read them, since it could see an empty text.
const QString RealtimeSyncService::realtimeItemsDidChange = QStringLiteral("realtimeItemsDidChange");
const QString RealtimeSyncService::realtimeProjectsDidChange = QStringLiteral("realtimeProjectsDidChange");
const QString RealtimeSyncService::realtimeHabitsDidChange = QStringLiteral("realtimeHabitsDidChange");
const QString RealtimeSyncService::realtimeHabitLogsDidChange = QStringLiteral("realtimeHabitLogsDidChange");
const QString RealtimeSyncService::realtimeNotesDidChange = QStringLiteral("realtimeNotesDidChange");
const QString RealtimeSyncService::realtimeWorkSessionsDidChange = QStringLiteral("realtimeWorkSessionsDidChange");
const QString RealtimeSyncService::realtimeWorkSessionStarted = QStringLiteral("realtimeWorkSessionStarted");
const QString RealtimeSyncService::realtimeWorkSessionEnded = QStringLiteral("realtimeWorkSessionEnded");
const QString RealtimeSyncService::realtimeSessionTaskCompleted = QStringLiteral("realtimeSessionTaskCompleted");
const QString RealtimeSyncService::realtimeInsightsDidChange = QStringLiteral("realtimeInsightsDidChange");

RealtimeSyncService::RealtimeSyncService(SupabaseService &service, NotificationCenter &center, QObject *parent)
    : QObject(parent), m_service(service), m_center(center)
{
}

RealtimeSyncService::~RealtimeSyncService() = default;

RealtimeSyncService &RealtimeSyncService::shared()
{
    // Made on the first call, together with the shared service it needs. It is held by pointer and
    // never deleted, so no destructor runs at program exit while other objects may still refer to
    // it.
    static RealtimeSyncService *const instance =
        new RealtimeSyncService(SupabaseService::shared(), NotificationCenter::defaultCenter());
    return *instance;
}

QCoro::Task<> RealtimeSyncService::startListening() { co_return; }
QCoro::Task<> RealtimeSyncService::stopListening() { co_return; }
QCoro::Task<> RealtimeSyncService::broadcastChange(QString) { co_return; }
QCoro::Task<> RealtimeSyncService::broadcastWorkSessionStart(QString, bool, std::optional<qint64>) { co_return; }
QCoro::Task<> RealtimeSyncService::broadcastWorkSessionEnd(QString) { co_return; }
QCoro::Task<> RealtimeSyncService::broadcastTaskCompleted(QString, QString, QString, QString, qint64) { co_return; }
QCoro::Task<> RealtimeSyncService::ensureConnected() { co_return; }
QCoro::Task<> RealtimeSyncService::forceReconnect() { co_return; }
// The answer is false without any attempt to send.
QCoro::Task<bool> RealtimeSyncService::sendTestBroadcast() { co_return false; }
