/*
 * Plays the panel's top-level view through sign-in, onboarding, updates, gestures, notification
 * clicks and sign-out. The tests change the fixture's state, window, update and onboarding objects
 * or call the view's handlers, then read back the screens, the panel mode, the offsets and the
 * heights. Delayed steps run on the fixture's clock, so advance moves time by exact milliseconds,
 * and pairs such as 349 and 1 pin the moment at which something happens. State and window belong
 * to the fixture and keep their values when a test calls appear again.
 */
#include "ShellFixture.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"

using namespace wenu;
using namespace wenu::panel;
using namespace wenu::panel::testing;

namespace {

class ContentViewTest : public ShellFixture
{
};

TEST_F(ContentViewTest, ScreenSwitchFollowsSessionAndChecks)
{
    // Built by hand and not through appear, because this test needs the moment at launch when the
    // session check is still running.
    ShellServices services{state, window, update, insights, dictation, &onboarding, clock};
    ContentView v(services);
    v.handleAppear();
    // At launch only the loading card.
    EXPECT_EQ(v.screens(), (ScreenLayers{false, true, SignedInScreen::none, false, false, false}));

    // When the check ends without a session, the sign-in takes over from the loading card, and the
    // window learns of it through its login flags.
    state.setIsCheckingSession(false);
    EXPECT_TRUE(v.screens().signIn);
    EXPECT_TRUE(window.isInLoginMode());
    EXPECT_TRUE(window.isLoginVisible());

    // Signed in while the coordinator loads: no signed-in screen, overlays still show.
    state.setIsAuthenticated(true);
    state.setIsShowingPasswordReset(true);
    state.setIsWorkSessionActive(true);
    EXPECT_EQ(v.screens(), (ScreenLayers{false, false, SignedInScreen::none, false, true, true}));
    EXPECT_FALSE(window.isInLoginMode());

    v.dismissPasswordReset();
    EXPECT_FALSE(v.screens().passwordReset);
}

TEST_F(ContentViewTest, OnboardingCardUntilPagesDoneOrCompleted)
{
    ContentView &v = appear(true, true);
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::none);
    onboarding.setIsLoading(false);
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::onboarding);
    EXPECT_TRUE(logged(QStringLiteral("📋 [Desktop] Coordinator loaded - showing onboarding")));
    // The test sets no mode: the view opens the panel to full by itself once the onboarding has
    // loaded.
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_TRUE(window.isOnboardingVisible());

    // Finishing the pages also gives up the window's onboarding flag, which would otherwise still
    // be set over the main layout.
    v.setOnboardingComplete(true);
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::mainLayout);
    EXPECT_FALSE(window.isOnboardingVisible());
    EXPECT_TRUE(logged(QStringLiteral("📋 [Desktop] Onboarding pages completed - data already refreshed")));
}

TEST_F(ContentViewTest, WithoutCoordinatorOrWithAllPagesDoneTheMainLayoutShows)
{
    onboarding.setIsLoading(false);
    onboarding.setAllPagesDone(true);
    EXPECT_EQ(appear(true, true).screens().signedIn, SignedInScreen::mainLayout);
    EXPECT_EQ(appear(true, false).screens().signedIn, SignedInScreen::mainLayout);
}

TEST_F(ContentViewTest, ForcedUpdateTakesPrecedenceAndOpensThePanel)
{
    // The onboarding has loaded and its pages are not done, so its card would be due. The forced
    // update has to win over it.
    onboarding.setIsLoading(false);
    update.setUpdate(true, true);
    ContentView &v = appear(true, true);
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::updatePage);
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_TRUE(window.isOnboardingVisible());
    EXPECT_GE(activationRequests, 1);

    // A forced update cannot be put off.
    v.dismissUpdatePage();
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::updatePage);

    // Closing with a swipe gives up the onboarding visibility; reopening takes it back.
    v.handleLeftSwipe();
    EXPECT_EQ(mode(), PanelMode::closed);
    EXPECT_FALSE(window.isOnboardingVisible());
    v.togglePanelFromShortcut();
    EXPECT_TRUE(window.isOnboardingVisible());
}

