#pragma once

#include "shell/startup/ShellState.h"

#include <QObject>

#include <functional>

namespace wenu {

class AppState;

// The shell's view of the application state. Reports every change of
// isAuthenticated, whoever made it, with the value before and after.
class AppShellState : public QObject, public ShellState
{
    Q_OBJECT

public:
    // state must outlive the adapter.
    explicit AppShellState(AppState &state, QObject *parent = nullptr);

    bool isAuthenticated() const override;
    void setAuthenticated(bool value) override;
    void setCheckingSession(bool value) override;
    PanelMode panelMode() const override;
    void setPanelMode(PanelMode mode) override;
    bool isShowingInsightsDrawer() const override;
    void setShowingPasswordReset(bool value) override;
    QCoro::Task<> loadData() override;

    std::function<void(bool before, bool now)> onAuthenticationChange;

private:
    AppState &m_state;
    bool m_lastAuthenticated;
};

} // namespace wenu
