#pragma once

#include "base/Clock.h"
#include "shell/links/DeepLinkRouter.h"

#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace wenu {
class NotificationCenter;

class InsightsSource;
class Notifier;
class OnboardingProgress;
class OverlayWindowController;
class ShellBackend;
class ShellState;
struct SignedInUser;

// The program's start-up and its process-wide reactions: the session check and
// what follows a sign-in, the AppDelegate's notifications, realtime insights
// (handleRealtimeInsightsUpdate, which the program calls on the backend's
// typed signal), activation and wake.
class DesktopEntry : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        ShellBackend &backend;
        ShellState &state;
        OnboardingProgress &onboarding;
        InsightsSource &insights;
        Notifier &notifier;
        OverlayWindowController &overlay;
        NotificationCenter &center;
        // Offers an update the user put off again (a new signed-in session).
        std::function<void()> rearmUpdatePrompt;
        QString googleScheme;
        DeepLinkRouter::Hooks linkHooks;
        // Whether the program is the active application now. A sign-in in the
        // panel happens in the active window, so no activation follows it to
        // start the realtime link: it is started at once instead.
        std::function<bool()> isActive;
    };

    explicit DesktopEntry(Services services, Clock &clock = Clock::current(), QObject *parent = nullptr);

    // Subscribes to the notifications and starts the launch task.
    void start();

    QCoro::Task<> checkExistingSession();
    void applySessionCheckResult(const std::optional<SignedInUser> &user);
    // Called by the application state's observer of isAuthenticated.
    void handleAuthenticationChange(bool before, bool now);
    QCoro::Task<> checkOnboarding();
    QCoro::Task<> checkInsightsOnLaunch();
    QCoro::Task<> handleRealtimeInsightsUpdate();
    void openPanelInFull();
    void showMiniPanel();
    QCoro::Task<> handleBecameActive();
    QCoro::Task<> handleWake();

    DeepLinkRouter &router() { return m_router; }

private:
    QCoro::Task<> runPostLogin();
    // The steps every signed-in session begins with: update prompt re-armed,
    // onboarding checked, data loaded. False when the entry went away meanwhile.
    QCoro::Task<bool> prepareSession();

    Services m_services;
    DeepLinkRouter m_router;
    // While the launch task reports a restored session.
    bool m_restoringSession = false;
};

} // namespace wenu
