#pragma once

#include "state/focus/AppTrackingService.h"
#include "state/focus/BrowserURLService.h"
#include "state/focus/FocusGuard.h"
#include "state/focus/FocusPlatform.h"
#include "state/focus/FocusSettings.h"

#include <QObject>

namespace wenu {

// The focus feature of the application state: the settings, the tracking
// services and the guard that watches a running session. Constructing it
// reads the settings and starts nothing. Main thread only.
class FocusState : public QObject
{
    Q_OBJECT
public:
    // Every reference must outlive the state.
    FocusState(const FocusPlatform &platform, FocusSession &session, DistractionRowStore &rows, Clock &clock,
               QObject *parent = nullptr);

    FocusSettings &settings() { return m_settings; }
    const FocusSettings &settings() const { return m_settings; }
    AppTrackingService &appTrackingService() { return m_appTrackingService; }
    BrowserURLService &browserURLService() { return m_browserURLService; }
    FocusGuard &focusGuard() { return m_guard; }
    DistractionGuard &distraction() { return m_guard.distraction(); }
    const DistractionGuard &distraction() const { return m_guard.distraction(); }
    IdleGuard &idle() { return m_guard.idle(); }
    const IdleGuard &idle() const { return m_guard.idle(); }

    // Seconds into the open distraction or idle row while the user is in it; 0 otherwise.
    qint64 currentDistractionDuration() const;
    qint64 currentIdleDuration() const;

    void startAppTracking() { m_guard.startAppTracking(); }
    void stopTracking() { m_guard.stopTracking(); }
    // Drops the references to open rows without writing (the session was reset).
    void forgetOpenRows();

private:
    FocusSession &m_session;
    FocusSettings m_settings;
    AppTrackingService m_appTrackingService;
    BrowserURLService m_browserURLService;
    FocusGuard m_guard;
};

} // namespace wenu
