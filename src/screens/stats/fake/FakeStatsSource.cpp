/*
 * Records each request before waiting and reads the stored data and failsLoads only afterwards, so
 * both can still be changed while a load is held.
 */
#include "screens/stats/fake/FakeStatsSource.h"

#include "base/Deferred.h"

namespace wenu {

QCoro::Task<> FakeStatsSource::answerWhenLet()
{
    if (!holdsLoads)
        co_return;
    // The held callback keeps a copy of let, and settling that copy resumes the coroutine waiting
    // here.
    Deferred<bool> let;
    m_held.append([let]() mutable { let.settle(true); });
    (void)co_await let; // only the release matters, not its value
}

void FakeStatsSource::release(qsizetype index)
{
    // The callback leaves the list before it runs, so later loads move down one index. An index
    // past the end does nothing.
    if (index < m_held.size())
        m_held.takeAt(index)();
}

QCoro::Task<> FakeStatsSource::refreshTasks()
{
    ++taskRefreshes;
    co_await answerWhenLet();
    if (!failsLoads)
        m_tasks = storedTasks;
}

QCoro::Task<> FakeStatsSource::loadWorkSessions(qint64 limit)
{
    recentLoads.append(limit);
    co_await answerWhenLet();
    if (!failsLoads)
        m_recent = storedSessions.mid(0, limit);
}

QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> FakeStatsSource::workSessionsStartedBetween(QDateTime from,
                                                                                                      QDateTime to)
{
    datedReads.append({from, to});
    co_await answerWhenLet();
    if (failsLoads)
        co_return std::nullopt;
    QList<WorkSessionWithDetails> started;
    for (const WorkSessionWithDetails &session : storedSessions) {
        // A session starting exactly at to is left out, so adjoining ranges never count it twice.
        if (from <= session.base.startTime && session.base.startTime < to)
            started.append(session);
    }
    co_return started;
}

} // namespace wenu
