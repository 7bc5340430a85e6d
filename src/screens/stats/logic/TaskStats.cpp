/*
 * Counts a list of items into the figures of one period, the changes against the period before,
 * and the personal bests. computeTaskStats first resolves the planned day of each item into a list
 * parallel to the tasks, then lays out empty chart points, fills them in a single pass and derives
 * rates and changes from the counts. The helpers for the bests share that planned list, so index i
 * must mean the same item in both. The standalone functions at the end build the list themselves
 * and run the same helpers.
 */
#include "screens/stats/logic/TaskStats.h"

#include "screens/stats/logic/StatsPeriod.h"

namespace wenu {

namespace {

// The calendar day each item is planned on (invalid without one), read once.
QList<QDate> plannedDays(const QList<Item> &tasks, const LocalDays &days)
{
    QList<QDate> planned;
    planned.reserve(tasks.size());
    // An item without a calendar date still gets an entry, an invalid day, because skipping it
    // would shift the indexes of all later items.
    for (const Item &task : tasks)
        planned.append(task.calendarDate ? days.dayOf(*task.calendarDate) : QDate());
    return planned;
}

// A complete item counts on the day it was planned for, not on the day it was ticked off. Items
// without a day are dropped by DayTotals::add.
DayTotals<int>::Best mostInDay(const QList<Item> &tasks, const QList<QDate> &planned)
{
    DayTotals<int> totals;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks[i].complete)
            totals.add(planned[i], 1);
    }
    return totals.best();
}

DayTotals<int>::Best bestWeek(const QList<Item> &tasks, const QList<QDate> &planned, const StatsCalendar &calendar)
{
    DayTotals<int> totals;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        // Adding under the first day of the week makes all seven days share one key, which is also
        // the date that best() returns.
        if (tasks[i].complete)
            totals.add(calendar.startOfWeek(planned[i]), 1);
    }
    return totals.best();
}

int completionStreak(const QList<Item> &tasks, const QList<QDate> &planned, const StatsCalendar &calendar)
{
    DayTotals<int> total;
    DayTotals<int> open;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        total.add(planned[i], 1);
        if (!tasks[i].complete)
            open.add(planned[i], 1);
    }
    // A day is perfect when it has a planned item and none of them is open. Items on the 2nd, 2nd,
    // 3rd and 4th with the one on the 4th open give 2, 2, 3 and a streak of 2; dayRuns removes the
    // repeat. A day with nothing planned is absent from the list and so breaks the streak.
    QList<QDate> perfect;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (planned[i].isValid() && !open.contains(planned[i]))
            perfect.append(planned[i]);
    }
    return dayRuns(perfect, calendar.today()).longest;
}

void countPriority(TaskStats &stats, const Item &task)
{
    // Low is the default, so any priority other than high or medium is counted there.
    int *total = &stats.lowPriorityTotal;
    int *completed = &stats.lowPriorityCompleted;
    if (task.priority == Priority::high) {
        total = &stats.highPriorityTotal;
        completed = &stats.highPriorityCompleted;
    } else if (task.priority == Priority::medium) {
        total = &stats.mediumPriorityTotal;
        completed = &stats.mediumPriorityCompleted;
    }
    ++*total;
    if (task.complete)
        ++*completed;
}

} // namespace

