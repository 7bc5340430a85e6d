/*
 * Decides which screens the panel shows and how tall it is, and keeps the window's flags in step.
 * Changes arrive as signals from the services; refreshScreens() turns them into a ScreenLayers
 * value, stores it and runs the entry and exit hooks of the signed-in screen that changed. The
 * panel mode takes a round trip: changePanelMode() writes it to PanelState, and
 * handlePanelModeChange() answers the resulting signal by updating height, gestures and window.
 * These two paths can call each other, so new values are stored before hooks or signals run.
 */
#include "panel/shell/ContentView.h"

#include "base/Log.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/OnboardingStatus.h"
#include "panel/ports/PanelState.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ChatWiring.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Geometry.h"

#include <QPointer>

namespace wenu::panel {

ContentView::ContentView(ShellServices services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_animatedHeight(theme::geometry::initialHeight)
{
    // Each part receives this view while it is still being built. The services are already set by
    // the initialiser list, but a part made here cannot yet reach the ones created after it.
    m_drawers = std::make_unique<DrawerColumn>(*this);
    m_panel = std::make_unique<PanelColumn>(*this);
    m_chat = std::make_unique<ChatWiring>(*this, services.dictation);

    PanelState &state = services.state;
    connect(&state, &PanelState::panelModeChanged, this, &ContentView::handlePanelModeChange);
    connect(&state, &PanelState::isAuthenticatedChanged, this, &ContentView::handleAuthenticationChange);
    connect(&state, &PanelState::isCheckingSessionChanged, this, &ContentView::handleSessionCheckChange);
    connect(&state, &PanelState::activeInsightChanged, this, &ContentView::handleInsightActivated);
    connect(&state, &PanelState::errorMessageChanged, this, &ContentView::errorAlertChanged);
    connect(&state, &PanelState::isShowingPasswordResetChanged, this, &ContentView::refreshScreens);
    // A work session affects the drawers, the pill and the choice of peek offset, so all three are
    // brought up to date.
    connect(&state, &PanelState::isWorkSessionActiveChanged, this, [this] {
        updateDrawerVisibility();
        refreshScreens();
        Q_EMIT geometryChanged();
    });
    connect(&state, &PanelState::isWorkSessionCompletionVisibleChanged, this, &ContentView::updateDrawerVisibility);
    connect(&services.update, &UpdateStatus::changed, this, &ContentView::refreshScreens);
    // Reaching the left edge reveals the sign-in panel only while that screen is present. The
    // geometry signal goes out in both directions, because the peek offsets depend on the cursor.
    connect(&services.window, &WindowSync::isCursorAtLeftEdgeChanged, this, [this] {
        if (window().isCursorAtLeftEdge() && m_screens.signIn)
            revealLoginPanel();
        Q_EMIT geometryChanged();
    });
    connect(&services.window, &WindowSync::screenChanged, this, &ContentView::geometryChanged);
    if (services.onboarding) {
        connect(services.onboarding, &OnboardingStatus::isLoadingChanged, this, &ContentView::handleCoordinatorLoaded);
        connect(services.onboarding, &OnboardingStatus::progressChanged, this, &ContentView::refreshScreens);
    }
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
ContentView::~ContentView() = default;

// False while signed out, while the status is loading or without a status object. After that,
// either allPagesDone() or the local m_onboardingComplete flag is enough to end the onboarding.
bool ContentView::needsOnboarding() const
{
    const OnboardingStatus *onboarding = m_services.onboarding;
    if (!onboarding || !state().isAuthenticated() || onboarding->isLoading())
        return false;
    if (onboarding->allPagesDone())
        return false;
    return !m_onboardingComplete;
}

bool ContentView::isOnboardingLoading() const
{
    return m_services.onboarding && state().isAuthenticated() && m_services.onboarding->isLoading();
}

double ContentView::maxPanelHeight() const
{
    // The panel:: prefix picks the free function of the namespace; the bare name would find this
    // member and call it with a wrong argument. The other geometry getters do the same.
    return panel::maxPanelHeight(window().visibleScreenHeight());
}

double ContentView::topInset() const
{
    return panel::topInset(window().isInFullScreenSpace(), window().menuBarHeight());
}

double ContentView::loginPeekOffset() const
{
    return panel::loginPeekOffset(m_isLoginPanelVisible, window().isCursorAtLeftEdge());
}

double ContentView::panelPeekOffset() const
{
    return panel::panelPeekOffset(state().panelMode(), state().isWorkSessionActive(), window().isCursorAtLeftEdge());
}

double ContentView::expansionProgress() const
{
    return panel::expansionProgress(m_animatedHeight, maxPanelHeight());
}

// Tests the stored screens, not freshly computed ones, so the answer matches what screensChanged()
// last announced.
bool ContentView::showsEdgeTapArea() const
{
    return m_screens.signedIn == SignedInScreen::mainLayout
        && panel::showsEdgeTapArea(state().panelMode(), window().isCursorAtLeftEdge(), state().isWorkSessionActive());
}

// The flag is stored before the signal, so listeners already read the new value. Hiding the chat
// also stops dictation through the chat wiring, and gestures stay consumed while the panel is open
// or the chat shows.
void ContentView::setShowingChat(bool showing)
{
    if (m_showingChat == showing)
        return;
    m_showingChat = showing;
    Q_EMIT showingChatChanged();
    m_chat->showingChatChanged(showing);
    setShouldConsumeGestures(state().panelMode() != PanelMode::closed || m_showingChat);
}

void ContentView::setOnboardingComplete(bool complete)
{
    if (std::exchange(m_onboardingComplete, complete) == complete)
        return;
    if (complete) {
        logLine(QStringLiteral("📋"), QStringLiteral("Desktop"),
                QStringLiteral("Onboarding pages completed - data already refreshed"));
        window().setIsOnboardingVisible(false);
    }
    refreshScreens();
}

// The screen switch.

bool ContentView::signInScreen() const
{
    // Computed live from the state, unlike m_screens.signIn, which holds the result of the last
    // refresh. While a session check runs the loading layer takes its place.
    return !state().isAuthenticated() && !state().isCheckingSession();
}

ScreenLayers ContentView::computeScreens() const
{
    ScreenLayers layers;
    layers.signIn = signInScreen();
    layers.loading = state().isCheckingSession();
    // Until the onboarding status has loaded, no signed-in screen is chosen, so the main layout
    // does not flash up before an onboarding.
    if (state().isAuthenticated() && !isOnboardingLoading()) {
        const UpdateStatus &update = m_services.update;
        // The update page outranks the onboarding, which outranks the main layout. A request from
        // the settings counts only while an update is available; with a prompt due and an
        // unfinished onboarding the result is updatePage, and the swipe hint is off too.
        if (update.shouldShowUpdatePrompt() || (m_showUpdatePageFromSettings && update.isUpdateAvailable()))
            layers.signedIn = SignedInScreen::updatePage;
        else if (needsOnboarding())
            layers.signedIn = SignedInScreen::onboarding;
        else
            layers.signedIn = SignedInScreen::mainLayout;
    }
    layers.swipeHint = layers.signedIn == SignedInScreen::onboarding && m_showSwipeHint;
    layers.workSessionPill = state().isWorkSessionActive();
    layers.passwordReset = state().isShowingPasswordReset();
    return layers;
}

void ContentView::refreshScreens()
{
    const ScreenLayers before = m_screens;
    const ScreenLayers after = computeScreens();
    if (before == after)
        return;
    // Stored before the hooks run, because they change the panel mode, whose handler calls
    // refreshScreens() again. The nested call then compares against the new value and returns
    // instead of running the hooks twice.
    m_screens = after;
    if (before.signedIn != after.signedIn) {
        // Exit hooks run before entry hooks. Going from updatePage to onboarding, the first clears
        // the window's onboarding flag and the second sets it; the other way round it would end up
        // cleared.
        if (before.signedIn == SignedInScreen::updatePage)
            updateCardDisappeared();
        if (before.signedIn == SignedInScreen::onboarding)
            onboardingCardDisappeared();
        if (after.signedIn == SignedInScreen::updatePage) {
            updateCardAppeared();
            updatePageAppeared();
        }
        if (after.signedIn == SignedInScreen::onboarding)
            onboardingCardAppeared();
    }
    Q_EMIT screensChanged();
    Q_EMIT geometryChanged();
}

// Lifecycle.

void ContentView::handleAppear()
{
    if (state().isAuthenticated()) {
        // Dropped tasks run on by themselves; each reports its own failure.
        state().loadData();
        state().loadWorkSessions(10);
        insights().fetchInsights();
    }
    window().setPanelMode(state().panelMode());
    syncLoginWindowFlags();
    updateDrawerVisibility();
    // No animation here: the panel takes the height of its current mode directly instead of
    // growing from the initial height.
    setAnimatedHeight(targetHeight(state().panelMode(), maxPanelHeight()), false);
    installSwipeMonitor();
    if (needsOnboarding())
        openFullForOnboarding();
    refreshScreens();
}

// Dictation ends as it does with the chat button, so text still in the input is sent.
void ContentView::handleDisappear()
{
    Q_EMIT swipeMonitorStopRequested();
    m_chat->stopTranscription();
}

void ContentView::handleSceneActivated()
{
    installSwipeMonitor();
    window().setPanelMode(state().panelMode());
    updateDrawerVisibility();
}

// The consume flag is settled before the monitor is asked to start, so it begins with the right
// value.
void ContentView::installSwipeMonitor()
{
    setShouldConsumeGestures(state().panelMode() != PanelMode::closed || m_showingChat);
    Q_EMIT swipeMonitorStartRequested();
}

void ContentView::setShouldConsumeGestures(bool consume)
{
    if (std::exchange(m_shouldConsumeGestures, consume) != consume)
        Q_EMIT shouldConsumeGesturesChanged(consume);
}

// Leaves m_isLoginPanelVisible alone and only masks it, so the panel's earlier position counts
// again when the sign-in screen returns.
void ContentView::syncLoginWindowFlags()
{
    const bool signIn = signInScreen();
    window().setIsInLoginMode(signIn);
    window().setIsLoginVisible(signIn && m_isLoginPanelVisible);
}

void ContentView::setLoginPanelVisible(bool visible)
{
    m_isLoginPanelVisible = visible;
    window().setIsLoginVisible(visible);
    Q_EMIT geometryChanged();
}

// Opens one step per swipe: closed to mini, then mini to full. Closed to mini needs the cursor at
// the left edge, and both steps are blocked by a work session. An unfinished onboarding skips mini
// and goes from closed straight to full, whatever the cursor or session.
void ContentView::handleRightSwipe()
{
    const PanelMode mode = state().panelMode();
    const bool session = state().isWorkSessionActive();
    if (signInScreen()) {
        if (!m_isLoginPanelVisible)
            setLoginPanelVisible(true);
        return;
    }
    if (needsOnboarding() && mode == PanelMode::closed)
        changePanelMode(PanelMode::full, theme::motion::modeChange);
    else if (mode == PanelMode::closed && !session && window().isCursorAtLeftEdge())
        changePanelMode(PanelMode::mini, theme::motion::modeChange);
    else if (mode == PanelMode::mini && !session)
        changePanelMode(PanelMode::full, theme::motion::modeChange);
}

// One swipe closes one layer. In full mode with a drawer open, the first swipe closes the drawers
// and the second closes the panel, from full straight to closed without passing through mini.
void ContentView::handleLeftSwipe()
{
    const PanelMode mode = state().panelMode();
    if (signInScreen()) {
        setLoginPanelVisible(false);
        return;
    }
    if (needsOnboarding()) {
        changePanelMode(PanelMode::closed, theme::motion::modeChange);
    } else if (m_drawers->isAnyDrawerOpen()) {
        m_drawers->closeDrawers();
        updateDrawerVisibility();
    } else if (mode == PanelMode::full) {
        closePages();
        changePanelMode(PanelMode::closed, theme::motion::modeChange);
    } else if (mode == PanelMode::mini) {
        changePanelMode(PanelMode::closed, theme::motion::modeChange);
    }
}

// Any open mode closes, but opening always starts at mini and is refused during a work session.
void ContentView::togglePanelFromShortcut()
{
    if (state().panelMode() != PanelMode::closed) {
        closePages();
        changePanelMode(PanelMode::closed, theme::motion::modeChange);
    } else if (!state().isWorkSessionActive()) {
        changePanelMode(PanelMode::mini, theme::motion::modeChange);
    }
}

// The condition is checked again at the tap, as the cursor or the mode may have changed since the
// area was shown.
void ContentView::openMiniFromEdge()
{
    if (showsEdgeTapArea())
        changePanelMode(PanelMode::mini, theme::motion::modeChange);
}

void ContentView::closePages()
{
    for (PanelPage page :
         {PanelPage::accountSettings, PanelPage::workSessionStats, PanelPage::workSessionSummary, PanelPage::taskStats})
        state().setPageShown(page, false);
}

void ContentView::changePanelMode(PanelMode mode, theme::Motion motion)
{
    // Stored before the mode is set, so that listeners reacting to the change read the motion that
    // belongs to it.
    m_panelModeMotion = motion;
    state().setPanelMode(mode);
}

// The window flag is set here as well, not just in the mode handler, so it also holds when the
// panel was already full.
void ContentView::openFullForOnboarding()
{
    changePanelMode(PanelMode::full, theme::motion::openForOnboarding);
    window().setIsOnboardingVisible(true);
}

void ContentView::handlePanelModeChange()
{
    // A shrink still due from an earlier close must not hit a reopened panel.
    if (m_shrinkTimer) {
        m_shrinkTimer->cancel();
        m_shrinkTimer.reset();
    }
    const PanelMode mode = state().panelMode();
    const bool open = mode != PanelMode::closed;
    window().setPanelMode(mode);
    updateDrawerVisibility();
    setShouldConsumeGestures(open || m_showingChat);
    // During onboarding the window flag follows the panel. The first close shows the swipe hint,
    // once in this view's lifetime, and reopening the panel takes it away.
    if (needsOnboarding()) {
        window().setIsOnboardingVisible(open);
        if (!open && !m_hasShownSwipeHint) {
            m_hasShownSwipeHint = true;
            setShowSwipeHint(true);
        } else if (open && m_showSwipeHint) {
            setShowSwipeHint(false);
        }
    }
    // The update page borrows the window's onboarding flag, so it has to follow the panel in the
    // same way.
    if (m_screens.signedIn == SignedInScreen::updatePage)
        window().setIsOnboardingVisible(open);

    // The skip flag serves one mode change and is cleared as it is used. It also bypasses the
    // closing branch below, so sections stay as they are, the chat is not hidden and no shrink is
    // scheduled.
    if (m_skipHeightAnimation) {
        m_skipHeightAnimation = false;
        setAnimatedHeight(targetHeight(mode, maxPanelHeight()), false);
    } else if (open) {
        setAnimatedHeight(targetHeight(mode, maxPanelHeight()), true);
    } else {
        state().collapseSectionsToTasks();
        setShowingChat(false);
        // The height stays as it was while the panel closes and drops to the mini height only
        // after the delay, so the content does not shrink in view.
        m_shrinkTimer = clock().singleShot(theme::motion::shrinkAfterClose, this, [this] {
            m_shrinkTimer.reset();
            setAnimatedHeight(theme::geometry::miniPanelHeight, false);
        });
    }
    // In the closing branch no new height has been set yet, so this repeats the old one, which
    // holds until the shrink timer fires.
    window().setContentHeight(m_animatedHeight);
    refreshScreens();
    Q_EMIT geometryChanged();
}

void ContentView::setAnimatedHeight(double height, bool animated)
{
    m_animatedHeight = height;
    window().setContentHeight(height);
    Q_EMIT animatedHeightChanged(animated);
}

// Refreshes the screens because the hint is one of the layers, shown only on top of the
// onboarding.
void ContentView::setShowSwipeHint(bool show)
{
    if (std::exchange(m_showSwipeHint, show) == show)
        return;
    Q_EMIT viewStateChanged();
    refreshScreens();
}

void ContentView::dismissSwipeHint()
{
    setShowSwipeHint(false);
}

// Both values depend on which drawers are open, so call this after opening or closing one.
void ContentView::updateDrawerVisibility()
{
    window().setDrawerVisible(m_drawers->isAnyDrawerOpen());
    m_drawers->updateDrawerHeight();
}

void ContentView::handleAuthenticationChange()
{
    syncLoginWindowFlags();
    // Fetches on sign-in only; after a sign-out this handler just updates the window flags and the
    // screens.
    if (state().isAuthenticated())
        insights().fetchInsights();
    refreshScreens();
}

void ContentView::handleSessionCheckChange()
{
    syncLoginWindowFlags();
    refreshScreens();
}

// The second argument is the new loading state. The screens are refreshed at either edge, but the
// panel opens only when loading has ended and the onboarding is still unfinished.
void ContentView::handleCoordinatorLoaded(bool, bool newValue)
{
    refreshScreens();
    if (newValue || !needsOnboarding())
        return;
    logLine(QStringLiteral("📋"), QStringLiteral("Desktop"), QStringLiteral("Coordinator loaded - showing onboarding"));
    openFullForOnboarding();
}

void ContentView::handleInsightActivated()
{
    // The signal also comes when the insight is cleared, as onClose() does. Without a title
    // nothing happens, so clearing does not reopen the chat.
    const std::optional<QString> title = state().activeInsightTitle();
    if (!title)
        return;
    logLine(QStringLiteral("💡"), QStringLiteral("Insight activated: ") + escapedForLog(*title));
    setShowingChat(true);
}

void ContentView::revealLoginPanel()
{
    if (m_isLoginPanelVisible)
        return;
    setLoginPanelVisible(true);
    if (window().isLoginVisible())
        window().makeKeyWindow(false);
}

void ContentView::openInsightsFromNotification()
{
    if (!openWhatComesFirst())
        panel().openInsightsDrawer();
}

void ContentView::openOnboardingFromNotification()
{
    if (!openWhatComesFirst() && state().panelMode() != PanelMode::full)
        changePanelMode(PanelMode::full, theme::motion::modeChange);
}

// Returns true when it opened something itself, which tells the notification handlers to leave
// their own target closed.
bool ContentView::openWhatComesFirst()
{
    if (signInScreen()) {
        revealLoginPanel();
        return true;
    }
    if (needsOnboarding()) {
        openFullForOnboarding();
        return true;
    }
    return false;
}

void ContentView::dismissPasswordReset()
{
    state().setIsShowingPasswordReset(false);
}

// Closes the panel and reopens it in full with the session summary. The skip flag is set twice,
// since each mode change uses it up: once for the close here and once for the reopening in the
// timer, so neither of them animates the height.
void ContentView::closeWorkSessionPill()
{
    m_skipHeightAnimation = true;
    setAnimatedHeight(maxPanelHeight(), false);
    changePanelMode(PanelMode::closed, theme::motion::modeChange);
    state().setPageShown(PanelPage::workSessionSummary, true);
    clock().singleShot(theme::motion::pillReopen, this, [this] {
        m_skipHeightAnimation = true;
        changePanelMode(PanelMode::full, theme::motion::openForOnboarding);
    });
    updateDrawerVisibility();
}

// The full height is set explicitly after the mode change, so it is reached even if the panel was
// already full and no mode change follows.
void ContentView::onboardingCardAppeared()
{
    const double height = maxPanelHeight();
    changePanelMode(PanelMode::full, theme::motion::openForOnboarding);
    setAnimatedHeight(height, true);
    window().setIsOnboardingVisible(true);
}

void ContentView::onboardingCardDisappeared()
{
    window().setIsOnboardingVisible(false);
}

// The update page.

void ContentView::updateCardAppeared()
{
    const double height = maxPanelHeight();
    changePanelMode(PanelMode::full, theme::motion::openForOnboarding);
    setAnimatedHeight(height, true);
    window().setIsOnboardingVisible(true);
    window().makeKeyWindow(true);
}

void ContentView::updatePageAppeared()
{
    // Opens a closed panel only for a due prompt, not for a page requested from the settings.
    if (state().panelMode() == PanelMode::closed && update().shouldShowUpdatePrompt())
        changePanelMode(PanelMode::full, theme::motion::openForOnboarding);
    window().makeKeyWindow(true);
}

void ContentView::updateCardDisappeared()
{
    window().setIsOnboardingVisible(false);
    // Forgets the settings request, or the page would come back at the next refresh while an
    // update is available.
    m_showUpdatePageFromSettings = false;
}

void ContentView::dismissUpdatePage()
{
    // computeScreens() shows the page for either of two reasons, so the settings request and the
    // prompt are both dealt with before the refresh.
    m_showUpdatePageFromSettings = false;
    update().dismissUpdate();
    refreshScreens();
}

// The error alert and the sign-out.

std::optional<QString> ContentView::errorAlertText() const
{
    return state().errorMessage();
}

void ContentView::dismissErrorAlert()
{
    state().clearErrorMessage();
}

QCoro::Task<> ContentView::signOut()
{
    // The view may be deleted while the backend answers; in that case nothing more is done, not
    // even the local reset.
    QPointer<ContentView> self(this);
    const std::optional<QString> error = co_await state().signOutOfBackend();
    if (!self)
        co_return;
    // The backend forgets this device's session whatever the server said, so
    // staying signed in on screen would show a user who can no longer act.
    if (error)
        logLine(QStringLiteral("❌"), QStringLiteral("Logout error: ") + escapedForLog(*error));
    state().resetAfterSignOut();
}

void ContentView::requestUpdatePage()
{
    // The settings page closes first and the update page follows after a delay. Whether it then
    // shows is decided by the refresh, which also requires an available update.
    state().setPageShown(PanelPage::accountSettings, false);
    clock().singleShot(theme::motion::updatePageRequest, this, [this] {
        m_showUpdatePageFromSettings = true;
        refreshScreens();
    });
}

} // namespace wenu::panel
