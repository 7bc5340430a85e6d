/*
 * Answers the desktop notification interface on a session bus connection of its own. Notify either
 * records the call in shown under a fresh id or, while refusal is set, answers with a D-Bus error;
 * invoke sends the click signal to whoever listens on the bus.
 */
#include "FakeNotificationServer.h"

#include <QDBusMessage>

namespace {
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(const QString &connectionName)
    : m_connectionName(connectionName)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
{
    // The object goes up before the name is claimed, so a client that sees the name can already
    // call it. If the object cannot be registered, the name is not claimed.
    m_registered =
        m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots)
        && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationServer::~FakeNotificationServer()
{
    m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void FakeNotificationServer::invoke(uint id, const QString &actionKey)
{
    // The id is not checked against shown, so a test can also signal a click on a notification
    // that was never posted.
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    m_bus.send(signal);
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int)
{
    if (!refusal.isEmpty()) {
        // The error is the reply, so the 0 returned below is not sent. A refused call uses up no
        // id.
        sendErrorReply(QStringLiteral("org.freedesktop.Notifications.Error.Refused"), refusal);
        return 0;
    }
    const uint id = m_nextId++;
    shown.append({id, appName, replacesId, appIcon, summary, body, actions, hints});
    return id;
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = QStringLiteral("Test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("body")};
}

void FakeNotificationServer::CloseNotification(uint)
{ }
