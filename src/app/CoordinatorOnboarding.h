#pragma once

#include "shell/startup/OnboardingProgress.h"

namespace wenu {

class DesktopOnboardingCoordinator;

// The onboarding coordinator as the start-up sequence sees it.
class CoordinatorOnboarding : public OnboardingProgress
{
public:
    // coordinator must outlive the adapter.
    explicit CoordinatorOnboarding(DesktopOnboardingCoordinator &coordinator);

    QCoro::Task<> loadProgress() override;
    bool isLoading() const override;
    bool mainStepsDone() const override;
    bool needsTooltips() const override;

private:
    DesktopOnboardingCoordinator &m_coordinator;
};

} // namespace wenu
