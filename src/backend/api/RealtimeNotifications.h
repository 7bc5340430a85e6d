#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace wenu {

class NotificationCenter;

// The user's tables that another device announces changes of.
enum class SyncedTable { items, projects, habits, habitLogs, notes, workSessions };

// A session the phone started, which the desktop mirrors.
struct RemoteSessionStart
{
    QString sessionId;
    bool isLocked = false;
    std::optional<qint64> lockDurationSeconds;

    bool operator==(const RemoteSessionStart &) const = default;
};

// A task the phone completed in its running session.
struct RemoteTaskCompletion
{
    QString sessionId;
    QString taskId;
    QString itemId;
    QString itemName;
    qint64 durationSeconds = 0;

    bool operator==(const RemoteTaskCompletion &) const = default;
};

// The realtime service's in-app notifications as typed signals: the one way
// the state hears of other devices. Observes the centre until destroyed.
class RealtimeNotifications : public QObject
{
    Q_OBJECT

public:
    // The notification names the realtime service posts.
    static const QString itemsDidChange;
    static const QString projectsDidChange;
    static const QString habitsDidChange;
    static const QString habitLogsDidChange;
    static const QString notesDidChange;
    static const QString workSessionsDidChange;
    static const QString workSessionStarted;
    static const QString workSessionEnded;
    static const QString sessionTaskCompleted;
    static const QString insightsDidChange;

    // The user information of the session notifications, as the realtime
    // service posts them and the signals below decode them.
    static QVariantMap userInfo(const RemoteSessionStart &start);
    static QVariantMap userInfoOfEnd(const QString &sessionId);
    static QVariantMap userInfo(const RemoteTaskCompletion &completion);

    explicit RealtimeNotifications(NotificationCenter &center, QObject *parent = nullptr);
    ~RealtimeNotifications() override;

Q_SIGNALS:
    void tableChanged(wenu::SyncedTable table);
    void remoteSessionStarted(const wenu::RemoteSessionStart &start);
    void remoteSessionEnded(const QString &sessionId);
    void remoteTaskCompleted(const wenu::RemoteTaskCompletion &completion);
    void insightsChanged();

private:
    NotificationCenter &m_center;
    QList<quint64> m_observers;
};

} // namespace wenu
