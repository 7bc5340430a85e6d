#include "shell/startup/DesktopEntry.h"

#include "base/ManualClock.h"
#include "base/NotificationCenter.h"
#include "shell/overlay/OverlayWindowController.h"
#include "support/LogRecorder.h"
#include "support/ShellFakes.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

class DesktopEntryTest : public ::testing::Test
{
protected:
    DesktopEntryTest()
    {
        overlay.setupOverlay(window);
        state.onAuthenticationChange = [this](bool before, bool now) { entry.handleAuthenticationChange(before, now); };
        journal.calls.clear();
    }
    static QStringList calls(std::initializer_list<const char *> names)
    {
        QStringList list;
        for (const char *name : names)
            list.append(QString::fromUtf8(name));
        return list;
    }

    Journal journal;
    FakeShellBackend backend{journal};
    FakeShellState state{journal};
    FakeOnboarding onboarding{journal};
    FakeInsights insights{journal};
    FakeNotifier notifier{journal};
    FakePanelWindow window{journal};
    OverlayWindowController overlay;
    NotificationCenter center;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    bool programActive = false;
    DesktopEntry entry{{backend,
                        state,
                        onboarding,
                        insights,
                        notifier,
                        overlay,
                        center,
                        [this] { journal.calls.append(QStringLiteral("rearmUpdatePrompt")); },
                        QString(),
                        {},
                        [this] { return programActive; }},
                       clock};
    LogRecorder log;
};

} // namespace

TEST_F(DesktopEntryTest, WithoutASessionOnlyTheSignInShowsInAKeyFrontPanel)
{
    QCoro::waitFor(entry.checkExistingSession());
    EXPECT_EQ(
        journal.calls,
        calls({"currentUser", "setAuthenticated(0)", "setCheckingSession(0)", "makeKey", "makeKey", "orderFront"}));
    EXPECT_TRUE(overlay.layout().isInLoginMode);
    EXPECT_TRUE(overlay.layout().isLoginVisible);
    EXPECT_TRUE(log.contains(QStringLiteral("ℹ️ No existing session found - showing login panel")));
}

TEST_F(DesktopEntryTest, ARestoredSessionOpensThePanelAndRunsTheLaunchStepsOnce)
{
    backend.user = SignedInUser{QStringLiteral("ada@example.com")};
    onboarding.pagesDone = true; // onboarding complete: the sign-in still opens the panel
    insights.check = {true, QString(), true, 3};
    QCoro::waitFor(entry.checkExistingSession());
    // One load and one "3 new insights", not one from the launch and one from the sign-in.
    EXPECT_EQ(
        journal.calls,
        calls({"currentUser", "setAuthenticated(1)", "setPanelMode(2)", "makeKey", "orderFront",
               "setCheckingSession(0)", "rearmUpdatePrompt", "loadProgress", "cancelOnboardingReminders", "loadData",
               "registerDesktopApp", "startListening", "fetchInsights", "sendNewInsightsNotification(3)"}));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Existing session found for: ada@example.com")));
    EXPECT_TRUE(log.contains(QStringLiteral("📊 [WenuDesktopApp] New insights detected on launch!")));
}

TEST_F(DesktopEntryTest, TheOnboardingCheckOpensThePanelAndManagesReminders)
{
    struct Case
    {
        bool pagesDone;
        bool tooltipsLeft;
        QStringList expected;
        const char *line;
    };
    const Case cases[] = {
        {true, false, calls({"loadProgress", "cancelOnboardingReminders"}), "📋 [Desktop] Onboarding complete"},
        {true, true, calls({"loadProgress", "setPanelMode(2)", "scheduleOnboardingReminders"}),
         "📋 [Desktop] Tooltips needed - will show in overlay"},
        {false, false, calls({"loadProgress", "setPanelMode(2)", "scheduleOnboardingReminders"}),
         "📋 [Desktop] Onboarding needed - will show in overlay"},
    };
    for (const Case &c : cases) {
        journal.calls.clear();
        onboarding.pagesDone = c.pagesDone;
        onboarding.tooltipsLeft = c.tooltipsLeft;
        QCoro::waitFor(entry.checkOnboarding());
        EXPECT_EQ(journal.calls, c.expected) << c.line;
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << c.line;
    }
}

