#include "platform/LinuxPlatform.h"

#include "platform/AtspiBrowserAddressReader.h"
#include "platform/DesktopFileCatalog.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/X11AccessibilityTrust.h"
#include "platform/X11Connection.h"
#include "platform/X11IdleTime.h"
#include "platform/X11InputActivityMonitor.h"
#include "platform/X11RawInput.h"
#include "platform/X11Workspace.h"

namespace wenu {

LinuxPlatform::LinuxPlatform(Clock &clock, const QByteArray &displayName)
    : m_connection(X11Connection::open(displayName))
    , m_catalog(std::make_unique<DesktopFileCatalog>(DesktopFileCatalog::standardApplicationFolders(), clock))
    , m_rawInput(std::make_unique<X11RawInput>(m_connection, clock))
    , m_workspace(std::make_unique<X11Workspace>(m_connection, *m_catalog))
    , m_idleTime(std::make_unique<X11IdleTime>(m_connection, *m_rawInput, clock))
    , m_inputActivity(std::make_unique<X11InputActivityMonitor>(m_connection, *m_rawInput))
    , m_browserAddresses(std::make_unique<AtspiBrowserAddressReader>(clock))
    , m_accessibilityTrust(std::make_unique<X11AccessibilityTrust>(m_connection))
    , m_userDefaults(std::make_unique<SettingsUserDefaults>())
{ }

// Members that listen on the connection go before it (reverse declaration order).
LinuxPlatform::~LinuxPlatform() = default;

} // namespace wenu
