/*
 * Passes each start-up question straight to the coordinator and caches nothing, so an answer is as
 * current as the coordinator's own.
 */
#include "app/CoordinatorOnboarding.h"

#include "state/DesktopOnboardingCoordinator.h"

namespace wenu {

CoordinatorOnboarding::CoordinatorOnboarding(DesktopOnboardingCoordinator &coordinator)
    : m_coordinator(coordinator)
{ }

QCoro::Task<> CoordinatorOnboarding::loadProgress()
{
    co_await m_coordinator.loadProgress();
}

bool CoordinatorOnboarding::isLoading() const
{
    return m_coordinator.isLoading();
}
bool CoordinatorOnboarding::mainStepsDone() const
{
    // The main steps count as done once the progress says its pages are.
    return m_coordinator.progress().arePagesDone();
}
bool CoordinatorOnboarding::needsTooltips() const
{
    return m_coordinator.needsTooltips();
}

} // namespace wenu
