/*
 * Drives OverlayWindowController with screen sizes, panel modes and pointer positions, and reads
 * the outcome from a fake window: its geometry, its input region and the journal of focus calls.
 * The later tests put an OverlayContentWrapper on top, which combines the onboarding state with
 * whether the tour card is drawn and passes the result on to the controller. Expected rectangles
 * are in window coordinates with y growing downwards.
 */
#include "shell/overlay/OverlayWindowController.h"
#include "shell/overlay/OverlayContentWrapper.h"

#include "base/ManualClock.h"
#include "support/AwaitTask.h"
#include "support/ShellFakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace wenu;
using namespace std::chrono_literals;

namespace {

class OverlayWindowControllerTest : public ::testing::Test
{
protected:
    OverlayWindowControllerTest()
    {
        // Qt's coordinates: a 24-point bar at the top, a 70-point dock at the bottom.
        controller.updateScreenMetrics(QRect(0, 0, 1440, 900), QRect(0, 24, 1440, 806), 900);
        controller.setupOverlay(window);
        // Setting up the window journals calls of its own; clearing them leaves each test with
        // just those it causes.
        journal.calls.clear();
    }
    QRegion wholeScreen() const { return QRegion(0, 0, 1440, 900); }

    // The window keeps writing to the journal and the controller to the window, so they are
    // declared in this order and destroyed in the reverse.
    Journal journal;
    FakePanelWindow window{journal};
    OverlayWindowController controller;
};

} // namespace

TEST_F(OverlayWindowControllerTest, MeasuresMenuBarDockAndFullScreenSpaces)
{
    EXPECT_EQ(controller.layout().menuBarHeight, 24);
    EXPECT_EQ(controller.dockHeight(), 70);
    EXPECT_FALSE(controller.layout().isInFullScreenSpace);
    // The bar's 24 plus a margin of 10. In a full-screen space, and wherever the bar does not
    // reach into the window, the margin alone remains.
    EXPECT_EQ(controller.topPadding(), 34);
    EXPECT_EQ(window.geometry, QRect(0, 0, 1440, 900));

    // The available area is 900 - 896 = 4 short of the screen, which still counts as full screen,
    // and those 4 are not taken for a dock.
    controller.updateScreenMetrics(QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 896), 900);
    EXPECT_TRUE(controller.layout().isInFullScreenSpace);
    EXPECT_EQ(controller.dockHeight(), 0);
    EXPECT_EQ(controller.topPadding(), 10);
    controller.updateScreenMetrics(QRect(0, 0, 1440, 900), QRect(0, 0, 1440, 895), 900);
    EXPECT_FALSE(controller.layout().isInFullScreenSpace) << "a difference of exactly 5 is not full screen";
}

TEST_F(OverlayWindowControllerTest, AWindowPlacedOffTheCornerKeepsThePanelOnTheScreen)
{
    // Placed 32 px right and down, the window's top lies below the bar, and 32 px of it below the screen.
    controller.setWindowOffset(QPoint(32, 32));
    EXPECT_EQ(controller.layout().menuBarHeight, 0);
    EXPECT_EQ(controller.dockHeight(), 102);
    EXPECT_EQ(controller.topPadding(), 10);
    EXPECT_EQ(controller.usableScreenHeight(), 798);
    EXPECT_EQ(window.geometry, QRect(0, 0, 1440, 900)) << "the window is not asked to move again";

    // The pointer is read where the window lies: 350 on the screen is 318 in the panel.
    controller.setPanelMode(PanelMode::full);
    controller.handleMouseMoved(QPoint(350, 500));
    EXPECT_FALSE(controller.isClickThroughEnabled());
    // 370 on the screen is 338 in the window, beyond the panel's right edge at 10 + 320 = 330.
    // Without the offset 350 would have been outside as well.
    controller.handleMouseMoved(QPoint(370, 500));
    EXPECT_TRUE(controller.isClickThroughEnabled());

    controller.setWindowOffset(QPoint(0, 0));
    EXPECT_EQ(controller.topPadding(), 34);
    EXPECT_EQ(controller.dockHeight(), 70);
}

