#pragma once

#include "base/Clock.h"
#include "platform/AccessibilityTrust.h"
#include "platform/ApplicationCatalog.h"
#include "platform/BrowserAddressReader.h"
#include "platform/IdleTime.h"
#include "platform/InputActivityMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <memory>

namespace wenu {

class X11Connection;
class X11RawInput;

// The Linux implementations of the platform layers, made together because the
// X11 ones share one connection. Main thread only.
class LinuxPlatform
{
public:
    // displayName empty: $DISPLAY. Without an X server every layer reports "nothing known".
    explicit LinuxPlatform(Clock &clock, const QByteArray &displayName = {});
    ~LinuxPlatform();

    ApplicationCatalog &catalog() { return *m_catalog; }
    Workspace &workspace() { return *m_workspace; }
    IdleTime &idleTime() { return *m_idleTime; }
    InputActivityMonitor &inputActivity() { return *m_inputActivity; }
    BrowserAddressReader &browserAddresses() { return *m_browserAddresses; }
    AccessibilityTrust &accessibilityTrust() { return *m_accessibilityTrust; }
    UserDefaults &userDefaults() { return *m_userDefaults; }

private:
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
