/*
 * Watches the socket of a separate X connection from Qt's event loop. When it turns readable, each
 * waiting event goes through the handlers in the order they were added, and the batch handlers
 * follow once the queue is empty.
 */
#include "shell/x11/InputConnection.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace wenu {

std::unique_ptr<InputConnection> InputConnection::open()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<InputConnection>(new InputConnection(display));
}

InputConnection::InputConnection(Display *display)
    : m_display(display)
    , m_notifier(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InputConnection::dispatch);
}

InputConnection::~InputConnection()
{
    // The notifier goes first because it watches the descriptor that XCloseDisplay closes.
    m_notifier.reset();
    XCloseDisplay(m_display);
}

unsigned long InputConnection::rootWindow() const
{
    return DefaultRootWindow(m_display);
}

void InputConnection::flush()
{
    XFlush(m_display);
}

void InputConnection::dispatch()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        for (const Handler &handler : m_handlers)
            handler(event);
    }
    // Runs once per wakeup, even when the wakeup brought no complete event.
    for (const auto &handler : m_batchHandlers)
        handler();
}

} // namespace wenu
