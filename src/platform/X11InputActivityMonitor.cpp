#include "platform/X11InputActivityMonitor.h"

#include "platform/X11Connection.h"
#include "platform/X11Properties.h"
#include "platform/X11RawInput.h"

#include <QCoreApplication>

#include <X11/Xlib.h>

namespace wenu {

namespace {

// Deeper nesting than any toolkit's windows: a bound, not a limit that matters.
constexpr int maxWindowDepth = 16;

} // namespace

X11InputActivityMonitor::X11InputActivityMonitor(std::shared_ptr<X11Connection> connection, X11RawInput &rawInput,
                                                 QObject *parent)
    : InputActivityMonitor(parent)
    , m_connection(std::move(connection))
    , m_rawInput(rawInput)
{ }

void X11InputActivityMonitor::start()
{
    if (m_activity)
        return;
    m_activity = connect(&m_rawInput, &X11RawInput::pointerOrKeyActivity, this, &X11InputActivityMonitor::onActivity);
}

void X11InputActivityMonitor::stop()
{
    disconnect(m_activity);
    m_activity = {};
}

void X11InputActivityMonitor::onActivity(bool fromKeyboard)
{
    if (!goesToOwnWindow(fromKeyboard))
        Q_EMIT activity();
}

bool X11InputActivityMonitor::isOwnWindow(unsigned long window)
{
    const QList<unsigned long> pid =
        readCardinalProperty(m_connection->display(), window, m_connection->atom("_NET_WM_PID"));
    return !pid.isEmpty() && qint64(pid.first()) == QCoreApplication::applicationPid();
}

bool X11InputActivityMonitor::goesToOwnWindow(bool fromKeyboard)
{
    if (!m_connection || !m_connection->isAlive())
        return false;
    Display *display = m_connection->display();
    const Window root = m_connection->rootWindow();
    bool own = false;
    if (fromKeyboard) {
        // Keys go to the focus window: ours, or a child of ours.
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        for (int depth = 0; !own && focus != None && focus != PointerRoot && focus != root && depth < maxWindowDepth;
             ++depth) {
            own = isOwnWindow(focus);
            Window parent = None, treeRoot = None;
            Window *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, focus, &treeRoot, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            focus = parent;
        }
    } else {
        // A click goes to the window under the pointer: follow it down from the root.
        Window window = root;
        for (int depth = 0; !own && depth < maxWindowDepth; ++depth) {
            Window pointerRoot = None, child = None;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            if (!XQueryPointer(display, window, &pointerRoot, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
                break;
            own = isOwnWindow(child);
            window = child;
        }
    }
    m_connection->dispatchQueuedEventsSoon();
    return own;
}

} // namespace wenu
