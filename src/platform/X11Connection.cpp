#include "platform/X11Connection.h"

#include "base/Log.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

namespace wenu {

namespace {

// A window that closes between our event and our request gives BadWindow;
// the default handler would end the process.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

void reportUnavailableOnce(const QByteArray &displayName)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const bool pureWayland = displayName.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    logLine(QStringLiteral("⚠️"), QStringLiteral("Platform"),
            pureWayland ? QStringLiteral("Wayland session without X: the front application, idle "
                                         "time and input activity are unknown")
                        : QStringLiteral("No X server: the front application, idle time and input "
                                         "activity are unknown"));
}

} // namespace

std::shared_ptr<X11Connection> X11Connection::open(const QByteArray &displayName)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName;
    Display *display = name.isEmpty() ? nullptr : XOpenDisplay(name.constData());
    if (!display) {
        reportUnavailableOnce(name);
        return nullptr;
    }
    XSetErrorHandler(ignoreXError);
    return std::shared_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display *display)
    : m_display(display)
{
    m_root = DefaultRootWindow(display);

    int event = 0, error = 0, opcode = 0;
    if (XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        // Raw events reach every client since 2.2, grabs or not.
        int major = 2, minor = 2;
        if (XIQueryVersion(display, &major, &minor) == Success && (major > 2 || minor >= 2))
            m_xinputOpcode = opcode;
    }
    m_hasScreenSaver = XScreenSaverQueryExtension(display, &event, &error);

    // Losing the server must not end the program: the layers turn to "unknown".
    XSetIOErrorExitHandler(
        display, [](Display *, void *self) { static_cast<X11Connection *>(self)->markDead(); }, this);

    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::dispatchEvents);
}

X11Connection::~X11Connection()
{
    // After an I/O error Xlib's state is undefined; leaking the handle is safer.
    if (m_alive)
        XCloseDisplay(m_display);
}

unsigned long X11Connection::atom(const char *name)
{
    const QByteArray key(name);
    auto found = m_atoms.constFind(key);
    if (found != m_atoms.constEnd())
        return *found;
    const Atom value = m_alive ? XInternAtom(m_display, name, False) : 0;
    m_atoms.insert(key, value);
    return value;
}

int X11Connection::addEventHandler(EventHandler handler)
{
    const int id = m_nextHandlerId++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void X11Connection::removeEventHandler(int id)
{
    m_handlers.erase(id);
}

void X11Connection::dispatchQueuedEventsSoon()
{
    if (!m_alive || m_dispatchQueued || XEventsQueued(m_display, QueuedAlready) == 0)
        return;
    m_dispatchQueued = true;
    QMetaObject::invokeMethod(this, &X11Connection::dispatchEvents, Qt::QueuedConnection);
}

void X11Connection::dispatchEvents()
{
    m_dispatchQueued = false;
    while (m_alive && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        const bool hasData = event.type == GenericEvent && XGetEventData(m_display, &event.xcookie);
        // A handler may remove itself (or another) while it runs.
        const std::map<int, EventHandler> handlers = m_handlers;
        for (const auto &[id, handler] : handlers) {
            if (m_handlers.count(id))
                handler(event);
        }
        if (hasData && m_alive)
            XFreeEventData(m_display, &event.xcookie);
    }
}

void X11Connection::markDead()
{
    if (!m_alive)
        return;
    m_alive = false;
    m_notifier->setEnabled(false);
    logLine(QStringLiteral("⚠️"), QStringLiteral("Platform"),
            QStringLiteral("Lost the X server: the front application, idle time and input "
                           "activity are unknown"));
}

} // namespace wenu