TEST_F(ContentViewTest, UpdatePageFromSettingsOnlyWhileAnUpdateIsAvailable)
{
    ContentView &v = appear();
    state.setPanelMode(PanelMode::full);
    state.setPageShown(PanelPage::accountSettings, true);
    v.requestUpdatePage();
    // The settings page goes at once, while the request itself takes effect 400 ms later: still
    // off at 399, on at 400.
    EXPECT_FALSE(state.isPageShown(PanelPage::accountSettings));
    advance(399);
    EXPECT_FALSE(v.showUpdatePageFromSettings());
    advance(1);
    EXPECT_TRUE(v.showUpdatePageFromSettings());
    // The request alone changes nothing on screen, because no update is available yet.
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::mainLayout);

    // Offered, dismissed and offered again: the standing request from the settings brings up the
    // page even after the dismissal.
    update.setUpdate(true, false);
    update.dismissUpdate();
    update.setUpdate(true, false);
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::updatePage);
    v.dismissUpdatePage();
    EXPECT_EQ(v.screens().signedIn, SignedInScreen::mainLayout);
    // Leaving the page also clears the request, so that it does not come back by itself.
    EXPECT_FALSE(v.showUpdatePageFromSettings());
    EXPECT_FALSE(window.isOnboardingVisible());
}

// The swipe and shortcut rules: from a mode and a situation, what each gesture leaves.
TEST_F(ContentViewTest, SwipeAndShortcutTable)
{
    enum class Gesture { right, left, shortcut };
    struct Case
    {
        const char *name;
        PanelMode from;
        // Decides whether a right swipe may open a closed panel: away from the edge it stays
        // closed, at the edge it goes to mini.
        bool atEdge;
        // During a work session a right swipe neither opens nor widens the panel, and the shortcut
        // does not open it, but a left swipe and the shortcut still close it.
        bool session;
        bool drawerOpen;
        Gesture gesture;
        PanelMode to;
        // Looked at only when a drawer was opened. A left swipe is spent on closing the drawer and
        // leaves the panel full, while the shortcut closes the panel and leaves the drawer as it
        // was.
        bool drawerStaysOpen;
    };
    const Case cases[] = {
        {"right, closed, away from edge", PanelMode::closed, false, false, false, Gesture::right, PanelMode::closed,
         false},
        {"right, closed, at edge", PanelMode::closed, true, false, false, Gesture::right, PanelMode::mini, false},
        {"right, closed, session", PanelMode::closed, true, true, false, Gesture::right, PanelMode::closed, false},
        {"right, mini", PanelMode::mini, false, false, false, Gesture::right, PanelMode::full, false},
        {"right, mini, session", PanelMode::mini, false, true, false, Gesture::right, PanelMode::mini, false},
        {"right, full", PanelMode::full, true, false, false, Gesture::right, PanelMode::full, false},
        {"left, full", PanelMode::full, false, false, false, Gesture::left, PanelMode::closed, false},
        {"left, mini, session", PanelMode::mini, false, true, false, Gesture::left, PanelMode::closed, false},
        {"left, full, drawer", PanelMode::full, false, false, true, Gesture::left, PanelMode::full, false},
        {"left, closed", PanelMode::closed, false, false, false, Gesture::left, PanelMode::closed, false},
        {"shortcut, closed", PanelMode::closed, false, false, false, Gesture::shortcut, PanelMode::mini, false},
        {"shortcut, closed, session", PanelMode::closed, false, true, false, Gesture::shortcut, PanelMode::closed,
         false},
        {"shortcut, full, drawer", PanelMode::full, false, false, true, Gesture::shortcut, PanelMode::closed, true},
        {"shortcut, mini, session", PanelMode::mini, false, true, false, Gesture::shortcut, PanelMode::closed, false},
    };
    ContentView &v = appear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One view runs through the whole table, so each case first clears the drawer and sets
        // every input again. Otherwise a result could come from the row before.
        v.drawers().closeDrawers();
        state.setPanelMode(c.from);
        window.setIsCursorAtLeftEdge(c.atEdge);
        state.setIsWorkSessionActive(c.session);
        // A page is open in the cases that start full, so for these the check after closing shows
        // that the close also hid the page.
        state.setPageShown(PanelPage::accountSettings, c.from == PanelMode::full);
        if (c.drawerOpen)
            v.drawers().openDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
        switch (c.gesture) {
        case Gesture::right: v.handleRightSwipe(); break;
        case Gesture::left: v.handleLeftSwipe(); break;
        case Gesture::shortcut: v.togglePanelFromShortcut(); break;
        }
        EXPECT_EQ(mode(), c.to);
        if (c.drawerOpen)
            EXPECT_EQ(v.drawers().isAnyDrawerOpen(), c.drawerStaysOpen);
        if (c.to == PanelMode::closed && c.from != PanelMode::closed)
            EXPECT_FALSE(state.isPageShown(PanelPage::accountSettings));
        // Gestures are swallowed exactly while the panel is open.
        EXPECT_EQ(v.shouldConsumeGestures(), c.to != PanelMode::closed);
        // Lets delayed work from this case, such as the shrink that follows a close, run out
        // before the next case sets its mode.
        advance(1000);
    }
}

