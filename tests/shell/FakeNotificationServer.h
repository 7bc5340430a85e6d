#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop's notification service on a private session bus,
// on a connection of its own so calls travel through the bus daemon.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // connectionName: a second server needs a connection of its own.
    explicit FakeNotificationServer(const QString &connectionName = QStringLiteral("fake-notification-server"));
    ~FakeNotificationServer() override;
    bool isRegistered() const { return m_registered; }

    // The person clicks the notification (action "default") or one of its buttons.
    void invoke(uint id, const QString &actionKey = QStringLiteral("default"));

    QList<Shown> shown;
    // Set: every notification is refused with this message.
    QString refusal;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QString m_connectionName;
    QDBusConnection m_bus;
    bool m_registered = false;
    uint m_nextId = 1;
};
