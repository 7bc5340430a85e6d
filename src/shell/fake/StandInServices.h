#pragma once

#include "shell/startup/InsightsSource.h"
#include "shell/startup/OnboardingProgress.h"
#include "shell/startup/ShellBackend.h"
#include "shell/startup/ShellState.h"

#include <functional>

namespace wenu {

// What the shell runs on in the preview, without the backend, the application
// state and the assistant: always signed out, nothing to load. Honest
// "unavailable" answers, never a pretended success.
class SignedOutBackend : public ShellBackend
{
public:
    QCoro::Task<std::optional<SignedInUser>> currentUser() override;
    QCoro::Task<AuthCallbackOutcome> handleAuthCallback(QUrl url) override;
    QCoro::Task<> registerDesktopApp() override;
    QCoro::Task<> startListening() override;
    QCoro::Task<> ensureConnected() override;
    QCoro::Task<> forceReconnect() override;
};

// The state's shell-facing fields held in memory; onAuthenticationChange and
// onPanelModeChange stand in for the state's change signals.
class InMemoryShellState : public ShellState
{
public:
    bool isAuthenticated() const override { return m_authenticated; }
    void setAuthenticated(bool value) override;
    void setCheckingSession(bool value) override { m_checkingSession = value; }
    PanelMode panelMode() const override { return m_panelMode; }
    void setPanelMode(PanelMode mode) override;
    bool isShowingInsightsDrawer() const override { return false; }
    void setShowingPasswordReset(bool) override { }
    QCoro::Task<> loadData() override;

    std::function<void(bool before, bool now)> onAuthenticationChange;
    std::function<void(PanelMode mode)> onPanelModeChange;

private:
    bool m_authenticated = false;
    bool m_checkingSession = true;
    PanelMode m_panelMode = PanelMode::closed;
};

class NoOnboarding : public OnboardingProgress
{
public:
    QCoro::Task<> loadProgress() override;
    bool isLoading() const override { return false; }
    bool mainStepsDone() const override { return true; }
    bool needsTooltips() const override { return false; }
};

class NoInsights : public InsightsSource
{
public:
    QCoro::Task<InsightsCheck> fetchInsights() override;
};

} // namespace wenu
