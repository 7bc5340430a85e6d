/*
 * Tracks a permission by asking for it once on appearing and then on a repeating timer, and
 * signals when the answer differs from the last one. The timer ends on disappearing, on
 * destruction, or when a poll finds the permission newly granted.
 */
#include "screens/onboarding/AccessibilityStep.h"

#include "screens/onboarding/OnboardingPermissions.h"
#include "state/DesktopOnboardingCoordinator.h"

namespace wenu {

AccessibilityStep::AccessibilityStep(DesktopOnboardingCoordinator &coordinator, OnboardingPermissions &permissions,
                                     Clock &clock, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_permissions(permissions)
    , m_clock(clock)
{ }

AccessibilityStep::~AccessibilityStep()
{
    stopPolling();
}

void AccessibilityStep::appear()
{
    m_granted = m_permissions.isAccessibilityTrusted();
    Q_EMIT changed();
    // Also when already granted, so that a withdrawal shows.
    if (!m_poll)
        m_poll = m_clock.repeating(pollInterval, this, [this] { poll(); });
}

void AccessibilityStep::disappear()
{
    stopPolling();
}

void AccessibilityStep::stopPolling()
{
    if (m_poll)
        m_poll->cancel();
    m_poll.reset();
}

void AccessibilityStep::poll()
{
    const bool granted = m_permissions.isAccessibilityTrusted();
    if (granted == m_granted)
        return;
    m_granted = granted;
    // A page that opened granted keeps polling: a change to false is signalled and polling goes
    // on, and the change back to true ends it. The next reading then comes with the next appear().
    if (granted)
        stopPolling();
    Q_EMIT changed();
}

void AccessibilityStep::openSystemSettings()
{
    m_permissions.openSettings(OnboardingPermissions::SettingsPane::accessibility);
}

QCoro::Task<> AccessibilityStep::finish()
{
    co_await m_coordinator.completeStep(DesktopOnboardingStep::accessibility, false);
}

} // namespace wenu
