/*
 * Compares the onboarding state with the values seen last and starts the tour on a change, either
 * when loading ends or shortly after the pages are done. Every change that affects the card goes
 * through publishCard(), which informs the window controller and signals only real differences.
 */
#include "shell/overlay/OverlayContentWrapper.h"

#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/OnboardingProgress.h"
#include "shell/startup/ShellState.h"

namespace wenu {

// The last two initializers read m_onboarding, so it must stay declared before them. Without an
// onboarding object the state reads as loading and not done, and the tour never starts.
OverlayContentWrapper::OverlayContentWrapper(OverlayWindowController &controller, ShellState &state,
                                             OnboardingProgress *onboarding, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_state(state)
    , m_onboarding(onboarding)
    , m_clock(clock)
    , m_lastLoading(isLoadingValue())
    , m_lastPagesDone(pagesDoneValue())
{ }

bool OverlayContentWrapper::isLoadingValue() const
{
    return !m_onboarding || m_onboarding->isLoading();
}

bool OverlayContentWrapper::pagesDoneValue() const
{
    return m_onboarding && m_onboarding->mainStepsDone();
}

bool OverlayContentWrapper::wantsTooltipCard() const
{
    return m_showTooltipOverlay && m_onboarding && !m_onboarding->isLoading() && m_onboarding->needsTooltips();
}

bool OverlayContentWrapper::isTooltipCardShown() const
{
    return wantsTooltipCard() && m_cardOnScreen;
}

void OverlayContentWrapper::setTooltipCardOnScreen(bool onScreen)
{
    if (m_cardOnScreen == onScreen)
        return;
    m_cardOnScreen = onScreen;
    publishCard();
}

void OverlayContentWrapper::setShowTooltipOverlay(bool show)
{
    if (m_showTooltipOverlay == show)
        return;
    m_showTooltipOverlay = show;
    publishCard();
}

void OverlayContentWrapper::onboardingChanged()
{
    const bool loading = isLoadingValue();
    const bool pagesDone = pagesDoneValue();
    const bool loadingEnded = m_lastLoading && !loading;
    const bool pagesJustDone = !m_lastPagesDone && pagesDone;
    // The new values are stored before anything is published, so a nested call does not see the
    // same change twice.
    m_lastLoading = loading;
    m_lastPagesDone = pagesDone;
    publishCard();
    // A non-null check is not needed here, as the pages can only be done when m_onboarding exists.
    if (pagesJustDone && m_onboarding->needsTooltips())
        m_clock.singleShot(tourDelay, this, [this] { startTour(); });
    if (loadingEnded && m_onboarding && m_onboarding->needsTooltips())
        startTour();
}

// Publishes the wish for the card before switching to the full panel; the card counts as shown
// only once setTooltipCardOnScreen() reports it.
void OverlayContentWrapper::startTour()
{
    m_showTooltipOverlay = true;
    publishCard();
    m_state.setPanelMode(PanelMode::full);
}

void OverlayContentWrapper::publishCard()
{
    const bool wanted = wantsTooltipCard();
    if (wanted != m_lastCardWanted) {
        m_lastCardWanted = wanted;
        Q_EMIT tooltipCardWantedChanged();
    }
    // The controller hears only whether the card is really drawn: a wish for the
    // card that nothing draws must not make the whole screen take the mouse.
    const bool shown = isTooltipCardShown();
    m_controller.setTooltipOverlayVisible(shown);
    if (shown != m_lastCardShown) {
        m_lastCardShown = shown;
        Q_EMIT tooltipCardShownChanged();
    }
}

} // namespace wenu