TEST_F(ContentViewTest, SignInScreenSwipesPullThePanelInAndOut)
{
    ContentView &v = appear(false);
    v.handleLeftSwipe();
    EXPECT_FALSE(v.isLoginPanelVisible());
    EXPECT_FALSE(window.isLoginVisible());
    // At -322 the card is out of the way. With the cursor still at the edge, the next left swipe
    // leaves it at -306, so 16 more of it can be seen.
    EXPECT_EQ(v.loginPeekOffset(), -322);
    window.setIsCursorAtLeftEdge(true);
    // Reaching the edge pulls it out again and makes the window key.
    EXPECT_TRUE(v.isLoginPanelVisible());
    EXPECT_TRUE(window.isLoginVisible());
    EXPECT_EQ(keyWindowRequests, 1);
    v.handleLeftSwipe();
    EXPECT_EQ(v.loginPeekOffset(), -306);
    v.handleRightSwipe();
    EXPECT_TRUE(v.isLoginPanelVisible());
    // The swipes on the sign-in screen move only the login card. The panel's own mode stays closed
    // throughout.
    EXPECT_EQ(mode(), PanelMode::closed);
}

TEST_F(ContentViewTest, ClosingShrinksAfterADelayAndCollapsesTheSections)
{
    ContentView &v = appear();
    state.setPanelMode(PanelMode::full);
    EXPECT_EQ(v.animatedHeight(), 600);
    v.setShowingChat(true);
    v.handleLeftSwipe();
    // The chat and the sections close together with the swipe, while the height waits: 600 for
    // another 349 ms, then 125 at 350.
    EXPECT_FALSE(v.showingChat());
    EXPECT_EQ(state.collapseCount, 1);
    advance(349);
    EXPECT_EQ(window.contentHeight(), 600);
    advance(1);
    EXPECT_EQ(window.contentHeight(), 125);
    EXPECT_EQ(v.animatedHeight(), 125);
}

TEST_F(ContentViewTest, AShrinkDueFromACloseNeverHitsAReopenedPanel)
{
    ContentView &v = appear();
    state.setPanelMode(PanelMode::full);
    v.togglePanelFromShortcut();
    advance(200);
    // The close at 0 makes a shrink due at 350. The panel reopens at 200 and the clock then runs
    // to 700, past that moment, so a shrink left waiting would show as 125.
    state.setPanelMode(PanelMode::full);
    advance(500);
    EXPECT_EQ(v.animatedHeight(), 600);
    EXPECT_EQ(window.contentHeight(), 600);
}

TEST_F(ContentViewTest, OnboardingModeJumpsBetweenClosedAndFullAndHintsOnce)
{
    onboarding.setIsLoading(false);
    ContentView &v = appear(true, true);
    v.drawers().openDrawer(PendingDrawer::of(PendingDrawer::Kind::settings));
    v.handleLeftSwipe();
    EXPECT_EQ(mode(), PanelMode::closed);
    // On the main layout a left swipe would have closed the drawer first. Here the panel closes at
    // once and the drawer stays open.
    EXPECT_TRUE(v.drawers().isAnyDrawerOpen());
    EXPECT_TRUE(v.screens().swipeHint);
    EXPECT_FALSE(window.isOnboardingVisible());

    v.handleRightSwipe();
    // Goes from closed straight to full, where the main layout would stop at mini.
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_FALSE(v.showSwipeHint());
    v.handleLeftSwipe();
    // The hint belongs to the first close. A second one must not bring it back.
    EXPECT_FALSE(v.showSwipeHint());
}

