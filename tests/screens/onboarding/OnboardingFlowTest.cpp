/*
 * Drives OnboardingFlow and TourCard without widgets, over the fixture's coordinator, in-memory
 * store and manual clock. The flow goes from loading to a page, and once the last page is done it
 * runs a refresh and then the completion action; the card walks through five tour steps, with a
 * fade after each press. Results are read both from these objects and from the stored profile.
 * Timed work moves as a test advances the clock, and drainEvents follows so that the resumed work
 * has run before the next expectation.
 */
#include "OnboardingFixture.h"

#include "base/Deferred.h"
#include "screens/onboarding/OnboardingFlow.h"
#include "screens/onboarding/TourCard.h"

using namespace wenu;

namespace {

class OnboardingContainer : public OnboardingFixture
{
protected:
    // The refresh waits one second on the manual clock, so a test can look at the flow after the
    // refresh has started and before the completion runs. The marker it logs gives the refresh a
    // place among the flow's own log lines.
    OnboardingFlow::Actions actions()
    {
        return {[this]() -> QCoro::Task<> {
                    ++refreshes;
                    log.lines.append(QStringLiteral("(refresh)"));
                    co_await sleepFor(std::chrono::seconds(1), clock);
                },
                [this] { ++completions; }};
    }
    int refreshes = 0;
    int completions = 0;
};

TEST_F(OnboardingContainer, LoadsTheProgressWhenNobodyHasAndThenShowsItsPage)
{
    // The progress goes straight into the store, without load(), so the flow meets a coordinator
    // that has loaded nothing and must start in the loading state.
    DesktopOnboardingProgress welcomed;
    welcomed.welcomeCompleted = true;
    store.profile.desktopOnboardingProgress = welcomed;
    OnboardingFlow flow(coordinator, actions());
    EXPECT_EQ(flow.shown(), OnboardingFlow::Shown::loading);
    awaitTask(flow.appear());
    EXPECT_EQ(flow.shown(), OnboardingFlow::Shown::page);
    EXPECT_EQ(flow.step(), DesktopOnboardingStep::notifications);
}

TEST_F(OnboardingContainer, ALoadedCoordinatorIsNotLoadedAgain)
{
    load();
    // A second load would bring this name into the coordinator; its name staying empty shows that
    // appear() did not load again.
    store.profile.displayName = QStringLiteral("changed behind its back");
    OnboardingFlow flow(coordinator, actions());
    awaitTask(flow.appear());
    EXPECT_TRUE(coordinator.displayName().isEmpty());
}

TEST_F(OnboardingContainer, TheLastPageRefreshesTheDataThenCompletesOnce)
{
    DesktopOnboardingProgress almost = pagesDone();
    almost.firstTaskCreated = false;
    load(almost);
    OnboardingFlow flow(coordinator, actions());
    // Finishing the one open page starts the transition, which now hangs in the refresh's
    // one-second sleep.
    awaitTask(coordinator.completeStep(DesktopOnboardingStep::firstTask, false));
    EXPECT_EQ(flow.shown(), OnboardingFlow::Shown::nothing) << "the tour runs over the panel, not here";
    EXPECT_TRUE(flow.isTransitioning());
    EXPECT_EQ(completions, 0) << "not before the refresh";
    // The condition flipping meanwhile starts nothing new.
    store.profile.desktopOnboardingProgress = almost;
    // Reloading the unfinished progress turns arePagesDone() false, and completing the step again
    // turns it true while the first transition still waits. A flow that reacted to both changes
    // would count two refreshes.
    awaitTask(coordinator.loadProgress());
    ASSERT_FALSE(coordinator.progress().arePagesDone());
    awaitTask(coordinator.completeStep(DesktopOnboardingStep::firstTask, false));
    clock.advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(completions, 1);
    // indexOf() gives -1 for a missing line. Only the first index needs a check against 0, since
    // the other two must each be greater than the one before.
    const qsizetype first =
        log.lines.indexOf(QStringLiteral("📋 [Desktop] Onboarding complete - refreshing data before transition..."));
    const qsizetype refresh = log.lines.indexOf(QStringLiteral("(refresh)"));
    const qsizetype last = log.lines.indexOf(QStringLiteral("📋 [Desktop] Data refreshed, transitioning to main app"));
    EXPECT_TRUE(first >= 0 && first < refresh && refresh < last) << log.lines.join(u'\n').toStdString();
}

class GuidedTour : public OnboardingFixture
{
protected:
    int finished = 0;
};

TEST_F(GuidedTour, AFreshTourStartsAtTheGesturesAndEndsWithAGreenDone)
{
    load(pagesDone());
    TourCard card(
        coordinator, [this] { ++finished; }, clock);
    EXPECT_EQ(card.counterText(), "1 of 5");
    EXPECT_EQ(card.buttonText(), "Next");
    EXPECT_TRUE(card.isDotFilled(0));
    EXPECT_FALSE(card.isDotFilled(1));
    EXPECT_EQ(TourCard::content(*card.step()).symbol, "hand.draw");

    // Four moves from step 1 reach step 5. If the second press counted too, the tour would run out
    // of steps before the loop ended.
    for (int i = 0; i < 4; ++i) {
        card.advance();
        card.advance(); // a second press during the fade records nothing more
        clock.advance(TourCard::fadeOut);
        drainEvents();
    }
    EXPECT_EQ(card.counterText(), "5 of 5");
    EXPECT_EQ(card.buttonText(), "Done");
    EXPECT_TRUE(card.isDotFilled(4));
    EXPECT_TRUE(card.isShown());

    card.advance();
    EXPECT_FALSE(card.isShown());
    clock.advance(TourCard::fadeOut);
    drainEvents();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(store.profile.desktopOnboardingCompleted);
    EXPECT_FALSE(coordinator.needsTooltips());
}

// Escape leaves the tour wherever it stands as Done on its last step does:
// every tooltip counts as shown, the onboarding is stored complete, and the
// card goes for good.
TEST_F(GuidedTour, LeavingEndsTheTourAsTheLastStepsDoneDoes)
{
    // With 0, 2 or 4 tooltips already shown the card opens at 1, 3 or 5 of 5, so leaving is tried
    // at the start, in the middle and on the last step.
    const int shownBefore[] = {0, 2, 4};
    for (const int shown : shownBefore) {
        SCOPED_TRACE(shown);
        // Assigning over the store wipes the completed profile of the previous pass, and the
        // coordinator made for this pass has loaded nothing yet.
        store = MemoryOnboardingProfileStore();
        DesktopOnboardingCoordinator fresh(store);
        DesktopOnboardingProgress progress = pagesDone();
        for (int i = 0; i < shown; ++i)
            progress.*DesktopOnboardingProgress::shownFlag(allDesktopTooltipSteps()[i]) = true;
        store.profile.desktopOnboardingProgress = progress;
        awaitTask(fresh.loadProgress());
        finished = 0;
        TourCard card(
            fresh, [this] { ++finished; }, clock);
        ASSERT_EQ(card.counterText(), QString::number(shown + 1) + QStringLiteral(" of 5"));

        card.leave();
        card.leave(); // a second Escape during the fade changes nothing
        card.advance();
        EXPECT_FALSE(card.isShown());
        clock.advance(TourCard::fadeOut);
        drainEvents();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(card.step());
        EXPECT_EQ(*store.profile.desktopOnboardingProgress, DesktopOnboardingProgress::completedProgress());
        EXPECT_TRUE(store.profile.desktopOnboardingCompleted);
        EXPECT_FALSE(fresh.needsTooltips());
    }
}

TEST_F(GuidedTour, ResumesAtTheFirstStepNotShownAfterARestart)
{
    load(pagesDone());
    {
        // The inner scope destroys the first card before the restart, so the second run knows only
        // what the store kept. Two advances record steps 1 and 2, and the new card opens at step
        // 3.
        TourCard card(
            coordinator, [this] { ++finished; }, clock);
        for (int i = 0; i < 2; ++i) {
            card.advance();
            clock.advance(TourCard::fadeOut);
            drainEvents();
        }
    }
    // The next run reads the profile afresh.
    DesktopOnboardingCoordinator restarted(store);
    awaitTask(restarted.loadProgress());
    TourCard card(
        restarted, [this] { ++finished; }, clock);
    EXPECT_EQ(card.counterText(), "3 of 5");
    EXPECT_EQ(TourCard::content(*card.step()).title, "Work Sessions");
    EXPECT_TRUE(card.isDotFilled(2));
    EXPECT_FALSE(card.isDotFilled(3));
    EXPECT_EQ(finished, 0);
}

} // namespace
