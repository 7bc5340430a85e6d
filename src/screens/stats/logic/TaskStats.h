#pragma once

#include "model/Item.h"
#include "screens/stats/logic/StatsCalendar.h"
#include "screens/stats/logic/StatsRules.h"
#include "screens/stats/logic/StatsSelections.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// One point of the task chart: a day, or the first day of a week bucket.
struct DailyTaskData
{
    QDate date;
    int tasksCompleted = 0;
    int tasksCreated = 0;

    QDate id() const { return date; }
    bool operator==(const DailyTaskData &) const = default;
};

// The task figures of a period, compared with the period before it, and the
// all-time personal bests.
struct TaskStats
{
    QList<DailyTaskData> dailyData;
    QList<DailyTaskData> weeklyData;
    int currentPeriodCompleted = 0;
    int currentPeriodCreated = 0;
    qint64 currentPeriodEstMinutes = 0;
    double completionRate = 0; // 0 to 1
    double avgTasksPerDay = 0;
    int backlogSize = 0;
    double completedChangePercent = 0;
    double createdChangePercent = 0;
    double completionRateChangePercent = 0; // in percentage points
    double estMinutesChangePercent = 0;
    double avgTasksChangePercent = 0;
    double backlogChangePercent = 0;
    int highPriorityTotal = 0;
    int highPriorityCompleted = 0;
    int mediumPriorityTotal = 0;
    int mediumPriorityCompleted = 0;
    int lowPriorityTotal = 0;
    int lowPriorityCompleted = 0;
    int mostTasksInDay = 0;
    std::optional<QDate> mostTasksInDayDate;
    std::optional<QString> biggestTaskName;
    std::optional<qint64> biggestTaskMinutes;
    int bestWeekTasks = 0;
    std::optional<QDate> bestWeekStartDate; // the week's first day
    int longestCompletionStreak = 0;

    bool operator==(const TaskStats &) const = default;
};

// The figures of the period `periodOffset` periods back from the current one.
// Every item counts whatever its type, except in the backlog, which counts open
// tasks only; an item without a calendar day is never completed or planned.
TaskStats computeTaskStats(const QList<Item> &tasks, StatsTimeRange range, int periodOffset,
                           const StatsCalendar &calendar);

// Personal bests over the whole list: the most items completed on one day and
// in one week, and the longest run of days whose every planned item is done.
DayTotals<int>::Best computeMostTasksInDay(const QList<Item> &tasks, const StatsCalendar &calendar);
DayTotals<int>::Best computeBestWeek(const QList<Item> &tasks, const StatsCalendar &calendar);
int computeCompletionStreak(const QList<Item> &tasks, const StatsCalendar &calendar);

} // namespace wenu
