/*
 * Keeps the flags behind shouldShowUpdatePrompt(); setUpdate() signals on every call, the
 * dismissal setters only when m_dismissed flips.
 */
#include "panel/ports/UpdateStatus.h"

#include <utility>

namespace wenu::panel {

void UpdateStatus::setUpdate(bool available, bool force)
{
    m_available = available;
    m_force = force;
    Q_EMIT changed();
}

void UpdateStatus::dismissUpdate()
{
    // A forced update cannot be put off.
    if (m_force || m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT changed();
}

void UpdateStatus::setDismissedForSession(bool dismissed)
{
    if (std::exchange(m_dismissed, dismissed) != dismissed)
        Q_EMIT changed();
}

} // namespace wenu::panel
