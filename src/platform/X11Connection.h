#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

// Xlib stays out of headers: its macros (None, Bool, Status …) clash with Qt and GoogleTest.
struct _XDisplay;
union _XEvent;

class QSocketNotifier;

namespace wenu {

// Our own connection to the X server, shared by the X11 layers. Its events are
// read when the connection's socket has data, never by polling.
class X11Connection : public QObject
{
    Q_OBJECT
public:
    // The connection to displayName ($DISPLAY when empty), or null when there
    // is no X server; that is logged once per process.
    static std::shared_ptr<X11Connection> open(const QByteArray &displayName = {});
    ~X11Connection() override;

    _XDisplay *display() const { return m_display; }
    unsigned long rootWindow() const { return m_root; }
    unsigned long atom(const char *name);
    // False once the server went away; then nothing may use display().
    bool isAlive() const { return m_alive; }
    bool hasXInput2() const { return m_xinputOpcode >= 0; }
    int xinputOpcode() const { return m_xinputOpcode; }
    bool hasScreenSaver() const { return m_hasScreenSaver; }

    using EventHandler = std::function<void(_XEvent &event)>;
    // Generic (XInput2) events reach handlers with their data already fetched.
    int addEventHandler(EventHandler handler);
    void removeEventHandler(int id);
    // Call after sending outside the dispatch (a flush, a request that waits for
    // a reply): Xlib reads the events waiting meanwhile into its queue, and the
    // socket will not announce them again.
    void dispatchQueuedEventsSoon();

private:
    explicit X11Connection(_XDisplay *display);
    void dispatchEvents();
    void markDead();

    _XDisplay *m_display;
    unsigned long m_root = 0;
    bool m_alive = true;
    int m_xinputOpcode = -1;
    bool m_hasScreenSaver = false;
    QSocketNotifier *m_notifier = nullptr;
    QHash<QByteArray, unsigned long> m_atoms;
    std::map<int, EventHandler> m_handlers;
    int m_nextHandlerId = 1;
    bool m_dispatchQueued = false;
};

} // namespace wenu
