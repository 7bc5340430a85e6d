#include "platform/WaylandIdleNotifier.h"

#include "platform/WaylandConnection.h"
#include "platform/WaylandGlobals.h"
#include "platform/wayland/ext-idle-notify-v1-client-protocol.h"

#include <wayland-client.h>

namespace wenu {

WaylandIdleNotifier::WaylandIdleNotifier(std::unique_ptr<WaylandConnection> connection, Clock &clock)
    : m_connection(std::move(connection))
    , m_clock(clock)
{ }

WaylandIdleNotifier::~WaylandIdleNotifier()
{
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier)
        ext_idle_notifier_v1_destroy(m_notifier);
    if (m_seat)
        wl_seat_destroy(m_seat);
}

std::unique_ptr<WaylandIdleNotifier> WaylandIdleNotifier::connectTo(const QByteArray &displayName, Clock &clock)
{
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(displayName);
    if (!connection)
        return nullptr;
    std::unique_ptr<WaylandIdleNotifier> notifier(new WaylandIdleNotifier(std::move(connection), clock));
    if (!notifier->subscribe())
        return nullptr;
    return notifier;
}

bool WaylandIdleNotifier::subscribe()
{
    WaylandGlobals &globals = m_connection->globals();
    m_notifier = static_cast<ext_idle_notifier_v1 *>(globals.bind(&ext_idle_notifier_v1_interface, 1));
    m_seat = static_cast<wl_seat *>(globals.bind(&wl_seat_interface, 1));
    if (!m_notifier || !m_seat)
        return false;
    static const ext_idle_notification_v1_listener listener = {&WaylandIdleNotifier::idled,
                                                               &WaylandIdleNotifier::resumed};
    m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, quint32(threshold.count()), m_seat);
    ext_idle_notification_v1_add_listener(m_notification, &listener, this);
    if (!waylandRoundTrip(m_connection->display()))
        return false;
    m_connection->startDispatching();
    return true;
}

void WaylandIdleNotifier::idled(void *data, ext_idle_notification_v1 *)
{
    auto *self = static_cast<WaylandIdleNotifier *>(data);
    self->m_idledAt = self->m_clock.monotonic();
}

void WaylandIdleNotifier::resumed(void *data, ext_idle_notification_v1 *)
{
    auto *self = static_cast<WaylandIdleNotifier *>(data);
    self->m_idledAt.reset();
    Q_EMIT self->inputSeen();
}

std::optional<double> WaylandIdleNotifier::secondsSince(InputKind)
{
    if (!m_connection->isAlive())
        return std::nullopt;
    if (!m_idledAt)
        return 0.0;
    // The last input came a threshold before the compositor said so.
    const Clock::Duration idle = m_clock.monotonic() - *m_idledAt + threshold;
    return double(idle.count()) / 1000.0;
}

} // namespace wenu
