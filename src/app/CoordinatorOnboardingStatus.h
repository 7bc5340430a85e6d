#pragma once

#include "panel/ports/OnboardingStatus.h"

namespace wenu {

class DesktopOnboardingCoordinator;

// The panel's copy of the coordinator's loading state and page progress, kept current.
class CoordinatorOnboardingStatus : public panel::OnboardingStatus
{
    Q_OBJECT

public:
    // coordinator must outlive the adapter.
    explicit CoordinatorOnboardingStatus(DesktopOnboardingCoordinator &coordinator, QObject *parent = nullptr);

private:
    DesktopOnboardingCoordinator &m_coordinator;
};

} // namespace wenu
