/*
 * Joins application tracking to the two guards. Reported switches go to the distraction guard
 * through the event queue, while seen input goes straight to the idle guard, which also asks the
 * tracking service for the idle seconds. Starting and stopping cover both.
 */
#include "state/focus/FocusGuard.h"

#include <QPointer>

namespace wenu {

// m_distraction must stay declared before m_idle, which is handed a reference to it.
FocusGuard::FocusGuard(FocusSession &session, DistractionRowStore &store, FocusSettings &settings,
                       AppTrackingService &appTracking, BrowserURLService &browserURLService,
                       InputActivityMonitor &inputActivity, AccessibilityTrust &accessibilityTrust, Clock &clock,
                       QObject *parent)
    : QObject(parent)
    , m_appTracking(appTracking)
    , m_distraction(session, store, settings, browserURLService, inputActivity, accessibilityTrust, clock, this)
    , m_idle(
          session, store, settings, m_distraction, [&appTracking] { return appTracking.idleSeconds(); }, clock, this)
{
    connect(&appTracking, &AppTrackingService::inputSeen, &m_idle, &IdleGuard::noticeInput);
}

void FocusGuard::startAppTracking()
{
    // Each switch is judged in a task of its own, after the report's turn.
    m_appTracking.startTracking([guard = QPointer(&m_distraction)](const RunningAppInfo &app) {
        // Checked here and again in the queued call, because the guard can be destroyed between
        // the report and its turn.
        if (!guard)
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, app] {
                if (guard)
                    guard->handleAppSwitch(app);
            },
            Qt::QueuedConnection);
    });
    m_idle.startIdleTracking();
}

void FocusGuard::stopTracking()
{
    m_appTracking.stopTracking();
    m_distraction.stopTracking();
    m_idle.stopIdleTracking();
}

} // namespace wenu
