/*
 * Answers the shell's backend, state, onboarding and insights interfaces with fixed or in-memory
 * values. The coroutines return without waiting for anything; only the in-memory state changes,
 * and its callbacks run on real changes alone.
 */
#include "shell/fake/StandInServices.h"

namespace wenu {

QCoro::Task<std::optional<SignedInUser>> SignedOutBackend::currentUser()
{
    co_return std::nullopt;
}

QCoro::Task<AuthCallbackOutcome> SignedOutBackend::handleAuthCallback(QUrl)
{
    // An outcome without a flow is what DeepLinkRouter treats as a failure, passing this text on.
    co_return AuthCallbackOutcome{std::nullopt, QStringLiteral("No sign-in or recovery is pending")};
}

QCoro::Task<> SignedOutBackend::registerDesktopApp()
{
    co_return;
}

QCoro::Task<> SignedOutBackend::startListening()
{
    co_return;
}

QCoro::Task<> SignedOutBackend::ensureConnected()
{
    co_return;
}

QCoro::Task<> SignedOutBackend::forceReconnect()
{
    co_return;
}

void InMemoryShellState::setAuthenticated(bool value)
{
    const bool before = m_authenticated;
    // Stored before the callback runs, so a callback that asks isAuthenticated() gets the new
    // value.
    m_authenticated = value;
    if (before != value && onAuthenticationChange)
        onAuthenticationChange(before, value);
}

void InMemoryShellState::setPanelMode(PanelMode mode)
{
    if (m_panelMode == mode)
        return;
    m_panelMode = mode;
    if (onPanelModeChange)
        onPanelModeChange(mode);
}

QCoro::Task<> InMemoryShellState::loadData()
{
    co_return;
}

QCoro::Task<> NoOnboarding::loadProgress()
{
    co_return;
}

QCoro::Task<InsightsCheck> NoInsights::fetchInsights()
{
    co_return InsightsCheck{true, QString(), false, 0};
}

} // namespace wenu
