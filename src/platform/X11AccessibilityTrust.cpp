#include "platform/X11AccessibilityTrust.h"

#include "platform/X11Connection.h"

namespace wenu {

X11AccessibilityTrust::X11AccessibilityTrust(std::shared_ptr<X11Connection> connection)
    : m_connection(std::move(connection))
{ }

bool X11AccessibilityTrust::isTrusted()
{
    return m_connection && m_connection->isAlive() && m_connection->hasXInput2() && m_connection->hasScreenSaver();
}

} // namespace wenu
