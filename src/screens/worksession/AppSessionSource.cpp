/*
 * Presents three separate state objects as one session source and keeps no copy of their data.
 * Reads fetch the current value at the time of the call, commands are handed to the object that
 * owns the matter, and the objects' change signals are passed on as the source's own, coarser
 * ones. A listener therefore learns that something changed and reads the new value through the
 * matching getter.
 */
#include "screens/worksession/AppSessionSource.h"

#include "state/focus/FocusState.h"
#include "state/tasks/TaskState.h"
#include "state/worksession/WorkSessionState.h"

namespace wenu {

// Wires up the signals but emits nothing itself, so a new listener has to read the initial values
// on its own. The connections end when this source or the sender is destroyed.
AppSessionSource::AppSessionSource(TaskState &tasks, WorkSessionState &session, FocusState &focus, QObject *parent)
    : SessionSource(parent)
    , m_tasks(tasks)
    , m_session(session)
    , m_focus(focus)
{
    DistractionGuard &distraction = focus.distraction();
    IdleGuard &idle = focus.idle();
    connect(&tasks, &TaskState::tasksChanged, this, &SessionSource::tasksChanged);
    connect(&session, &WorkSessionState::workSessionElapsedChanged, this, &SessionSource::elapsedChanged);
    // The active session and its name share one signal, so a listener to sessionChanged should
    // read both again.
    connect(&session, &WorkSessionState::activeWorkSessionChanged, this, &SessionSource::sessionChanged);
    connect(&session, &WorkSessionState::workSessionNameChanged, this, &SessionSource::sessionChanged);
    connect(&session, &WorkSessionState::sessionCompletedTasksChanged, this, &SessionSource::completedTasksChanged);
    connect(&session, &WorkSessionState::sessionDistractionsChanged, this, &SessionSource::distractionsChanged);
    connect(&session, &WorkSessionState::sessionNotificationsChanged, this, &SessionSource::notificationsChanged);
    // Each part of the distraction and idle state leads to the same warningsChanged, because
    // warnings() returns them together. One event that changes several parts can thus arrive as
    // several signals. A new field in FocusWarnings needs its change signal in one of these lists.
    for (auto signal : {&DistractionGuard::isShowingDistractionWarningChanged,
                        &DistractionGuard::distractionCountdownChanged, &DistractionGuard::distractionSourceNameChanged,
                        &DistractionGuard::isActivelyDistractedChanged, &DistractionGuard::activeDistractionChanged})
        connect(&distraction, signal, this, &SessionSource::warningsChanged);
    // A separate loop, since a braced list needs elements of one type and these are members of
    // another class.
    for (auto signal : {&IdleGuard::isShowingIdleWarningChanged, &IdleGuard::idleCountdownChanged,
                        &IdleGuard::isActivelyIdleChanged, &IdleGuard::activeIdleDistractionChanged})
        connect(&idle, signal, this, &SessionSource::warningsChanged);
}

QList<Item> AppSessionSource::tasks() const
{
    return m_tasks.tasks();
}

qint64 AppSessionSource::elapsed() const
{
    return m_session.workSessionElapsed();
}

std::optional<WorkSession> AppSessionSource::activeWorkSession() const
{
    return m_session.activeWorkSession();
}

QString AppSessionSource::workSessionName() const
{
    return m_session.workSessionName();
}

// Only passes the name to the session; saveSessionName is a separate call. A change the session
// reports comes back as sessionChanged.
void AppSessionSource::setWorkSessionName(const QString &name)
{
    m_session.setWorkSessionName(name);
}

QList<SessionCompletedTask> AppSessionSource::completedTasks() const
{
    return m_session.sessionCompletedTasks();
}

QList<WorkSessionDistraction> AppSessionSource::distractions() const
{
    return m_session.sessionDistractions();
}

QList<SessionNotification> AppSessionSource::notifications() const
{
    return m_session.sessionNotifications();
}

// Gathers a snapshot from three places: the flags, countdowns and source name come from the two
// guards, the two durations from FocusState itself.
FocusWarnings AppSessionSource::warnings() const
{
    // m_focus stays a non-const reference even in a const method; reading through this one uses
    // const access.
    const FocusState &focus = m_focus;
    const DistractionGuard &distraction = focus.distraction();
    const IdleGuard &idle = focus.idle();
    // The values go in by position, so their order must match FocusWarnings. Swapping two of the
    // same type, such as the flags, would still compile.
    return FocusWarnings{distraction.isShowingDistractionWarning(),
                         distraction.distractionCountdown(),
                         distraction.distractionSourceName(),
                         distraction.isActivelyDistracted(),
                         focus.currentDistractionDuration(),
                         idle.isShowingIdleWarning(),
                         idle.idleCountdown(),
                         idle.isActivelyIdle(),
                         focus.currentIdleDuration()};
}

// Not a coroutine itself: it returns the session's task directly, so awaiting the result awaits
// the session's work. The same holds for the other commands that return a task.
QCoro::Task<> AppSessionSource::recordTaskInSession(Item item)
{
    return m_session.recordTaskInSession(std::move(item));
}

QCoro::Task<> AppSessionSource::endWorkSession()
{
    return m_session.endWorkSession();
}

// Goes to the task state, unlike the other commands, which go to the work session. The index is
// passed on unchecked.
QCoro::Task<> AppSessionSource::reorderTasks(QString taskId, qint64 newIndex)
{
    return m_tasks.reorderTasks(std::move(taskId), newIndex);
}

QCoro::Task<> AppSessionSource::saveSessionName()
{
    return m_session.saveSessionName();
}

// Returns nothing to await, unlike endWorkSession.
void AppSessionSource::resetWorkSessionState()
{
    m_session.resetWorkSessionState();
}

} // namespace wenu
