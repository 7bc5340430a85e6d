/*
 * Takes the shell from launch to a signed-in panel and keeps it connected afterwards. start
 * subscribes to links and panel requests, then launches the session check, which shows the login
 * or goes on through onboarding, data, registration, listening and insights. A later sign-in
 * arrives through handleAuthenticationChange, which opens the panel and starts the shorter
 * post-login run; m_restoringSession keeps a restored session from running both. Coroutines that
 * use members after an await hold a QPointer to the entry and stop once it is null.
 */
#include "shell/startup/DesktopEntry.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "shell/links/AppDelegate.h"
#include "shell/notifications/Notifier.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/InsightsSource.h"
#include "shell/startup/OnboardingProgress.h"
#include "shell/startup/ShellBackend.h"
#include "shell/startup/ShellState.h"

#include <QPointer>

namespace wenu {

namespace {

const QString appTag = QStringLiteral("WenuDesktopApp");

} // namespace

// The router is built from m_services, not from the parameter that was moved from, so m_services
// must be declared before m_router in the class.
DesktopEntry::DesktopEntry(Services services, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_router(m_services.backend, m_services.state, m_services.googleScheme, m_services.linkHooks, clock)
{ }

void DesktopEntry::start()
{
    NotificationCenter &center = m_services.center;
    center.addObserver(AppDelegate::handleDeepLink, this, [this](const NotificationCenter::Notification &note) {
        const QVariant url = note.userInfo.value(AppDelegate::urlKey);
        // A note without the key, or with a URL stored as a string, is ignored: the type must be
        // QUrl itself.
        if (url.typeId() == QMetaType::QUrl)
            m_router.handleDeepLink(url.toUrl());
    });
    center.addObserver(AppDelegate::openMiniPanel, this,
                       [this](const NotificationCenter::Notification &) { showMiniPanel(); });
    // Not awaited: the check runs up to its first suspension here, then goes on from the event
    // loop. The observers are in place before it starts.
    checkExistingSession();
}

QCoro::Task<> DesktopEntry::checkExistingSession()
{
    QPointer<DesktopEntry> self(this);
    logLine(QStringLiteral("🔍"), QStringLiteral("Checking existing session..."));
    const std::optional<SignedInUser> user = co_await m_services.backend.currentUser();
    if (!self)
        co_return;
    applySessionCheckResult(user);
    if (!user)
        co_return;
    // prepareSession reports whether this object survived its awaits; on false no member may be
    // touched, so the caller needs no check of its own.
    const bool alive = co_await prepareSession();
    if (!alive)
        co_return;
    co_await m_services.backend.registerDesktopApp();
    if (!self)
        co_return;
    co_await m_services.backend.startListening();
    if (!self)
        co_return;
    co_await checkInsightsOnLaunch();
}

void DesktopEntry::applySessionCheckResult(const std::optional<SignedInUser> &user)
{
    // The launch task goes on with the session's steps itself: the sign-in that
    // this change reports only opens the panel, so nothing loads or notifies twice.
    m_restoringSession = user.has_value();
    // The flag covers just this call, so it works only for a change reported before
    // setAuthenticated returns.
    m_services.state.setAuthenticated(user.has_value());
    m_restoringSession = false;
    m_services.state.setCheckingSession(false);
    if (user) {
        logLine(QStringLiteral("✅"),
                QStringLiteral("Existing session found for: ")
                    + escapedForLog(user->email.value_or(QStringLiteral("unknown"))));
        return;
    }
    logLine(QStringLiteral("ℹ️"), QStringLiteral("No existing session found - showing login panel"));
    // Login mode alone leaves only the edge strip taking the mouse; the visible login is what
    // gives the whole column its clicks.
    m_services.overlay.setInLoginMode(true);
    m_services.overlay.setLoginVisible(true);
    m_services.overlay.makeKey();
    m_services.overlay.orderFront();
}

void DesktopEntry::handleAuthenticationChange(bool before, bool now)
{
    // Only the step from signed out to signed in counts; a sign-out or a repeated report does
    // nothing.
    if (before || !now)
        return;
    openPanelInFull();
    m_services.overlay.makeKey();
    m_services.overlay.orderFront();
    if (m_restoringSession)
        return;
    // Started without waiting, so the connection check below does not wait for onboarding and data
    // to load.
    runPostLogin();
    if (m_services.isActive && m_services.isActive())
        handleBecameActive();
}

QCoro::Task<> DesktopEntry::runPostLogin()
{
    QPointer<DesktopEntry> self(this);
    const bool alive = co_await prepareSession();
    if (alive && self)
        co_await checkInsightsOnLaunch();
}

QCoro::Task<bool> DesktopEntry::prepareSession()
{
    QPointer<DesktopEntry> self(this);
    if (m_services.rearmUpdatePrompt)
        m_services.rearmUpdatePrompt();
    // Onboarding comes before the data, so a panel it opens does not wait for loadData to finish.
    co_await checkOnboarding();
    if (!self)
        co_return false;
    co_await m_services.state.loadData();
    co_return !self.isNull();
}

QCoro::Task<> DesktopEntry::checkOnboarding()
{
    QPointer<DesktopEntry> self(this);
    co_await m_services.onboarding.loadProgress();
    if (!self)
        co_return;
    const bool mainStepsDone = m_services.onboarding.mainStepsDone();
    const bool needsTooltips = m_services.onboarding.needsTooltips();
    // Both conditions must hold: with the main steps done but tooltips still needed, the panel
    // opens and reminders are scheduled all the same.
    if (mainStepsDone && !needsTooltips) {
        logLine(QStringLiteral("📋"), QStringLiteral("Desktop"), QStringLiteral("Onboarding complete"));
        co_await m_services.notifier.cancelOnboardingReminders();
        co_return;
    }
    if (mainStepsDone)
        logLine(QStringLiteral("📋"), QStringLiteral("Desktop"),
                QStringLiteral("Tooltips needed - will show in overlay"));
    else
        logLine(QStringLiteral("📋"), QStringLiteral("Desktop"),
                QStringLiteral("Onboarding needed - will show in overlay"));
    openPanelInFull();
    co_await m_services.notifier.scheduleOnboardingReminders();
}

QCoro::Task<> DesktopEntry::checkInsightsOnLaunch()
{
    QPointer<DesktopEntry> self(this);
    const InsightsCheck check = co_await m_services.insights.fetchInsights();
    if (!self)
        co_return;
    if (!check.ok) {
        logLine(QStringLiteral("❌"), appTag,
                QStringLiteral("Error checking for new insights: ") + escapedForLog(check.error));
        co_return;
    }
    // The launch check needs the new-insights flag as well as a count; the realtime update goes by
    // the count alone, but keeps quiet while the insights drawer shows.
    if (check.hasNewInsights && check.recommendationCount > 0) {
        logLine(QStringLiteral("📊"), appTag, QStringLiteral("New insights detected on launch!"));
        co_await m_services.notifier.sendNewInsightsNotification(check.recommendationCount);
    }
}

QCoro::Task<> DesktopEntry::handleRealtimeInsightsUpdate()
{
    QPointer<DesktopEntry> self(this);
    logLine(QStringLiteral("📡"), appTag, QStringLiteral("Received realtime insights update"));
    const InsightsCheck check = co_await m_services.insights.fetchInsights();
    if (!self)
        co_return;
    if (!check.ok) {
        logLine(QStringLiteral("❌"), appTag,
                QStringLiteral("Error handling realtime insights update: ") + escapedForLog(check.error));
        co_return;
    }
    if (check.recommendationCount <= 0)
        co_return;
    if (m_services.state.isShowingInsightsDrawer()) {
        logLine(QStringLiteral("ℹ️"), appTag,
                QStringLiteral("User already viewing insights, skipping notification"));
        co_return;
    }
    logLine(QStringLiteral("🔔"), appTag,
            QStringLiteral("Sending notification for %1 new insights").arg(check.recommendationCount));
    co_await m_services.notifier.sendNewInsightsNotification(check.recommendationCount);
}

void DesktopEntry::openPanelInFull()
{
    m_services.state.setPanelMode(PanelMode::full);
}

void DesktopEntry::showMiniPanel()
{
    // Only a closed panel becomes mini, so a request never shrinks one that is open in full; it is
    // raised either way.
    if (m_services.state.panelMode() == PanelMode::closed)
        m_services.state.setPanelMode(PanelMode::mini);
    m_services.overlay.orderFront();
}

QCoro::Task<> DesktopEntry::handleBecameActive()
{
    if (!m_services.state.isAuthenticated())
        co_return;
    logLine(QStringLiteral("🖥️"), QStringLiteral("App"),
            QStringLiteral("Became active - refreshing realtime connection..."));
    // No member is used after this await, so no QPointer is needed here or in handleWake.
    co_await m_services.backend.ensureConnected();
}

QCoro::Task<> DesktopEntry::handleWake()
{
    if (!m_services.state.isAuthenticated())
        co_return;
    logLine(QStringLiteral("🖥️"), QStringLiteral("App"),
            QStringLiteral("System woke from sleep - FORCE RECONNECT for realtime..."));
    // Waking replaces the connection outright, where becoming active only asks for one to be
    // there.
    co_await m_services.backend.forceReconnect();
}

} // namespace wenu
