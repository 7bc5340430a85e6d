#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace wenu {

namespace panel {
class ContentView;
class DictationSource;
} // namespace panel
class DesktopOnboardingCoordinator;
class OnboardingAssistant;
class OnboardingPermissions;
class TourOverlayView;

// What the onboarding screens act through; all must outlive the screens made.
struct OnboardingServices
{
    DesktopOnboardingCoordinator &coordinator;
    OnboardingPermissions &permissions;
    // The first-task page's own conversation and recogniser, made per page.
    std::function<std::unique_ptr<OnboardingAssistant>()> makeAssistant;
    std::function<std::unique_ptr<panel::DictationSource>()> makeDictation;
};

// The onboarding slot: the container with the page of the coordinator's step.
QWidget *buildOnboarding(panel::ContentView &view, const OnboardingServices &services, QWidget *parent);

// The guided tour's card over the whole window; hidden until shown. onFinished
// runs once the last step is done.
TourOverlayView *buildTourOverlay(DesktopOnboardingCoordinator &coordinator, std::function<void()> onFinished,
                                  QWidget *parent);

} // namespace wenu
