#include "platform/GnomeIdleMonitor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <limits>

namespace wenu {

GnomeIdleMonitor::GnomeIdleMonitor(Clock &clock, const QDBusConnection &bus, QObject *parent)
    : IdleTime(parent)
    , m_clock(clock)
    , m_bus(bus)
{
    ask();
    m_bus.connect(service, path, service, QStringLiteral("WatchFired"), this, SLOT(onWatchFired(uint)));
    addWatch(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(idleWatchMs)}, &m_idleWatch);
}

bool GnomeIdleMonitor::isOffered(const QDBusConnection &bus)
{
    const QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    return daemon && daemon->isServiceRegistered(service).value();
}

std::optional<double> GnomeIdleMonitor::secondsSince(InputKind)
{
    ask();
    if (m_failed || !m_idle)
        return std::nullopt;
    const Clock::Duration idle = *m_idle + (m_clock.monotonic() - m_answeredAt);
    return double(idle.count()) / 1000.0;
}

void GnomeIdleMonitor::addWatch(const QString &method, const QVariantList &arguments, uint *watch)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watch](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isValid())
            *watch = reply.value();
    });
}

void GnomeIdleMonitor::onWatchFired(uint id)
{
    if (id == 0)
        return;
    if (id == m_idleWatch) {
        // A user-active watch fires once and is gone: a new one each time the user was away a second.
        if (m_activeWatch == 0)
            addWatch(QStringLiteral("AddUserActiveWatch"), {}, &m_activeWatch);
    } else if (id == m_activeWatch) {
        m_activeWatch = 0;
        m_idle = Clock::Duration(0);
        m_answeredAt = m_clock.monotonic();
        m_failed = false;
        Q_EMIT inputSeen();
    }
}

void GnomeIdleMonitor::ask()
{
    if (m_asking)
        return;
    m_asking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetIdletime"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_asking = false;
        const QDBusPendingReply<quint64> reply = *finished;
        if (reply.isValid()) {
            // Bounded, so that a hostile answer cannot overflow the sum in secondsSince.
            constexpr quint64 longest = quint64(std::numeric_limits<qint32>::max()) * 1000;
            m_idle = Clock::Duration(qint64(std::min(reply.value(), longest)));
            m_answeredAt = m_clock.monotonic();
            m_failed = false;
        } else if (reply.error().type() != QDBusError::Timeout && reply.error().type() != QDBusError::NoReply) {
            // Absent, or a service that does not speak the interface.
            m_failed = true;
            m_idle.reset();
        }
        Q_EMIT answered();
    });
}

} // namespace wenu
