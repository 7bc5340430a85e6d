#include "screens/stats/AppStatsSource.h"

#include "state/tasks/TaskState.h"
#include "state/worksession/WorkSessionState.h"

namespace wenu {

AppStatsSource::AppStatsSource(TaskState &tasks, WorkSessionState &sessions)
    : m_tasks(tasks)
    , m_sessions(sessions)
{ }

QList<Item> AppStatsSource::tasks() const
{
    return m_tasks.tasks();
}

QCoro::Task<> AppStatsSource::refreshTasks()
{
    return m_tasks.refreshTasks();
}

QList<WorkSessionWithDetails> AppStatsSource::workSessions() const
{
    return m_sessions.workSessions();
}

QCoro::Task<> AppStatsSource::loadWorkSessions(qint64 limit)
{
    return m_sessions.loadWorkSessions(limit);
}

QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> AppStatsSource::workSessionsStartedBetween(QDateTime from,
                                                                                                     QDateTime to)
{
    return m_sessions.fetchWorkSessionsStartedBetween(std::move(from), std::move(to));
}

} // namespace wenu
