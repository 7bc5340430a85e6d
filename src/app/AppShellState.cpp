/*
 * Lets the shell read and change application state by forwarding to the account, navigation and
 * insight parts of AppState. Its only state of its own is the last authentication value seen,
 * which turns a plain change signal into a before-and-after callback.
 */
#include "app/AppShellState.h"

#include "state/AppState.h"

namespace wenu {

AppShellState::AppShellState(AppState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_lastAuthenticated(state.accountState().isAuthenticated())
{
    // The state's signal carries no old value, so the last one seen stands in.
    connect(&state.accountState(), &AccountState::isAuthenticatedChanged, this, [this] {
        const bool now = m_state.accountState().isAuthenticated();
        // The new value is stored before the callback runs, so a callback that changes
        // authentication again is compared with the current value.
        const bool before = std::exchange(m_lastAuthenticated, now);
        // A signal without a real change is dropped, and the callback may be left unset.
        if (before != now && onAuthenticationChange)
            onAuthenticationChange(before, now);
    });
}

bool AppShellState::isAuthenticated() const
{
    return m_state.accountState().isAuthenticated();
}
void AppShellState::setAuthenticated(bool value)
{
    m_state.accountState().setIsAuthenticated(value);
}
void AppShellState::setCheckingSession(bool value)
{
    m_state.accountState().setIsCheckingSession(value);
}
PanelMode AppShellState::panelMode() const
{
    return m_state.navigationState().panelMode();
}
void AppShellState::setPanelMode(PanelMode mode)
{
    m_state.navigationState().setPanelMode(mode);
}
bool AppShellState::isShowingInsightsDrawer() const
{
    return m_state.insightState().isShowingInsightsDrawer();
}
void AppShellState::setShowingPasswordReset(bool value)
{
    m_state.navigationState().setIsShowingPasswordReset(value);
}

QCoro::Task<> AppShellState::loadData()
{
    co_await m_state.loadData();
}

} // namespace wenu
