#pragma once

#include <QCoro/QCoroTask>

namespace wenu {

// The onboarding coordinator as the shell sees it.
class OnboardingProgress
{
public:
    virtual ~OnboardingProgress() = default;
    // A failed load leaves the progress as it was.
    virtual QCoro::Task<> loadProgress() = 0;
    virtual bool isLoading() const = 0;
    // Welcome, notifications, voice input, accessibility and first task all done.
    virtual bool mainStepsDone() const = 0;
    // Some tooltip of the guided tour is still to be shown.
    virtual bool needsTooltips() const = 0;
};

} // namespace wenu
