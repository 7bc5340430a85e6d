#pragma once

#include "model/PanelMode.h"

#include <QCoro/QCoroTask>

namespace wenu {

// The part of the application state that the start-up sequence and the deep
// links read and write. Whoever implements it calls
// DesktopEntry::handleAuthenticationChange when isAuthenticated changes.
class ShellState
{
public:
    virtual ~ShellState() = default;
    virtual bool isAuthenticated() const = 0;
    virtual void setAuthenticated(bool value) = 0;
    virtual void setCheckingSession(bool value) = 0;
    virtual PanelMode panelMode() const = 0;
    virtual void setPanelMode(PanelMode mode) = 0;
    virtual bool isShowingInsightsDrawer() const = 0;
    virtual void setShowingPasswordReset(bool value) = 0;
    // Profile, tasks, today's worked time and the ten most recent work sessions.
    virtual QCoro::Task<> loadData() = 0;
};

} // namespace wenu
