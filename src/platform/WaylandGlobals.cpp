#include "platform/WaylandGlobals.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace wenu {

namespace {

void markDone(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}
const wl_callback_listener doneListener = {markDone};

} // namespace

// A socket poll has its own deadline: the program's clock cannot interrupt a system call.
bool waylandRoundTrip(wl_display *display, std::chrono::milliseconds timeout)
{
    using std::chrono::steady_clock;
    const steady_clock::time_point deadline = steady_clock::now() + timeout;
    bool done = false;
    wl_callback *callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &doneListener, &done);
    bool failed = false;
    while (!done && !failed) {
        if (wl_display_prepare_read(display) != 0) {
            failed = wl_display_dispatch_pending(display) < 0;
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            failed = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        pollfd socket{wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&socket, 1, int(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            failed = !(ready < 0 && errno == EINTR);
            continue;
        }
        failed = wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
    }
    // Destroyed either way, so a late answer never reaches the gone flag.
    wl_callback_destroy(callback);
    return done;
}

WaylandGlobals::WaylandGlobals(wl_display *display)
{
    static const wl_registry_listener listener = {&WaylandGlobals::announced, &WaylandGlobals::removed};
    m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(m_registry, &listener, this);
    m_listed = waylandRoundTrip(display);
}

WaylandGlobals::~WaylandGlobals()
{
    wl_registry_destroy(m_registry);
}

void WaylandGlobals::announced(void *data, wl_registry *, quint32 name, const char *interface, quint32 version)
{
    auto *self = static_cast<WaylandGlobals *>(data);
    // A compositor that floods its registry cannot make the list grow without end.
    constexpr qsizetype mostGlobals = 1000;
    if (self->m_globals.size() < mostGlobals)
        self->m_globals.append({name, QByteArray(interface), version});
}

void WaylandGlobals::removed(void *data, wl_registry *, quint32 name)
{
    auto *self = static_cast<WaylandGlobals *>(data);
    self->m_globals.removeIf([name](const WaylandGlobal &global) { return global.name == name; });
}

void *WaylandGlobals::bind(const wl_interface *interface, quint32 highestVersion)
{
    for (const WaylandGlobal &global : std::as_const(m_globals)) {
        if (global.interface == interface->name)
            return wl_registry_bind(m_registry, global.name, interface, std::min(global.version, highestVersion));
    }
    return nullptr;
}

std::optional<QList<WaylandGlobal>> WaylandGlobals::probe(const QByteArray &displayName)
{
    wl_display *display = wl_display_connect(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return std::nullopt;
    std::optional<QList<WaylandGlobal>> globals;
    {
        const WaylandGlobals registry(display);
        if (registry.isListed())
            globals = registry.all();
    }
    wl_display_disconnect(display);
    return globals;
}

bool WaylandGlobals::offers(const QList<WaylandGlobal> &globals, const char *interface)
{
    return std::any_of(globals.cbegin(), globals.cend(),
                       [interface](const WaylandGlobal &global) { return global.interface == interface; });
}

} // namespace wenu
