#pragma once

#include "platform/RunningSessionRecords.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The distraction and idle rows open now, each with the count at which it opened.
struct SessionOpenRows
{
    std::optional<RunningSessionRecord::OpenRow> distraction;
    std::optional<RunningSessionRecord::OpenRow> idle;
};

// What a work session sets going around it: the focus guard that watches the
// user, the task list, today's worked time and the panel. None of these fails;
// each reports its own failures.
class SessionEnvironment
{
public:
    virtual ~SessionEnvironment() = default;

    // Application, browser and idle tracking, for a session that starts or ends.
    virtual void startTracking() = 0;
    virtual void stopTracking() = 0;
    // Hides the warning and stores the open row's length; each takes the
    // length before its first wait.
    virtual QCoro::Task<> endActiveDistraction() = 0;
    virtual QCoro::Task<> endIdleDistraction() = 0;
    // Forgets the open rows without writing, and that the user is in them.
    virtual void forgetOpenRows() = 0;
    virtual SessionOpenRows openRows() const = 0;

    // Marks the task complete on the day the task list shows.
    virtual QCoro::Task<> completeTask(QString itemId) = 0;
    virtual QCoro::Task<> refreshTasks() = 0;
    virtual QCoro::Task<> refreshTodaysWork() = 0;

    virtual void closePanel() = 0;
    virtual void hideSessionSummary() = 0;
};

} // namespace wenu
