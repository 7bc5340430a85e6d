#include "platform/X11Workspace.h"

#include "platform/X11Connection.h"
#include "platform/X11Properties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wenu {

X11Workspace::X11Workspace(std::shared_ptr<X11Connection> connection, ApplicationCatalog &catalog, QObject *parent)
    : Workspace(parent)
    , m_connection(std::move(connection))
    , m_catalog(catalog)
{
    if (!m_connection)
        return;
    m_handlerId = m_connection->addEventHandler([this](XEvent &event) {
        if (m_activations.isOn() && event.type == PropertyNotify && event.xproperty.window == m_connection->rootWindow()
            && event.xproperty.atom == m_connection->atom("_NET_ACTIVE_WINDOW"))
            onActiveWindowMaybeChanged();
    });
}

X11Workspace::~X11Workspace()
{
    if (!m_connection)
        return;
    stopActivationReports();
    m_connection->removeEventHandler(m_handlerId);
}

bool X11Workspace::isAvailable() const
{
    return m_connection && m_connection->isAlive();
}

unsigned long X11Workspace::activeWindow()
{
    const QList<unsigned long> active = readCardinalProperty(m_connection->display(), m_connection->rootWindow(),
                                                             m_connection->atom("_NET_ACTIVE_WINDOW"));
    return active.isEmpty() ? 0 : active.first();
}

std::optional<DesktopApp> X11Workspace::appOfWindow(unsigned long window)
{
    Display *display = m_connection->display();
    const QList<QByteArray> wmClass = readByteProperty(display, window, XA_WM_CLASS).split('\0');
    const QList<unsigned long> pid = readCardinalProperty(display, window, m_connection->atom("_NET_WM_PID"));
    return wenu::appOfWindow(m_catalog,
                             {.applicationId = QString::fromUtf8(
                                  readByteProperty(display, window, m_connection->atom("_GTK_APPLICATION_ID"))),
                              .wmInstance = QString::fromUtf8(wmClass.value(0)),
                              .wmClass = QString::fromUtf8(wmClass.value(1)),
                              .processId = pid.isEmpty() ? 0 : qint64(pid.first())});
}

QList<DesktopApp> X11Workspace::runningApplications()
{
    if (!isAvailable())
        return {};
    Display *display = m_connection->display();
    const unsigned long root = m_connection->rootWindow();
    const unsigned long active = activeWindow();
    const QList<unsigned long> windows = readCardinalProperty(display, root, m_connection->atom("_NET_CLIENT_LIST"));
    // Panels, docks and the desktop itself are not applications the user switches to.
    const QList<unsigned long> ordinaryTypes = {
        m_connection->atom("_NET_WM_WINDOW_TYPE_NORMAL"),
        m_connection->atom("_NET_WM_WINDOW_TYPE_DIALOG"),
    };

    QList<DesktopApp> apps;
    for (unsigned long window : windows) {
        const QList<unsigned long> types =
            readCardinalProperty(display, window, m_connection->atom("_NET_WM_WINDOW_TYPE"));
        if (!types.isEmpty() && !ordinaryTypes.contains(types.first()))
            continue;
        std::optional<DesktopApp> app = appOfWindow(window);
        if (!app)
            continue;
        app->isActive = window == active;
        addRunningApp(apps, *app);
    }
    m_connection->dispatchQueuedEventsSoon();
    return apps;
}

void X11Workspace::startActivationReports()
{
    if (!isAvailable() || m_activations.isOn())
        return;
    // Listen first and wait until the server has taken the mask: a switch made
    // in between would otherwise be lost. The application already in front is
    // not an activation.
    XSelectInput(m_connection->display(), m_connection->rootWindow(), PropertyChangeMask);
    XSync(m_connection->display(), False);
    m_activations.start(appOfWindow(activeWindow()));
    m_connection->dispatchQueuedEventsSoon();
}

void X11Workspace::stopActivationReports()
{
    if (!m_activations.isOn())
        return;
    m_activations.stop();
    if (!isAvailable())
        return;
    XSelectInput(m_connection->display(), m_connection->rootWindow(), NoEventMask);
    XFlush(m_connection->display());
}

void X11Workspace::onActiveWindowMaybeChanged()
{
    if (const std::optional<DesktopApp> app = m_activations.activated(appOfWindow(activeWindow())))
        Q_EMIT applicationActivated(*app);
}

} // namespace wenu
