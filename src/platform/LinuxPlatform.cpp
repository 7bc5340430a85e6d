#include "platform/LinuxPlatform.h"

#include "base/Log.h"
#include "platform/AtspiBrowserAddressReader.h"
#include "platform/DesktopFileCatalog.h"
#include "platform/GnomeIdleMonitor.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/WaylandGlobals.h"
#include "platform/WaylandIdleNotifier.h"
#include "platform/WaylandToplevelWorkspace.h"
#include "platform/X11AccessibilityTrust.h"
#include "platform/X11Connection.h"
#include "platform/X11IdleTime.h"
#include "platform/X11InputActivityMonitor.h"
#include "platform/X11RawInput.h"
#include "platform/X11Workspace.h"

namespace wenu {

namespace {

std::shared_ptr<X11Connection> x11ConnectionFor(SessionType session, const QByteArray &displayName)
{
    // XWayland's X server only sees the windows and input of other X clients.
    return session == SessionType::wayland ? nullptr : X11Connection::open(displayName);
}

QString unreachable()
{
    return QStringLiteral("the Wayland compositor did not answer");
}

QString featureWords(PlatformFeature feature)
{
    switch (feature) {
    case PlatformFeature::frontApplication: return QStringLiteral("the front application");
    case PlatformFeature::idleTime: return QStringLiteral("idle time");
    }
    return {};
}

} // namespace

LinuxPlatform::LinuxPlatform(Clock &clock, const QByteArray &displayName, const QProcessEnvironment &environment)
    : m_session(displayName.isEmpty() ? sessionTypeOf(environment) : SessionType::x11)
    , m_connection(x11ConnectionFor(m_session, displayName))
    , m_catalog(std::make_unique<DesktopFileCatalog>(DesktopFileCatalog::standardApplicationFolders(), clock))
    , m_rawInput(std::make_unique<X11RawInput>(m_connection, clock))
    , m_workspace(std::make_unique<X11Workspace>(m_connection, *m_catalog))
    , m_idleTime(std::make_unique<X11IdleTime>(m_connection, *m_rawInput, clock))
    , m_inputActivity(std::make_unique<X11InputActivityMonitor>(m_connection, *m_rawInput))
    , m_browserAddresses(std::make_unique<AtspiBrowserAddressReader>(clock))
    , m_accessibilityTrust(std::make_unique<X11AccessibilityTrust>(m_connection))
    , m_userDefaults(std::make_unique<SettingsUserDefaults>())
{
    if (m_session == SessionType::wayland)
        chooseWaylandLayers(clock, environment);
}

// Members that listen on the connection go before it (reverse declaration order).
LinuxPlatform::~LinuxPlatform() = default;

void LinuxPlatform::chooseWaylandLayers(Clock &clock, const QProcessEnvironment &environment)
{
    const QByteArray socket = environment.value(QStringLiteral("WAYLAND_DISPLAY")).toLocal8Bit();
    const std::optional<QList<WaylandGlobal>> globals = WaylandGlobals::probe(socket);
    chooseWaylandWorkspace(socket, globals);

    if (globals && WaylandGlobals::offers(*globals, "ext_idle_notifier_v1")) {
        if (std::unique_ptr<WaylandIdleNotifier> notifier = WaylandIdleNotifier::connectTo(socket, clock)) {
            m_idleTime = std::move(notifier);
            return;
        }
    }
    if (GnomeIdleMonitor::isOffered()) {
        m_idleTime = std::make_unique<GnomeIdleMonitor>(clock);
        return;
    }
    reportUnavailable(PlatformFeature::idleTime,
                      globals ? QStringLiteral("this Wayland desktop does not tell apps how long you have been away")
                              : unreachable());
}

void LinuxPlatform::chooseWaylandWorkspace(const QByteArray &socket, const std::optional<QList<WaylandGlobal>> &globals)
{
    if (!globals)
        return reportUnavailable(PlatformFeature::frontApplication, unreachable());
    // Only the wlroots window list says which window is active; the ext one lists windows alone.
    if (WaylandGlobals::offers(*globals, "zwlr_foreign_toplevel_manager_v1")) {
        if (auto workspace = WaylandToplevelWorkspace::connectTo(socket, *m_catalog)) {
            QObject::connect(workspace.get(), &WaylandToplevelWorkspace::lost, workspace.get(), [this] {
                reportUnavailable(PlatformFeature::frontApplication,
                                  QStringLiteral("the Wayland compositor stopped sending its window list"));
            });
            m_workspace = std::move(workspace);
            return;
        }
        return reportUnavailable(PlatformFeature::frontApplication, unreachable());
    }
    if (WaylandGlobals::offers(*globals, "ext_foreign_toplevel_list_v1"))
        return reportUnavailable(PlatformFeature::frontApplication,
                                 QStringLiteral("this Wayland desktop lists windows but does not say which one is "
                                                "in front"));
    reportUnavailable(PlatformFeature::frontApplication,
                      QStringLiteral("this Wayland desktop does not let apps see which window is in front"));
}

void LinuxPlatform::reportUnavailable(PlatformFeature feature, const QString &reason)
{
    m_unavailable.append({feature, reason});
    logLine(QStringLiteral("⚠️"), QStringLiteral("Platform"),
            QStringLiteral("Wayland session: %1 is unavailable, as %2").arg(featureWords(feature), reason));
}

} // namespace wenu
