#pragma once

#include "state/focus/AppTrackingService.h"
#include "state/focus/DistractionGuard.h"
#include "state/focus/IdleGuard.h"

#include <QObject>

namespace wenu {

// Starts and stops everything that watches the user during a work session:
// application switches, the front browser tab and idleness.
class FocusGuard : public QObject
{
    Q_OBJECT
public:
    // Every reference must outlive the guard.
    FocusGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
               AppTrackingService &appTracking, BrowserURLService &browserURLService,
               InputActivityMonitor &inputActivity, AccessibilityTrust &accessibilityTrust, Clock &clock,
               QObject *parent = nullptr);

    DistractionGuard &distraction() { return m_distraction; }
    const DistractionGuard &distraction() const { return m_distraction; }
    IdleGuard &idle() { return m_idle; }
    const IdleGuard &idle() const { return m_idle; }

    // For a session that starts (or a phone session that begins to be mirrored).
    void startAppTracking();
    // For a session that ends; open rows are closed by the session itself first.
    void stopTracking();

private:
    AppTrackingService &m_appTracking;
    DistractionGuard m_distraction;
    IdleGuard m_idle;
};

} // namespace wenu
