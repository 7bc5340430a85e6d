/*
 * Opens an X connection and feeds its events to registered handlers from Qt's event loop.
 * Readiness of the socket starts dispatch(), which drains Xlib's queue before it runs the batch
 * handlers.
 */
#include "shell/x11/X11Connection.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace wenu {

std::unique_ptr<X11Connection> X11Connection::open()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(Display *display)
    : m_display(display)
    , m_notifier(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Connection::dispatch);
}

X11Connection::~X11Connection()
{
    // Closing the display closes the descriptor too, so the notifier must stop watching it
    // beforehand.
    m_notifier.reset();
    XCloseDisplay(m_display);
}

unsigned long X11Connection::rootWindow() const
{
    return DefaultRootWindow(m_display);
}

void X11Connection::flush()
{
    XFlush(m_display);
}

void X11Connection::dispatch()
{
    // One readiness signal can stand for many events, hence a loop until none is pending.
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        for (const Handler &handler : m_handlers)
            handler(event);
    }
    for (const auto &handler : m_batchHandlers)
        handler();
}

} // namespace wenu
