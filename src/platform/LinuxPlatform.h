#pragma once

#include "base/Clock.h"
#include "platform/AccessibilityTrust.h"
#include "platform/ApplicationCatalog.h"
#include "platform/BrowserAddressReader.h"
#include "platform/DesktopSession.h"
#include "platform/IdleTime.h"
#include "platform/InputActivityMonitor.h"
#include "platform/PlatformFeature.h"
#include "platform/UserDefaults.h"
#include "platform/WaylandGlobals.h"
#include "platform/Workspace.h"

#include <memory>

namespace wenu {

class X11Connection;
class X11RawInput;

// The Linux implementations of the platform layers, made together because the
// X11 ones share one connection. In a Wayland session the X server is
// XWayland, which sees none of the compositor's own windows and input, so the
// X11 layers get no connection there; idle time and the front application
// come from the compositor where it offers them. Main thread only.
class LinuxPlatform
{
public:
    // displayName: an X server to watch whatever the session (a test's or a
    // benchmark's); empty: $DISPLAY in an X11 session. Without an X server every
    // layer reports "nothing known". environment says which session this is and
    // where its compositor listens (WAYLAND_DISPLAY).
    explicit LinuxPlatform(Clock &clock, const QByteArray &displayName = {},
                           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~LinuxPlatform();

    SessionType session() const { return m_session; }
    // What this desktop does not let the program see, each logged once when
    // found (the front application also when the compositor stops telling).
    const UnavailableFeatures &unavailableFeatures() const { return m_unavailable; }

    ApplicationCatalog &catalog() { return *m_catalog; }
    Workspace &workspace() { return *m_workspace; }
    IdleTime &idleTime() { return *m_idleTime; }
    InputActivityMonitor &inputActivity() { return *m_inputActivity; }
    BrowserAddressReader &browserAddresses() { return *m_browserAddresses; }
    AccessibilityTrust &accessibilityTrust() { return *m_accessibilityTrust; }
    UserDefaults &userDefaults() { return *m_userDefaults; }

private:
    void chooseWaylandLayers(Clock &clock, const QProcessEnvironment &environment);
    void chooseWaylandWorkspace(const QByteArray &socket, const std::optional<QList<WaylandGlobal>> &globals);
    void reportUnavailable(PlatformFeature feature, const QString &reason);

    SessionType m_session;
    UnavailableFeatures m_unavailable;
    std::shared_ptr<X11Connection> m_connection;
    std::unique_ptr<ApplicationCatalog> m_catalog;
    std::unique_ptr<X11RawInput> m_rawInput;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<IdleTime> m_idleTime;
    std::unique_ptr<InputActivityMonitor> m_inputActivity;
    std::unique_ptr<BrowserAddressReader> m_browserAddresses;
    std::unique_ptr<AccessibilityTrust> m_accessibilityTrust;
    std::unique_ptr<UserDefaults> m_userDefaults;
};

} // namespace wenu
