#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>

struct wl_display;

class QSocketNotifier;

namespace wenu {

class WaylandGlobals;

// A connection of the program's own to the compositor, its globals listed,
// its events dispatched from the Qt event loop without ever blocking it.
// Objects made on it are destroyed before it. Main thread only.
class WaylandConnection final : public QObject
{
    Q_OBJECT
public:
    // Null when no compositor answers at displayName (as WaylandGlobals::probe reads it).
    static std::unique_ptr<WaylandConnection> open(const QByteArray &displayName);
    ~WaylandConnection() override;

    wl_display *display() const { return m_display; }
    WaylandGlobals &globals() { return *m_globals; }
    // False once the compositor went away.
    bool isAlive() const { return m_alive; }

    // Dispatches what the compositor sends as it comes, from now on.
    void startDispatching();

Q_SIGNALS:
    // The compositor hung up or broke the protocol; sent once.
    void lost();

private:
    explicit WaylandConnection(wl_display *display);
    void readEvents();
    void markLost();

    wl_display *m_display;
    std::unique_ptr<WaylandGlobals> m_globals;
    QSocketNotifier *m_socket = nullptr;
    bool m_alive = true;
};

} // namespace wenu