TEST_F(DesktopEntryTest, InsightsAreAnnouncedOnlyWhenNewAndNotAlreadyInView)
{
    struct Case
    {
        InsightsCheck check;
        bool drawerOpen;
        bool launchSends;
        bool realtimeSends;
    };
    const Case cases[] = {
        {{true, QString(), true, 2}, false, true, true},
        {{true, QString(), false, 2}, false, false, true}, // realtime ignores hasNewInsights
        {{true, QString(), true, 0}, false, false, false},
        {{true, QString(), true, 2}, true, true, false}, // the drawer shows them already
        {{false, QStringLiteral("offline"), true, 2}, false, false, false},
    };
    for (const Case &c : cases) {
        insights.check = c.check;
        state.insightsDrawer = c.drawerOpen;
        journal.calls.clear();
        QCoro::waitFor(entry.checkInsightsOnLaunch());
        EXPECT_EQ(journal.calls.contains(QStringLiteral("sendNewInsightsNotification(2)")), c.launchSends);
        journal.calls.clear();
        QCoro::waitFor(entry.handleRealtimeInsightsUpdate());
        EXPECT_EQ(journal.calls.contains(QStringLiteral("sendNewInsightsNotification(2)")), c.realtimeSends);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("❌ [WenuDesktopApp] Error checking for new insights: offline")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("ℹ️ [WenuDesktopApp] User already viewing insights, skipping notification")));
    EXPECT_TRUE(log.contains(QStringLiteral("🔔 [WenuDesktopApp] Sending notification for 2 new insights")));
}

TEST_F(DesktopEntryTest, NotificationsOpenTheMiniPanelAndRouteDeepLinks)
{
    entry.start();
    journal.calls.clear();
    center.post(QStringLiteral("OpenMiniPanel"));
    EXPECT_EQ(state.mode, PanelMode::mini);
    state.mode = PanelMode::full;
    center.post(QStringLiteral("OpenMiniPanel"));
    EXPECT_EQ(state.mode, PanelMode::full) << "an open panel stays as it is";
    EXPECT_EQ(journal.calls.count(QStringLiteral("orderFront")), 2);

    journal.calls.clear();
    center.post(QStringLiteral("HandleDeepLink"),
                {{QStringLiteral("url"), QStringLiteral("wenudesktop://auth/callback?code=1")}});
    EXPECT_TRUE(backend.exchanged.isEmpty()) << "text is not a URL value";
    center.post(QStringLiteral("HandleDeepLink"),
                {{QStringLiteral("url"), QUrl(QStringLiteral("wenudesktop://auth/callback?code=1"))}});
    EXPECT_EQ(backend.exchanged.size(), 1);
}

TEST_F(DesktopEntryTest, ActivationAndWakeReconnectOnlyWhileSignedIn)
{
    QCoro::waitFor(entry.handleBecameActive());
    QCoro::waitFor(entry.handleWake());
    EXPECT_TRUE(journal.calls.isEmpty());
    state.authenticated = true;
    QCoro::waitFor(entry.handleBecameActive());
    QCoro::waitFor(entry.handleWake());
    EXPECT_EQ(journal.calls, calls({"ensureConnected", "forceReconnect"}));
    EXPECT_TRUE(log.contains(QStringLiteral("🖥️ [App] System woke from sleep - FORCE RECONNECT for realtime...")));
}

TEST_F(DesktopEntryTest, SigningInAgainAfterSigningOutRunsThePostLoginPathAgain)
{
    state.authenticated = true;
    state.setAuthenticated(false);
    journal.calls.clear();
    state.setAuthenticated(true);
    EXPECT_TRUE(journal.calls.contains(QStringLiteral("loadData")));
    journal.calls.clear();
    state.setAuthenticated(true);
    EXPECT_FALSE(journal.calls.contains(QStringLiteral("loadData"))) << "true to true is no sign-in";
}

TEST_F(DesktopEntryTest, ASignInInTheActivePanelConnectsTheRealtimeLinkAtOnce)
{
    // Signed in while the panel is the active window: no activation will follow.
    programActive = true;
    state.setAuthenticated(true);
    EXPECT_EQ(journal.calls.count(QStringLiteral("ensureConnected")), 1) << journal.calls.join(u' ').toStdString();

    // Signed in from the background: the next activation connects it.
    state.setAuthenticated(false);
    programActive = false;
    journal.calls.clear();
    state.setAuthenticated(true);
    EXPECT_FALSE(journal.calls.contains(QStringLiteral("ensureConnected")));
}

TEST_F(DesktopEntryTest, ARestoredSessionStartsTheRealtimeLinkOnlyFromTheLaunch)
{
    programActive = true;
    backend.user = SignedInUser{QStringLiteral("ada@example.com")};
    QCoro::waitFor(entry.checkExistingSession());
    EXPECT_EQ(journal.calls.count(QStringLiteral("startListening")), 1);
    EXPECT_FALSE(journal.calls.contains(QStringLiteral("ensureConnected")));
}
