#pragma once

#include "platform/AccessibilityTrust.h"
#include "platform/ApplicationCatalog.h"
#include "platform/BrowserAddressReader.h"
#include "platform/IdleTime.h"
#include "platform/InputActivityMonitor.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

namespace wenu {

// The platform layers the focus features watch the desktop through. Each
// must outlive whatever is built on it.
struct FocusPlatform
{
    Workspace &workspace;
    ApplicationCatalog &catalog;
    IdleTime &idleTime;
    InputActivityMonitor &inputActivity;
    BrowserAddressReader &browserAddresses;
    AccessibilityTrust &accessibilityTrust;
    UserDefaults &userDefaults;

    // From a bundle with the same accessors: LinuxPlatform, or the fakes of a test.
    template <typename Layers>
    static FocusPlatform of(Layers &layers)
    {
        return {layers.workspace(),     layers.catalog(),          layers.idleTime(),
                layers.inputActivity(), layers.browserAddresses(), layers.accessibilityTrust(),
                layers.userDefaults()};
    }
};

} // namespace wenu
