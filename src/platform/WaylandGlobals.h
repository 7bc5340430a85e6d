#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <optional>

struct wl_display;
struct wl_interface;
struct wl_registry;

namespace wenu {

// One interface the compositor announces on its registry.
struct WaylandGlobal
{
    quint32 name = 0;
    QByteArray interface;
    quint32 version = 0;
};

// The compositor's registry: the globals it offers, listed with one bounded
// round trip. Neither copied nor moved: the registry calls back into it.
class WaylandGlobals
{
public:
    // How long a compositor may take to answer before it counts as absent.
    static constexpr std::chrono::milliseconds answerTimeout{2000};

    // Lists the globals of display, which must outlive this.
    explicit WaylandGlobals(wl_display *display);
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals &) = delete;
    WaylandGlobals &operator=(const WaylandGlobals &) = delete;

    // Connects to the compositor (a socket name in XDG_RUNTIME_DIR or an
    // absolute path; empty: $WAYLAND_DISPLAY), lists and disconnects. Absent
    // when no compositor answered.
    static std::optional<QList<WaylandGlobal>> probe(const QByteArray &displayName);
    static bool offers(const QList<WaylandGlobal> &globals, const char *interface);

    // False when the compositor did not answer in time.
    bool isListed() const { return m_listed; }
    const QList<WaylandGlobal> &all() const { return m_globals; }
    // Binds the first global of that interface at the lower of both versions; null when not offered.
    void *bind(const wl_interface *interface, quint32 highestVersion);

private:
    static void announced(void *data, wl_registry *, quint32 name, const char *interface, quint32 version);
    static void removed(void *data, wl_registry *, quint32 name);

    wl_registry *m_registry = nullptr;
    QList<WaylandGlobal> m_globals;
    bool m_listed = false;
};

// Dispatches display's events until the compositor has answered everything
// sent so far; false when it fails or takes longer than timeout.
bool waylandRoundTrip(wl_display *display, std::chrono::milliseconds timeout = WaylandGlobals::answerTimeout);

} // namespace wenu