TEST_F(OverlayWindowControllerTest, TheInputShapeFollowsTheStateAndThePointer)
{
    // Closed: the 10-wide edge strip, 34 below the top (Qt's y grows downwards).
    EXPECT_EQ(window.inputRegion, QRegion(0, 34, 10, 786));
    controller.handleMouseMoved(QPoint(2, 500));
    EXPECT_TRUE(controller.isCursorAtLeftEdge());
    EXPECT_FALSE(controller.isClickThroughEnabled());
    // With the pointer at the edge the strip widens from 10 to 26 and keeps its height.
    EXPECT_EQ(window.inputRegion, QRegion(0, 34, 26, 786));

    controller.handleMouseMoved(QPoint(100, 500));
    // No pointer event follows this call, so the controller has to judge the last known position
    // again: x = 100 was outside the strip and is inside the panel, which spans 10 to 330.
    controller.setPanelMode(PanelMode::full);
    EXPECT_EQ(window.inputRegion, QRegion(10, 34, 320, 828));
    EXPECT_FALSE(controller.isClickThroughEnabled()) << "the panel opened under the pointer";
    controller.handleMouseMoved(QPoint(400, 500));
    EXPECT_TRUE(controller.isClickThroughEnabled());
}

TEST_F(OverlayWindowControllerTest, KeyStatusFollowsTheWritesThatAskForIt)
{
    controller.setLoginVisible(true);
    controller.setLoginVisible(false);
    controller.setDrawerVisible(true);
    controller.setPanelMode(PanelMode::full);
    // Four writes lead to two requests for the keyboard and to no call that gives it up.
    EXPECT_EQ(journal.calls, QStringList({QStringLiteral("makeKey"), QStringLiteral("makeKey")}))
        << "hiding the sign-in does not resign key status";

    OverlayWindowController early;
    early.setLoginVisible(true); // before there is a panel: stored only
    Journal otherJournal;
    FakePanelWindow other(otherJournal);
    early.setupOverlay(other);
    // The sign-in stored earlier takes effect during setup: the window is brought to the front
    // first and then asks for the keyboard.
    EXPECT_EQ(otherJournal.calls, QStringList({QStringLiteral("orderFront"), QStringLiteral("makeKey")}));
    // The fixture's window has its own journal, still holding the two calls from above, so a setup
    // that took hold of it would add to them.
    early.setupOverlay(window);
    EXPECT_TRUE(journal.calls.size() == 2) << "a second setup does nothing";
}

TEST_F(OverlayWindowControllerTest, AClosingPanelHandsTheKeyboardBackUnlessSomethingOfItStillWantsIt)
{
    // Each case opens the small panel, shows one more thing and closes the panel again; handsBack
    // tells whether the keyboard should then be given up.
    struct Case
    {
        const char *what;
        std::function<void(OverlayWindowController &)> alsoShown;
        bool handsBack;
    };
    const std::vector<Case> cases{
        {"nothing else", [](OverlayWindowController &) {}, true},
        {"a drawer left open", [](OverlayWindowController &c) { c.setDrawerVisible(true); }, false},
        {"the sign-in", [](OverlayWindowController &c) { c.setLoginVisible(true); }, false},
        {"the onboarding", [](OverlayWindowController &c) { c.setOnboardingVisible(true); }, false},
        {"the work-session pill", [](OverlayWindowController &c) { c.setWorkSessionActive(true); }, false},
    };
    for (const Case &c : cases) {
        Journal calls;
        FakePanelWindow panel(calls);
        OverlayWindowController overlay;
        overlay.setupOverlay(panel);
        overlay.setPanelMode(PanelMode::mini);
        c.alsoShown(overlay);
        calls.calls.clear();
        overlay.setPanelMode(PanelMode::closed);
        // The second write changes nothing, so it must not add another resignKey to the one
        // expected.
        overlay.setPanelMode(PanelMode::closed);
        // Giving up the keyboard waits for the event loop, so it has to run before the calls are
        // counted.
        drainEvents();
        EXPECT_EQ(calls.calls.count(QStringLiteral("resignKey")), c.handsBack ? 1 : 0) << c.what;
    }
    controller.setPanelMode(PanelMode::closed);
    drainEvents();
    EXPECT_TRUE(journal.calls.isEmpty()) << "a panel that stays closed resigns nothing";

    // A session's start closes the panel first and shows the pill after.
    controller.setPanelMode(PanelMode::full);
    controller.setPanelMode(PanelMode::closed);
    // Set after the close but before events run. Had the close resigned at once, the pill would
    // have come too late to keep the keyboard.
    controller.setWorkSessionActive(true);
    drainEvents();
    EXPECT_TRUE(journal.calls.isEmpty());
}

