/*
 * Turns notifications about changes made elsewhere into updates of this state. Six data topics go
 * through subscribeDebounced, which waits for a quiet spell and then starts the matching reload;
 * three session events go straight to their handlers. The observers are collected in
 * m_realtimeSyncCancellables, and m_debounceTimers holds at most one waiting timer per
 * notification name, so one topic never delays another.
 */
#include "state/AppState.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "backend/service/RealtimeSyncService.h"

namespace wenu {

namespace {

// A burst of changes on another device costs one reload.
constexpr Clock::Duration realtimeQuietTime{300};

} // namespace

// Adds observers without looking for earlier ones. A second call while the first set is still
// active would run the session handlers twice for one notification.
void AppState::setupRealtimeSync()
{
    using R = RealtimeSyncService;
    subscribeDebounced(R::realtimeItemsDidChange, QStringLiteral("Items changed on another device - refreshing tasks"),
                       [this] { startTask([](AppState *state) { return state->refreshTasks(); }); });
    subscribeDebounced(R::realtimeProjectsDidChange, QStringLiteral("Projects changed on another device - refreshing"),
                       [this] { startTask([](AppState *state) { return state->loadProjects(); }); });
    subscribeDebounced(R::realtimeHabitsDidChange, QStringLiteral("Habits changed on another device - refreshing"),
                       [this] { startTask([](AppState *state) { return state->loadHabits(); }); });
    subscribeDebounced(R::realtimeHabitLogsDidChange,
                       QStringLiteral("Habit logs changed on another device - refreshing"), [this] {
                           // The selected date is read when the reload starts, not when the change
                           // was announced, so the month fetched is the one selected by then.
                           startTask([](AppState *state) { return state->loadHabitLogs(state->habitsSelectedDate()); });
                       });
    subscribeDebounced(R::realtimeNotesDidChange, QStringLiteral("Notes changed on another device - refreshing"),
                       [this] { startTask([](AppState *state) { return state->loadNotes(); }); });
    subscribeDebounced(R::realtimeWorkSessionsDidChange,
                       QStringLiteral("Work sessions changed on another device - refreshing"),
                       [this] { startTask([](AppState *state) { return state->loadWorkSessions(10); }); });

    // Sessions run on the phone are handled at once, every one, in order.
    m_realtimeSyncCancellables.append(m_center.addObserver(
        R::realtimeWorkSessionStarted, this,
        [this](const NotificationCenter::Notification &n) { handleRemoteWorkSessionStarted(n.userInfo); }));
    m_realtimeSyncCancellables.append(m_center.addObserver(
        R::realtimeWorkSessionEnded, this,
        [this](const NotificationCenter::Notification &n) { handleRemoteWorkSessionEnded(n.userInfo); }));
    m_realtimeSyncCancellables.append(m_center.addObserver(
        R::realtimeSessionTaskCompleted, this,
        [this](const NotificationCenter::Notification &n) { handleRemoteTaskCompleted(n.userInfo); }));
}

// Each notification restarts the wait for its name. With a quiet time of 300, notifications at 0,
// 200 and 400 lead to one reload at 700. The log line is written once per reload too, not once per
// notification.
void AppState::subscribeDebounced(const QString &name, const QString &logMessage, std::function<void()> reload)
{
    m_realtimeSyncCancellables.append(m_center.addObserver(
        name, this, [this, name, logMessage, reload = std::move(reload)](const NotificationCenter::Notification &) {
            // A name without a waiting timer yields a null pointer here, so the first notification
            // of a burst cancels nothing.
            if (const Clock::TimerPtr pending = m_debounceTimers.value(name))
                pending->cancel();
            // The timer's context is this object, so a state that is gone reloads nothing.
            m_debounceTimers.insert(name, m_clock.singleShot(realtimeQuietTime, this, [this, name, logMessage, reload] {
                // The entry goes before the reload runs, so a notification that comes later finds
                // no spent timer to cancel.
                m_debounceTimers.remove(name);
                logLine(QStringLiteral("🖥️"), QStringLiteral("RealtimeSync"), logMessage);
                reload();
            }));
        }));
}

// Filled in by the mirrored-session handling; until then a phone session is ignored.
void AppState::handleRemoteWorkSessionStarted(const QVariantMap &)
{
}

void AppState::handleRemoteWorkSessionEnded(const QVariantMap &)
{
}

void AppState::handleRemoteTaskCompleted(const QVariantMap &)
{
}

} // namespace wenu
