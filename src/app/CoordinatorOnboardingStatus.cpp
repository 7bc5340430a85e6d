/*
 * Copies two of the coordinator's values through the base class's setters, once at construction
 * and again on each change signal.
 */
#include "app/CoordinatorOnboardingStatus.h"

#include "state/DesktopOnboardingCoordinator.h"

namespace wenu {

CoordinatorOnboardingStatus::CoordinatorOnboardingStatus(DesktopOnboardingCoordinator &coordinator, QObject *parent)
    : panel::OnboardingStatus(parent)
    , m_coordinator(coordinator)
{
    // Both values are copied by hand first, since the signals tell only of later changes.
    setIsLoading(coordinator.isLoading());
    setAllPagesDone(coordinator.progress().arePagesDone());
    connect(&coordinator, &DesktopOnboardingCoordinator::isLoadingChanged, this,
            [this] { setIsLoading(m_coordinator.isLoading()); });
    connect(&coordinator, &DesktopOnboardingCoordinator::progressChanged, this,
            [this] { setAllPagesDone(m_coordinator.progress().arePagesDone()); });
}

} // namespace wenu
