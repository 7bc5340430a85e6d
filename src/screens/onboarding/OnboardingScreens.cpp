/*
 * Connects the onboarding pages and the guided tour to the panel: page actions become callbacks
 * that load data, mark onboarding complete or sign out through the content view, while the tour's
 * end is left to the caller's own callback.
 */
#include "screens/onboarding/OnboardingScreens.h"

#include "panel/ports/PanelState.h"
#include "panel/shell/ContentView.h"
#include "screens/onboarding/OnboardingContainerView.h"
#include "screens/onboarding/OnboardingFlow.h"
#include "screens/onboarding/TourCard.h"
#include "screens/onboarding/TourOverlayView.h"

namespace wenu {

QWidget *buildOnboarding(panel::ContentView &view, const OnboardingServices &services, QWidget *parent)
{
    // These callbacks hold the view by reference, so it must outlive the flow.
    OnboardingFlow::Actions actions{
        [&view]() -> QCoro::Task<> { co_await view.state().loadData(); },
        [&view] { view.setOnboardingComplete(true); },
    };
    auto *flow = new OnboardingFlow(services.coordinator, std::move(actions));
    return new OnboardingContainerView(
        flow, services, [&view] { view.signOut(); }, parent);
}

TourOverlayView *buildTourOverlay(DesktopOnboardingCoordinator &coordinator, std::function<void()> onFinished,
                                  QWidget *parent)
{
    return new TourOverlayView(new TourCard(coordinator, std::move(onFinished)), parent);
}

} // namespace wenu