// A click on one of the program's notifications: the insights drawer or the
// onboarding, unless the sign-in or an unfinished onboarding must come first.
TEST_F(ContentViewTest, ANotificationClickOpensWhatItAnnounced)
{
    struct Case
    {
        // More than a label: the case "insights, drawer already open" is picked out by this text
        // below, so a change here has to be made there too.
        const char *what;
        bool signedIn;
        bool onboardingDone;
        bool insights; // else a reminder
        PanelMode from;
        PanelMode to;
        // With the onboarding unfinished, a click on an insights notification leaves this false
        // and shows the onboarding instead.
        bool insightsDrawer;
        bool onboardingShown;
    };
    const Case cases[] = {
        {"insights, closed panel", true, true, true, PanelMode::closed, PanelMode::full, true, false},
        {"insights, mini panel", true, true, true, PanelMode::mini, PanelMode::full, true, false},
        {"insights, drawer already open", true, true, true, PanelMode::full, PanelMode::full, true, false},
        {"insights before onboarding", true, false, true, PanelMode::closed, PanelMode::full, false, true},
        {"reminder", true, false, false, PanelMode::closed, PanelMode::full, false, true},
        {"reminder after onboarding", true, true, false, PanelMode::mini, PanelMode::full, false, false},
        {"insights signed out", false, true, true, PanelMode::closed, PanelMode::closed, false, false},
    };
    for (const Case &c : cases) {
        // What the state and the window keep from the case before.
        state.hideDrawer(DrawerSlot::insights);
        window.setIsOnboardingVisible(false);
        onboarding.setIsLoading(false);
        onboarding.setAllPagesDone(c.onboardingDone);
        ContentView &v = appear(c.signedIn, true);
        if (!c.signedIn)
            v.handleLeftSwipe(); // the sign-in pushed aside
        // Set after appear, because an onboarding that is due can open the panel by itself and
        // would overwrite the starting mode.
        state.setPanelMode(c.from);
        if (std::string(c.what) == "insights, drawer already open")
            v.panel().toggleInsightsDrawer();
        // Delayed work from the preparation must be over before the click, so that what is seen
        // afterwards comes from the click.
        advance(1000);

        if (c.insights)
            v.openInsightsFromNotification();
        else
            v.openOnboardingFromNotification();
        advance(1000);
        EXPECT_EQ(mode(), c.to) << c.what;
        EXPECT_EQ(v.drawers().isShown(DrawerSlot::insights), c.insightsDrawer) << c.what;
        EXPECT_EQ(v.screens().signedIn == SignedInScreen::onboarding, c.onboardingShown) << c.what;
        EXPECT_EQ(window.isOnboardingVisible(), c.onboardingShown) << c.what;
        // The card was pushed aside before the click, so seeing it again means the click pulled it
        // back. The panel itself stays closed until the user has signed in.
        if (!c.signedIn)
            EXPECT_TRUE(v.isLoginPanelVisible()) << c.what;
    }
}

TEST_F(ContentViewTest, ClosingTheSessionPillReopensFullOnTheSummary)
{
    ContentView &v = appear();
    state.setPanelMode(PanelMode::mini);
    v.closeWorkSessionPill();
    EXPECT_EQ(mode(), PanelMode::closed);
    // The summary page is marked as shown while the panel is still closed, so it is already there
    // when the panel reopens 100 ms later.
    EXPECT_TRUE(state.isPageShown(PanelPage::workSessionSummary));
    // Starts as true, so the false expected below can only come from a signal that was really
    // sent.
    bool animated = true;
    QObject::connect(&v, &ContentView::animatedHeightChanged, [&animated](bool a) { animated = a; });
    advance(100);
    EXPECT_EQ(mode(), PanelMode::full);
    EXPECT_EQ(v.animatedHeight(), 600);
    EXPECT_FALSE(animated);
    // A second more takes the clock past the 350 ms at which a close shrinks the panel. The height
    // has to stay at 600, as the panel is open again.
    advance(1000);
    EXPECT_EQ(v.animatedHeight(), 600);
}

TEST_F(ContentViewTest, EdgeTapOpensMiniOnlyWhenOffered)
{
    ContentView &v = appear();
    v.openMiniFromEdge();
    EXPECT_EQ(mode(), PanelMode::closed);
    state.setIsWorkSessionActive(true);
    window.setIsCursorAtLeftEdge(true);
    // In a work session the closed panel stays at -330 even with the cursor at the edge. Without
    // one it peeks out to -306, and only then does a tap open it.
    EXPECT_EQ(v.panelPeekOffset(), -330);
    v.openMiniFromEdge();
    EXPECT_EQ(mode(), PanelMode::closed);
    state.setIsWorkSessionActive(false);
    EXPECT_EQ(v.panelPeekOffset(), -306);
    v.openMiniFromEdge();
    EXPECT_EQ(mode(), PanelMode::mini);
    EXPECT_EQ(v.panelPeekOffset(), 0);
}

