#include "platform/WaylandIdleNotifier.h"

#include "platform/WaylandGlobals.h"
#include "platform/wayland/ext-idle-notify-v1-client-protocol.h"

#include <QSocketNotifier>

#include <wayland-client.h>

namespace wenu {

WaylandIdleNotifier::WaylandIdleNotifier(wl_display *display, Clock &clock)
    : m_display(display)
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
    m_globals.reset();
    wl_display_disconnect(m_display);
}

std::unique_ptr<WaylandIdleNotifier> WaylandIdleNotifier::connectTo(const QByteArray &displayName, Clock &clock)
{
    wl_display *display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandIdleNotifier> notifier(new WaylandIdleNotifier(display, clock));
    if (!notifier->subscribe())
        return nullptr;
    return notifier;
}

bool WaylandIdleNotifier::subscribe()
{
    m_globals = std::make_unique<WaylandGlobals>(m_display);
    if (!m_globals->isListed())
        return false;
    m_notifier = static_cast<ext_idle_notifier_v1 *>(m_globals->bind(&ext_idle_notifier_v1_interface, 1));
    m_seat = static_cast<wl_seat *>(m_globals->bind(&wl_seat_interface, 1));
    if (!m_notifier || !m_seat)
        return false;
    static const ext_idle_notification_v1_listener listener = {&WaylandIdleNotifier::idled,
                                                               &WaylandIdleNotifier::resumed};
    m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, quint32(threshold.count()), m_seat);
    ext_idle_notification_v1_add_listener(m_notification, &listener, this);
    if (!waylandRoundTrip(m_display))
        return false;
    m_socket = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_socket, &QSocketNotifier::activated, this, &WaylandIdleNotifier::readEvents);
    return true;
}

void WaylandIdleNotifier::readEvents()
{
    if (wl_display_prepare_read(m_display) == 0) {
        if (wl_display_read_events(m_display) < 0)
            return markDead();
    }
    if (wl_display_dispatch_pending(m_display) < 0)
        return markDead();
    wl_display_flush(m_display);
}

void WaylandIdleNotifier::markDead()
{
    // The socket would stay readable (hung up) and wake us without end.
    m_alive = false;
    m_socket->setEnabled(false);
}

void WaylandIdleNotifier::idled(void *data, ext_idle_notification_v1 *)
{
    auto *self = static_cast<WaylandIdleNotifier *>(data);
    self->m_idledAt = self->m_clock.monotonic();
}

void WaylandIdleNotifier::resumed(void *data, ext_idle_notification_v1 *)
{
    static_cast<WaylandIdleNotifier *>(data)->m_idledAt.reset();
}

std::optional<double> WaylandIdleNotifier::secondsSince(InputKind)
{
    if (!m_alive)
        return std::nullopt;
    if (!m_idledAt)
        return 0.0;
    // The last input came a threshold before the compositor said so.
    const Clock::Duration idle = m_clock.monotonic() - *m_idledAt + threshold;
    return double(idle.count()) / 1000.0;
}

} // namespace wenu
