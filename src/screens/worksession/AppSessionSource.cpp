#include "screens/worksession/AppSessionSource.h"

#include "state/AppState.h"

namespace wenu {

AppSessionSource::AppSessionSource(AppState &state, QObject *parent)
    : SessionSource(parent)
    , m_state(state)
{
    TaskState &tasks = state.taskState();
    WorkSessionState &session = state.workSessionState();
    DistractionGuard &distraction = state.focusState().distraction();
    IdleGuard &idle = state.focusState().idle();
    connect(&tasks, &TaskState::tasksChanged, this, &SessionSource::tasksChanged);
    connect(&session, &WorkSessionState::workSessionElapsedChanged, this, &SessionSource::elapsedChanged);
    connect(&session, &WorkSessionState::activeWorkSessionChanged, this, &SessionSource::sessionChanged);
    connect(&session, &WorkSessionState::workSessionNameChanged, this, &SessionSource::sessionChanged);
    connect(&session, &WorkSessionState::sessionCompletedTasksChanged, this, &SessionSource::completedTasksChanged);
    connect(&session, &WorkSessionState::sessionDistractionsChanged, this, &SessionSource::distractionsChanged);
    connect(&session, &WorkSessionState::sessionNotificationsChanged, this, &SessionSource::notificationsChanged);
    for (auto signal : {&DistractionGuard::isShowingDistractionWarningChanged,
                        &DistractionGuard::distractionCountdownChanged, &DistractionGuard::distractionSourceNameChanged,
                        &DistractionGuard::isActivelyDistractedChanged, &DistractionGuard::activeDistractionChanged})
        connect(&distraction, signal, this, &SessionSource::warningsChanged);
    for (auto signal : {&IdleGuard::isShowingIdleWarningChanged, &IdleGuard::idleCountdownChanged,
                        &IdleGuard::isActivelyIdleChanged, &IdleGuard::activeIdleDistractionChanged})
        connect(&idle, signal, this, &SessionSource::warningsChanged);
}

QList<Item> AppSessionSource::tasks() const
{
    return m_state.taskState().tasks();
}

qint64 AppSessionSource::elapsed() const
{
    return m_state.workSessionState().workSessionElapsed();
}

std::optional<WorkSession> AppSessionSource::activeWorkSession() const
{
    return m_state.workSessionState().activeWorkSession();
}

QString AppSessionSource::workSessionName() const
{
    return m_state.workSessionState().workSessionName();
}

void AppSessionSource::setWorkSessionName(const QString &name)
{
    m_state.workSessionState().setWorkSessionName(name);
}

QList<SessionCompletedTask> AppSessionSource::completedTasks() const
{
    return m_state.workSessionState().sessionCompletedTasks();
}

QList<WorkSessionDistraction> AppSessionSource::distractions() const
{
    return m_state.workSessionState().sessionDistractions();
}

QList<SessionNotification> AppSessionSource::notifications() const
{
    return m_state.workSessionState().sessionNotifications();
}

FocusWarnings AppSessionSource::warnings() const
{
    const FocusState &focus = m_state.focusState();
    const DistractionGuard &distraction = focus.distraction();
    const IdleGuard &idle = focus.idle();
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

QCoro::Task<> AppSessionSource::recordTaskInSession(Item item)
{
    return m_state.workSessionState().recordTaskInSession(std::move(item));
}

QCoro::Task<> AppSessionSource::endWorkSession()
{
    return m_state.workSessionState().endWorkSession();
}

QCoro::Task<> AppSessionSource::reorderTasks(QString taskId, qint64 newIndex)
{
    return m_state.taskState().reorderTasks(std::move(taskId), newIndex);
}

QCoro::Task<> AppSessionSource::saveSessionName()
{
    return m_state.workSessionState().saveSessionName();
}

void AppSessionSource::resetWorkSessionState()
{
    m_state.workSessionState().resetWorkSessionState();
}

} // namespace wenu
