#pragma once

#include "screens/stats/logic/StatsSource.h"

namespace wenu {

class TaskState;
class WorkSessionState;

// The statistics' source on the application state's task and work-session features.
class AppStatsSource : public StatsSource
{
public:
    // The features must outlive the source.
    AppStatsSource(TaskState &tasks, WorkSessionState &sessions);

    QList<Item> tasks() const override;
    QCoro::Task<> refreshTasks() override;
    QList<WorkSessionWithDetails> workSessions() const override;
    QCoro::Task<> loadWorkSessions(qint64 limit) override;
    QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> workSessionsStartedBetween(QDateTime from,
                                                                                         QDateTime to) override;

private:
    TaskState &m_tasks;
    WorkSessionState &m_sessions;
};

} // namespace wenu
