#include "platform/WaylandConnection.h"

#include "platform/WaylandGlobals.h"

#include <QSocketNotifier>

#include <wayland-client.h>

namespace wenu {

WaylandConnection::WaylandConnection(wl_display *display)
    : m_display(display)
    , m_globals(std::make_unique<WaylandGlobals>(display))
{ }

WaylandConnection::~WaylandConnection()
{
    m_globals.reset();
    wl_display_disconnect(m_display);
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(const QByteArray &displayName)
{
    wl_display *display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display));
    if (!connection->m_globals->isListed())
        return nullptr;
    return connection;
}

void WaylandConnection::startDispatching()
{
    if (m_socket || !m_alive)
        return;
    m_socket = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_socket, &QSocketNotifier::activated, this, &WaylandConnection::readEvents);
    // Answers already read into the queue raise no socket notification.
    readEvents();
}

void WaylandConnection::readEvents()
{
    if (!m_alive)
        return;
    if (wl_display_prepare_read(m_display) == 0) {
        if (wl_display_read_events(m_display) < 0)
            return markLost();
    }
    if (wl_display_dispatch_pending(m_display) < 0)
        return markLost();
    // Handlers may have answered (a closed window's handle is destroyed).
    wl_display_flush(m_display);
}

void WaylandConnection::markLost()
{
    // The hung-up socket would stay readable and wake us without end.
    m_alive = false;
    if (m_socket)
        m_socket->setEnabled(false);
    Q_EMIT lost();
}

} // namespace wenu