TEST_F(ContentViewTest, LoadsOnAppearOnlyWhenSignedInAndFetchesInsightsAfterSignIn)
{
    appear(false);
    EXPECT_EQ(state.loadDataCount, 0);
    state.setIsAuthenticated(true);
    EXPECT_EQ(state.loadDataCount, 0);
    // Signing in while the view is up fetches the insights once but does not make the view load
    // the data. That load belongs to appearing with a session.
    EXPECT_EQ(insights.fetchCount, 1);
    appear(true);
    EXPECT_EQ(state.loadDataCount, 1);
    EXPECT_EQ(state.loadWorkSessionsCount, 1);
}

TEST_F(ContentViewTest, ErrorAlertShowsTheLatestMessageAndOkClearsIt)
{
    ContentView &v = appear();
    int changes = 0;
    QObject::connect(&v, &ContentView::errorAlertChanged, [&changes] { ++changes; });
    state.setErrorMessage(QStringLiteral("Failed to load data: offline"));
    state.setErrorMessage(QStringLiteral("Could not create task: offline"));
    EXPECT_EQ(v.errorAlertText(), QStringLiteral("Could not create task: offline"));
    v.dismissErrorAlert();
    EXPECT_FALSE(v.errorAlertText());
    // The same text as the one just dismissed has to raise the alert again, or a repeated failure
    // would go unseen.
    state.setErrorMessage(QStringLiteral("Could not create task: offline"));
    EXPECT_TRUE(v.errorAlertText());
    // Two messages, one dismissal and the repeated message make four changes.
    EXPECT_EQ(changes, 4);
}

TEST_F(ContentViewTest, SignOutClearsTheLocalSessionAlsoWhenTheServerFails)
{
    // The failing round comes second, so the error line it logs cannot be found by the round that
    // expects none.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing sign-out" : "sign-out");
        ContentView &v = appear();
        state.setPageShown(PanelPage::accountSettings, true);
        // Gives the sign-out something to clear. With an empty profile the check on the name would
        // pass whatever happened.
        state.setProfile(Profile{QStringLiteral("Ada"), 3600});
        state.failSignOut = fails;
        v.signOut();
        advance(0);
        EXPECT_FALSE(state.isAuthenticated());
        EXPECT_FALSE(state.isPageShown(PanelPage::accountSettings));
        EXPECT_EQ(state.profile().displayName, QString());
        EXPECT_TRUE(v.screens().signIn);
        EXPECT_TRUE(window.isInLoginMode());
        // A failed sign-out goes to the log and not to the alert, since the user is signed out
        // locally either way.
        EXPECT_FALSE(v.errorAlertText());
        EXPECT_EQ(logged(QStringLiteral("❌ Logout error: simulated failure")), fails);
    }
}

TEST_F(ContentViewTest, SwipeMonitorRestartsOnActivationAndStopsWithDictationOnDisappear)
{
    ContentView &v = appear();
    int starts = 0;
    int stops = 0;
    QObject::connect(&v, &ContentView::swipeMonitorStartRequested, [&starts] { ++starts; });
    QObject::connect(&v, &ContentView::swipeMonitorStopRequested, [&stops] { ++stops; });
    state.setPanelMode(PanelMode::mini);
    // Makes the window disagree with the state. Activation has to settle it in the state's favour,
    // which puts the window back to mini.
    window.setPanelMode(PanelMode::closed);
    v.handleSceneActivated();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(window.panelMode(), PanelMode::mini);

    v.setShowingChat(true);
    v.chat().startTranscription();
    dictation.hear(QStringLiteral("half a thought"));
    // Moves time on with the dictation still running, so the view disappears in the middle of it.
    advance(50);
    v.handleDisappear();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(dictation.isListening());
    // No timer may outlast the view, or its callback would run after the view has gone from the
    // screen.
    EXPECT_EQ(clock.pendingTimers(), 0);
}

} // namespace
