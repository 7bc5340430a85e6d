/*
 * Builds the settings, the tracking services and the guard on top of each other and works out how
 * long the user has been in an open row. The durations are computed on each call from the
 * session's elapsed seconds, so nothing here counts time.
 */
#include "state/focus/FocusState.h"

#include <algorithm>

namespace wenu {

namespace {

// Opened at 100 with 130 elapsed gives 30; with 90 elapsed it gives 0 rather than -10.
qint64 openRowLength(bool isInIt, bool rowOpen, qint64 elapsed, qint64 openedAt)
{
    return isInIt && rowOpen ? std::max<qint64>(0, elapsed - openedAt) : 0;
}

} // namespace

// The guard keeps references to the settings and services, so it must stay declared after them: it
// is then built last and destroyed first.
FocusState::FocusState(const FocusPlatform &platform, FocusSession &session, DistractionRowStore &rows, Clock &clock,
                       QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_settings(platform.userDefaults, this)
    , m_appTrackingService(platform.workspace, platform.catalog, platform.idleTime, this)
    , m_browserURLService(platform.browserAddresses)
    , m_guard(session, rows, m_settings, m_appTrackingService, m_browserURLService, platform.inputActivity,
              platform.accessibilityTrust, clock, this)
{
    m_settings.loadSettings();
}

qint64 FocusState::currentDistractionDuration() const
{
    const DistractionGuard &guard = m_guard.distraction();
    return openRowLength(guard.isActivelyDistracted(), guard.activeDistraction().has_value(),
                         m_session.workSessionElapsed(), guard.distractionStartTime());
}

qint64 FocusState::currentIdleDuration() const
{
    const IdleGuard &guard = m_guard.idle();
    return openRowLength(guard.isActivelyIdle(), guard.activeIdleDistraction().has_value(),
                         m_session.workSessionElapsed(), guard.idleDistractionStartTime());
}

// Both guards must forget, or a start second from before the reset would be measured against the
// session's new count.
void FocusState::forgetOpenRows()
{
    m_guard.distraction().forgetActiveDistraction();
    m_guard.idle().forgetActiveIdleDistraction();
}

} // namespace wenu
