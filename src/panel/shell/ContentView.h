#pragma once

#include "base/Clock.h"
#include "model/PanelMode.h"
#include "panel/theme/Motion.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace wenu::panel {

class ChatWiring;
class DictationSource;
class DrawerColumn;
class InsightsFeed;
class OnboardingStatus;
class PanelColumn;
class PanelState;
class UpdateStatus;
class WindowSync;

// What the shell works with; everything must outlive the view.
struct ShellServices
{
    PanelState &state;
    WindowSync &window;
    UpdateStatus &update;
    InsightsFeed &insights;
    DictationSource &dictation;
    OnboardingStatus *onboarding = nullptr; // none: the onboarding never shows
    Clock &clock = Clock::current();
};

enum class SignedInScreen { none, updatePage, onboarding, mainLayout };

// Which screens of the root view are present.
struct ScreenLayers
{
    bool signIn = false;
    bool loading = false;
    SignedInScreen signedIn = SignedInScreen::none;
    bool swipeHint = false;
    bool workSessionPill = false;
    bool passwordReset = false;

    bool operator==(const ScreenLayers &) const = default;
};

// The root view's logic: its view state, the screen switch, the panel's
// lifecycle (swipes, shortcut, mode changes, window synchronisation), the error
// alert and sign-out, and the update page. The drawer column, the panel column
// and the chat wiring are its parts. Main thread only.
class ContentView : public QObject
{
    Q_OBJECT

public:
    explicit ContentView(ShellServices services, QObject *parent = nullptr);
    ~ContentView() override;

    DrawerColumn &drawers() const { return *m_drawers; }
    PanelColumn &panel() const { return *m_panel; }
    ChatWiring &chat() const { return *m_chat; }
    PanelState &state() const { return m_services.state; }
    WindowSync &window() const { return m_services.window; }
    UpdateStatus &update() const { return m_services.update; }
    InsightsFeed &insights() const { return m_services.insights; }
    Clock &clock() const { return m_services.clock; }

    ScreenLayers screens() const { return m_screens; }
    bool needsOnboarding() const;
    bool isOnboardingLoading() const;
    double maxPanelHeight() const;
    double topInset() const;
    double loginPeekOffset() const;
    double panelPeekOffset() const;
    double expansionProgress() const;
    bool showsEdgeTapArea() const;

    bool showingChat() const { return m_showingChat; }
    void setShowingChat(bool showing);
    double animatedHeight() const { return m_animatedHeight; }
    bool isLoginPanelVisible() const { return m_isLoginPanelVisible; }
    bool onboardingComplete() const { return m_onboardingComplete; }
    void setOnboardingComplete(bool complete);
    bool showSwipeHint() const { return m_showSwipeHint; }
    bool showUpdatePageFromSettings() const { return m_showUpdatePageFromSettings; }
    bool shouldConsumeGestures() const { return m_shouldConsumeGestures; }
    // The animation of the last panel mode change.
    theme::Motion panelModeMotion() const { return m_panelModeMotion; }

    // Lifecycle.
    void handleAppear();
    void handleDisappear();
    void handleSceneActivated();
    // The swipe monitor's and the shortcut's actions.
    void handleRightSwipe();
    void handleLeftSwipe();
    void togglePanelFromShortcut();
    void openMiniFromEdge();
    void revealLoginPanel();
    void dismissPasswordReset();
    void dismissSwipeHint();
    void closeWorkSessionPill();
    void dismissUpdatePage();
    // What clicking one of the program's notifications opens: the insights
    // drawer, or the onboarding (the full panel once it is finished). Signed
    // out, the sign-in shows; an unfinished onboarding comes before insights.
    void openInsightsFromNotification();
    void openOnboardingFromNotification();

    // Changes the panel mode; the mode handler follows.
    void changePanelMode(PanelMode mode, theme::Motion motion);
    void updateDrawerVisibility();

    // The error alert: the message while one waits to be seen.
    std::optional<QString> errorAlertText() const;
    void dismissErrorAlert();
    // Never fails to its caller: a failed sign-out is logged and the local
    // session is cleared all the same.
    QCoro::Task<> signOut();
    void requestUpdatePage();

Q_SIGNALS:
    void screensChanged();
    // Peek offsets, top inset or the edge tap area may have moved.
    void geometryChanged();
    void animatedHeightChanged(bool animated);
    void showingChatChanged();
    void viewStateChanged();
    void errorAlertChanged();
    void shouldConsumeGesturesChanged(bool consume);
    void swipeMonitorStartRequested();
    void swipeMonitorStopRequested();

private:
    bool signInScreen() const;
    ScreenLayers computeScreens() const;
    void refreshScreens();
    void syncLoginWindowFlags();
    void installSwipeMonitor();
    void setShouldConsumeGestures(bool consume);
    void setAnimatedHeight(double height, bool animated);
    void setShowSwipeHint(bool show);
    void setLoginPanelVisible(bool visible);
    void closePages();
    void openFullForOnboarding();
    // Shows the sign-in or the onboarding when either must come first.
    bool openWhatComesFirst();

    void handlePanelModeChange();
    void handleAuthenticationChange();
    void handleSessionCheckChange();
    void handleCoordinatorLoaded(bool oldValue, bool newValue);
    void handleInsightActivated();
    void onboardingCardAppeared();
    void onboardingCardDisappeared();
    void updateCardAppeared();
    void updateCardDisappeared();
    void updatePageAppeared();

    ShellServices m_services;
    std::unique_ptr<DrawerColumn> m_drawers;
    std::unique_ptr<PanelColumn> m_panel;
    std::unique_ptr<ChatWiring> m_chat;

    ScreenLayers m_screens;
    bool m_showingChat = false;
    double m_animatedHeight;
    bool m_skipHeightAnimation = false;
    bool m_isLoginPanelVisible = true;
    bool m_onboardingComplete = false;
    bool m_hasShownSwipeHint = false;
    bool m_showSwipeHint = false;
    bool m_showUpdatePageFromSettings = false;
    bool m_shouldConsumeGestures = false;
    theme::Motion m_panelModeMotion = theme::motion::modeChange;
    Clock::TimerPtr m_shrinkTimer;
    Clock::TimerPtr m_swipeHintTimer;
};

} // namespace wenu::panel