TEST_F(OverlayWindowControllerTest, TheWholeScreenTakesClicksOnlyWhileTheTourCardIsReallyShown)
{
    Journal stateJournal;
    FakeShellState state(stateJournal);
    FakeOnboarding onboarding(stateJournal);
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    controller.setPanelMode(PanelMode::mini);
    OverlayContentWrapper wrapper(controller, state, &onboarding, clock);

    // The card is wanted, but the coordinator has no tooltip left: no card, so
    // the screen outside the panel keeps letting clicks through.
    wrapper.setShowTooltipOverlay(true);
    // The card counts as shown only when it is wanted, the coordinator has a tooltip left and the
    // card is on screen. So far just the first holds.
    EXPECT_FALSE(wrapper.isTooltipCardShown());
    EXPECT_FALSE(controller.layout().isTooltipOverlayVisible);
    EXPECT_NE(window.inputRegion, wholeScreen());

    onboarding.tooltipsLeft = true;
    // Changing the fake's field tells nobody; the wrapper looks at the coordinator again when this
    // is called.
    wrapper.onboardingChanged();
    EXPECT_TRUE(wrapper.wantsTooltipCard());
    EXPECT_FALSE(wrapper.isTooltipCardShown()) << "due, but nothing draws it yet";
    EXPECT_NE(window.inputRegion, wholeScreen());
    wrapper.setTooltipCardOnScreen(true);
    EXPECT_TRUE(wrapper.isTooltipCardShown());
    EXPECT_EQ(window.inputRegion, wholeScreen());
    wrapper.setTooltipCardOnScreen(false);
    EXPECT_NE(window.inputRegion, wholeScreen()) << "the card left the screen";
    wrapper.setTooltipCardOnScreen(true);

    wrapper.setShowTooltipOverlay(false); // the card ends the tour
    EXPECT_FALSE(controller.layout().isTooltipOverlayVisible);
    // The region is back to the small panel's own rectangle, so clicks elsewhere pass through
    // again.
    EXPECT_EQ(window.inputRegion, QRegion(10, 34, 320, 182));

    // A card on screen whose coordinator then reports the tour done goes with it.
    wrapper.setShowTooltipOverlay(true);
    EXPECT_EQ(window.inputRegion, wholeScreen());
    onboarding.tooltipsLeft = false;
    wrapper.onboardingChanged();
    EXPECT_NE(window.inputRegion, wholeScreen());
}

TEST_F(OverlayWindowControllerTest, TheTourStartsWhenTheCoordinatorHasLoadedAPartDoneProgress)
{
    Journal stateJournal;
    FakeShellState state(stateJournal);
    FakeOnboarding onboarding(stateJournal);
    // Set before the wrapper is built, so the wrapper first meets a coordinator whose progress is
    // not known yet.
    onboarding.loading = true;
    ManualClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    OverlayContentWrapper wrapper(controller, state, &onboarding, clock);

    onboarding.pagesDone = true; // a returning user: pages done, a tooltip left
    onboarding.tooltipsLeft = true;
    wrapper.onboardingChanged();
    EXPECT_FALSE(wrapper.isTooltipCardShown()) << "still loading";
    onboarding.loading = false;
    wrapper.onboardingChanged();
    EXPECT_TRUE(wrapper.wantsTooltipCard());
    // Starting the tour also opens the full panel, by way of the shell state and not directly on
    // the controller.
    EXPECT_EQ(state.mode, PanelMode::full);
    wrapper.setTooltipCardOnScreen(true);
    EXPECT_TRUE(controller.layout().isTooltipOverlayVisible);
    // The card must still be there after half a second, whatever timers the start of the tour has
    // set.
    clock.advance(500ms);
    EXPECT_TRUE(wrapper.isTooltipCardShown());

    // This wrapper shares the controller with the one above, so only its own answer is checked.
    // The card is wanted and on screen, and the missing coordinator alone keeps it from counting
    // as shown.
    OverlayContentWrapper without(controller, state, nullptr, clock);
    without.setShowTooltipOverlay(true);
    without.setTooltipCardOnScreen(true);
    EXPECT_FALSE(without.isTooltipCardShown()) << "no coordinator, no tour";
}
