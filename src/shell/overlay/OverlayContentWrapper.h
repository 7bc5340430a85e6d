#pragma once

#include "base/Clock.h"

#include <QObject>

namespace wenu {

class OnboardingProgress;
class OverlayWindowController;
class ShellState;

// Starts the guided tour over the panel content once the onboarding pages are
// done, and tells the window controller when the tour's card is on screen:
// only then does the whole panel take the mouse.
class OverlayContentWrapper : public QObject
{
    Q_OBJECT

public:
    static constexpr Clock::Duration tourDelay = std::chrono::milliseconds(500);

    // onboarding may be null: no tour.
    OverlayContentWrapper(OverlayWindowController &controller, ShellState &state, OnboardingProgress *onboarding,
                          Clock &clock = Clock::current(), QObject *parent = nullptr);

    bool showTooltipOverlay() const { return m_showTooltipOverlay; }
    // The card clears it when the tour ends.
    void setShowTooltipOverlay(bool show);
    // The card is due: wanted, and the coordinator has loaded and has a tooltip left.
    bool wantsTooltipCard() const;
    // Whoever draws the card reports whether it is on screen.
    void setTooltipCardOnScreen(bool onScreen);
    // Due and on screen.
    bool isTooltipCardShown() const;

    // The coordinator's loading state or progress changed.
    void onboardingChanged();

Q_SIGNALS:
    void tooltipCardWantedChanged();
    void tooltipCardShownChanged();

private:
    bool isLoadingValue() const;
    bool pagesDoneValue() const;
    void startTour();
    void publishCard();

    OverlayWindowController &m_controller;
    ShellState &m_state;
    OnboardingProgress *m_onboarding;
    Clock &m_clock;
    bool m_showTooltipOverlay = false;
    bool m_lastLoading;
    bool m_lastPagesDone;
    bool m_cardOnScreen = false;
    bool m_lastCardWanted = false;
    bool m_lastCardShown = false;
};

} // namespace wenu
