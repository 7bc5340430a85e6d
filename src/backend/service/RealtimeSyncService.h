#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include "backend/realtime/RealtimeChannel.h"
#include "backend/service/RealtimeSyncMessage.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class NotificationCenter;
class SupabaseService;
struct PostgresChange;

// Keeps the desktop in step with the user's phone over two public realtime
// channels of the backend client: "sync:<user id>" carries table changes and
// work-session events both ways, "insights:<user id>" the updates of the user's
// user_flow_flags row. What arrives is turned into in-app notifications on the
// given NotificationCenter; a work session started on the phone is mirrored.
//
// Anyone holding the project's anonymous key and the user's id can join these
// topics, so every received message is treated as untrusted: a malformed one
// is ignored with one log line, received text is logged escaped, and nothing
// is done beyond posting.
// Main thread only.
class RealtimeSyncService : public QObject
{
    Q_OBJECT

public:
    // The in-app notifications posted here; each name's text is the identifier.
    static const QString &realtimeItemsDidChange;
    static const QString &realtimeProjectsDidChange;
    static const QString &realtimeHabitsDidChange;
    static const QString &realtimeHabitLogsDidChange;
    static const QString &realtimeNotesDidChange;
    static const QString &realtimeWorkSessionsDidChange;
    static const QString &realtimeWorkSessionStarted;
    static const QString &realtimeWorkSessionEnded;
    static const QString &realtimeSessionTaskCompleted;
    static const QString &realtimeInsightsDidChange;

    // Installs stopListening as service's realtime stopper, so that signing out
    // leaves the channels first. Both must outlive this object.
    RealtimeSyncService(SupabaseService &service, NotificationCenter &center, QObject *parent = nullptr);
    ~RealtimeSyncService() override;

    // Over SupabaseService::shared() and the default notification centre; never destroyed.
    static RealtimeSyncService &shared();

    bool isListening() const { return m_isListening; }
    // When a change from another device was last acted on.
    std::optional<QDateTime> lastSyncTime() const { return m_lastSyncTime; }
    bool isMirroredWorkSession() const { return m_isMirroredWorkSession; }
    std::optional<QString> mirroredSessionId() const { return m_mirroredSessionId; }
    std::optional<QString> currentUserId() const { return m_currentUserId; }
    RealtimeChannel *channel() const { return m_channel; }
    RealtimeChannel *insightsChannel() const { return m_insightsChannel; }

    // Opens both channels for the signed-in user; nothing when already open for them.
    QCoro::Task<> startListening();
    // Leaves both channels and clears the mirrored session.
    QCoro::Task<> stopListening();

    // Outgoing messages, refused with a log line unless listening.
    QCoro::Task<> broadcastChange(QString table);
    QCoro::Task<> broadcastWorkSessionStart(QString sessionId, bool isLocked,
                                            std::optional<qint64> lockDurationSeconds = std::nullopt);
    QCoro::Task<> broadcastWorkSessionEnd(QString sessionId);
    QCoro::Task<> broadcastTaskCompleted(QString sessionId, QString taskId, QString itemId, QString itemName,
                                         qint64 durationSeconds);

    // Starts, or restarts fully, unless listening on a subscribed sync channel.
    QCoro::Task<> ensureConnected();
    // Stops, waits 100 ms and starts again, whatever the state.
    QCoro::Task<> forceReconnect();
    // True once the service acknowledged the test message; false on a refusal or time-out.
    QCoro::Task<bool> sendTestBroadcast();

Q_SIGNALS:
    void isListeningChanged(bool isListening);
    void lastSyncTimeChanged();
    void mirroredWorkSessionChanged();

private:
    QCoro::Task<> setupSyncChannel(QString userId);
    // False when a later start or stop took over while it waited.
    QCoro::Task<bool> setupInsightsListener(QString userId, quint64 generation);
    // The two broadcast listeners and the insights listener, on the channels' signals.
    void listenForSyncBroadcasts();
    void listenForWorkSessionBroadcasts();
    void listenForInsightsUpdates();
    // A later join of a channel that was joined before may have missed what the
    // phone sent in between: every table is announced as changed.
    void watchForRejoins();
    void stopListeners();
    void onSyncBroadcast(const QJsonObject &message);
    void onWorkSessionBroadcast(const QJsonObject &message);
    void onInsightsChange(const PostgresChange &change);
    void handleSyncBroadcast(const QString &table);
    void handleWorkSessionBroadcast(const WorkSessionBroadcastMessage &message);
    void handleInsightsUpdate();
    void postTableChange(const QString &table);
    void announceMissedChanges();

    // Sends payload on the sync channel; false when it did not go out.
    QCoro::Task<bool> send(QString event, QJsonObject payload);
    bool canSend() const;
    // The send time: UTC, whole seconds, "Z".
    static QString timestamp();
    void setListening(bool listening);
    void setMirrored(bool mirrored, std::optional<QString> sessionId);
    void touchLastSyncTime();

    SupabaseService &m_service;
    NotificationCenter &m_center;
    bool m_isListening = false;
    std::optional<QDateTime> m_lastSyncTime;
    bool m_isMirroredWorkSession = false;
    std::optional<QString> m_mirroredSessionId;
    QPointer<RealtimeChannel> m_channel;
    QPointer<RealtimeChannel> m_insightsChannel;
    std::optional<QString> m_currentUserId;
    // The listeners, as connections to the channels' signals.
    QMetaObject::Connection m_syncListener;
    QMetaObject::Connection m_sessionListener;
    QMetaObject::Connection m_insightsListener;
    QMetaObject::Connection m_rejoinWatch;
    // The user whose sync channel was last joined: a new join for them follows a gap.
    std::optional<QString> m_joinedUserId;
    // Bumped by every stop, so a setup overtaken by a later stop or start ends quietly.
    quint64 m_generation = 0;
};

} // namespace wenu
