#pragma once

#include "model/Item.h"
#include "model/WorkSession.h"

#include <QDateTime>
#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// What the statistics screens read of the application state and the loads
// they ask of it. A failed load keeps what was held and shows the state's
// error; the screens then count what there is. Main thread only.
class StatsSource
{
public:
    virtual ~StatsSource() = default;

    virtual QList<Item> tasks() const = 0;
    virtual QCoro::Task<> refreshTasks() = 0;

    // The newest sessions, newest first, as the last load left them.
    virtual QList<WorkSessionWithDetails> workSessions() const = 0;
    virtual QCoro::Task<> loadWorkSessions(qint64 limit) = 0;
    // The sessions that started from `from` up to (not including) `to`, newest
    // first; nothing when the read failed.
    virtual QCoro::Task<std::optional<QList<WorkSessionWithDetails>>> workSessionsStartedBetween(QDateTime from,
                                                                                                 QDateTime to) = 0;
};

} // namespace wenu
