#pragma once

#include "screens/stats/logic/StatsSource.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <utility>

namespace wenu {

// The statistics' source for tests, the gallery and the benchmark: a stored
// task list and session history that loads read at once, or hold until
// released, or fail and keep what was held.
class FakeStatsSource : public StatsSource
{
public:
    QList<Item> storedTasks;
    // Newest first, as the backend keeps them.
    QList<WorkSessionWithDetails> storedSessions;
    bool failsLoads = false;
    bool holdsLoads = false;

    // What was asked, in order.
    int taskRefreshes = 0;
    QList<qint64> recentLoads;
    QList<std::pair<QDateTime, QDateTime>> datedReads;

    QList<Item> tasks() const override { return m_tasks; }
    QCoro::Task<> refreshTasks() override;
    QList<WorkSessionWithDetails> workSessions() const override { return m_recent; }
    QCoro::Task<> loadWorkSessions(qint64 limit) override;
    QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> workSessionsStartedBetween(QDateTime from,
                                                                                         QDateTime to) override;

    // Loads still held, oldest first.
    qsizetype heldLoads() const { return m_held.size(); }
    // Lets the held load at index answer (with what is stored then).
    void release(qsizetype index = 0);

private:
    // Runs answer now, or when released while loads are held.
    QCoro::Task<> answerWhenLet();

    QList<Item> m_tasks;
    QList<WorkSessionWithDetails> m_recent;
    QList<std::function<void()>> m_held;
};

} // namespace wenu