TaskStats computeTaskStats(const QList<Item> &tasks, StatsTimeRange range, int periodOffset,
                           const StatsCalendar &calendar)
{
    const LocalDays days(calendar.zone);
    const StatsPeriod period = statsPeriod(range, periodOffset, calendar.today());
    const QList<QDate> planned = plannedDays(tasks, days);

    TaskStats stats;
    // Points are laid out in day order before counting, since the pass below finds them by
    // position and days without items must still show 0.
    for (QDate day : period.days())
        stats.dailyData.append({day});
    for (const DaySpan &bucket : period.weekBuckets())
        stats.weeklyData.append({bucket.first});

    int completedBefore = 0;
    int createdBefore = 0;
    int plannedNow = 0;
    int plannedBefore = 0;
    qint64 minutesBefore = 0;
    int backlogBefore = 0;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const Item &task = tasks[i];
        const QDate plannedDay = planned[i];
        const QDate createdDay = days.dayOf(task.createdAt);
        if (period.current.contains(plannedDay)) {
            ++plannedNow;
            countPriority(stats, task);
            if (task.complete) {
                ++stats.currentPeriodCompleted;
                stats.currentPeriodEstMinutes += task.expectedMinutes.value_or(0);
                // The index is the distance from the first day: in a period starting on the 1st,
                // the 3rd is index 2. The contains() check above keeps it in range and rules out
                // the -1 of bucketOf.
                ++stats.dailyData[period.current.first.daysTo(plannedDay)].tasksCompleted;
                ++stats.weeklyData[period.bucketOf(plannedDay)].tasksCompleted;
            }
        } else if (period.previous.contains(plannedDay)) {
            ++plannedBefore;
            if (task.complete) {
                ++completedBefore;
                minutesBefore += task.expectedMinutes.value_or(0);
            }
        }
        // Creation is tested apart from planning, as one item can be created in the previous
        // period and planned in the current one, and then counts in both.
        if (period.current.contains(createdDay)) {
            ++stats.currentPeriodCreated;
            ++stats.dailyData[period.current.first.daysTo(createdDay)].tasksCreated;
            ++stats.weeklyData[period.bucketOf(createdDay)].tasksCreated;
        } else if (period.previous.contains(createdDay)) {
            ++createdBefore;
        }
        // The backlog then and now counts the same kind of item: open tasks.
        if (!task.complete && task.type == ItemType::task) {
            // The backlog takes in every open task of the list, whichever period is being viewed.
            ++stats.backlogSize;
            // An invalid QDate compares as earlier than any valid one, so without isValid() an
            // item with no usable creation day would count as old backlog.
            if (createdDay.isValid() && createdDay < period.current.first)
                ++backlogBefore;
        }
    }

    const double rateBefore = plannedBefore > 0 ? double(completedBefore) / plannedBefore : 0;
    stats.completionRate = plannedNow > 0 ? double(stats.currentPeriodCompleted) / plannedNow : 0;
    // The current month reaches only to today, so 10 items done by the 5th average 2 a day.
    stats.avgTasksPerDay = double(stats.currentPeriodCompleted) / period.current.dayCount();
    const double averageBefore = double(completedBefore) / period.previous.dayCount();

    stats.completedChangePercent = changePercent(stats.currentPeriodCompleted, completedBefore);
    stats.createdChangePercent = changePercent(stats.currentPeriodCreated, createdBefore);
    // A difference in percentage points: a rate going from 0.5 to 0.75 gives 25, where
    // changePercent would give 50.
    stats.completionRateChangePercent = (stats.completionRate - rateBefore) * 100;
    stats.estMinutesChangePercent = changePercent(double(stats.currentPeriodEstMinutes), double(minutesBefore));
    stats.avgTasksChangePercent = changePercent(stats.avgTasksPerDay, averageBefore);
    stats.backlogChangePercent = changePercent(stats.backlogSize, backlogBefore);

    const DayTotals<int>::Best day = mostInDay(tasks, planned);
    stats.mostTasksInDay = day.total;
    stats.mostTasksInDayDate = day.day;
    const DayTotals<int>::Best week = bestWeek(tasks, planned, calendar);
    stats.bestWeekTasks = week.total;
    stats.bestWeekStartDate = week.day;
    const Item *biggest = nullptr;
    for (const Item &task : tasks) {
        // A missing estimate counts as 0, so a complete item without one can still be picked,
        // leaving biggestTaskMinutes empty. The strict comparison keeps the first item on a tie.
        if (task.complete && (!biggest || task.expectedMinutes.value_or(0) > biggest->expectedMinutes.value_or(0)))
            biggest = &task;
    }
    if (biggest) {
        stats.biggestTaskName = biggest->name;
        stats.biggestTaskMinutes = biggest->expectedMinutes;
    }
    stats.longestCompletionStreak = completionStreak(tasks, planned, calendar);
    return stats;
}

DayTotals<int>::Best computeMostTasksInDay(const QList<Item> &tasks, const StatsCalendar &calendar)
{
    return mostInDay(tasks, plannedDays(tasks, LocalDays(calendar.zone)));
}

DayTotals<int>::Best computeBestWeek(const QList<Item> &tasks, const StatsCalendar &calendar)
{
    return bestWeek(tasks, plannedDays(tasks, LocalDays(calendar.zone)), calendar);
}

int computeCompletionStreak(const QList<Item> &tasks, const StatsCalendar &calendar)
{
    return completionStreak(tasks, plannedDays(tasks, LocalDays(calendar.zone)), calendar);
}

} // namespace wenu
