/*
 * Raises the panel again when a managed window covers it. Changes among the root's children queue
 * one check per batch, and the check raises through the callback given. Recent raises are counted,
 * so a contest with another window ends in a pause instead of an endless loop.
 */
#include "shell/x11/X11KeepAbove.h"

#include "base/Log.h"
#include "platform/X11Connection.h"
#include "shell/x11/X11PanelWindow.h"

#include <QMetaObject>

#include <X11/Xlib.h>

namespace wenu {

X11KeepAbove::X11KeepAbove(std::shared_ptr<X11Connection> connection, std::function<unsigned long()> panelWindow,
                           std::function<void()> raise, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_panelWindow(std::move(panelWindow))
    , m_raise(std::move(raise))
{
    Display *display = m_connection->display();
    XWindowAttributes root;
    XGetWindowAttributes(display, m_connection->rootWindow(), &root);
    // XSelectInput replaces this client's whole mask on the root, so the bits already selected are
    // passed again.
    XSelectInput(display, m_connection->rootWindow(), root.your_event_mask | SubstructureNotifyMask);
    XFlush(display);
    m_handler = m_connection->addEventHandler([this](XEvent &event) {
        // Maps, restacks and moves of the root's children: the stacking order may have changed.
        if (event.type == MapNotify || event.type == ConfigureNotify || event.type == CirculateNotify)
            checkSoon();
    });
}

X11KeepAbove::~X11KeepAbove()
{
    m_connection->removeEventHandler(m_handler);
}

void X11KeepAbove::checkSoon()
{
    // One look at the stacking order per batch of events.
    if (m_checkQueued)
        return;
    m_checkQueued = true;
    QMetaObject::invokeMethod(this, &X11KeepAbove::check, Qt::QueuedConnection);
}

void X11KeepAbove::check()
{
    m_checkQueued = false;
    const unsigned long panel = m_panelWindow();
    if (!panel || !m_connection->isAlive() || (m_pause && m_pause->isActive()))
        return;
    const bool covered = x11::isCoveredByManagedWindow(m_connection->display(), panel);
    m_connection->dispatchQueuedEventsSoon();
    if (!covered)
        return;
    Clock &clock = Clock::current();
    const Clock::Duration now = clock.monotonic();
    // The oldest raise comes first, so trimming from the front leaves those younger than
    // fightWindow.
    while (!m_raises.isEmpty() && now - m_raises.first() >= fightWindow)
        m_raises.removeFirst();
    if (m_raises.size() >= maxRaisesInFightWindow) {
        // Emptied so that counting starts afresh after the pause.
        m_raises.clear();
        logLine(QStringLiteral("⚠️"), QStringLiteral("Panel"),
                QStringLiteral("Another window keeps raising itself over the panel - leaving it on top for a while"));
        // The check at the end catches a panel still covered when no further event arrives.
        m_pause = clock.singleShot(fightPause, this, [this] { checkSoon(); });
        return;
    }
    m_raises.append(now);
    // If this restacks the panel, the resulting ConfigureNotify brings another check, which stops
    // once nothing covers it.
    m_raise();
}

} // namespace wenu
