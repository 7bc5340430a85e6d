/*
 * Runs computeTaskStats and the helpers for bests and streaks over small hand-made lists and
 * checks the figures that come out. An item counts as completed on its planned day and as created
 * on the local day of its creation time. The calendar carries both the zone and a fixed now, so
 * each expected figure can be worked out by hand. Several tests sit on weeks with a clock change
 * or on times near midnight, where counting in spans of 24 hours or in UTC days would go wrong.
 */
#include "StatsFixtures.h"

#include "screens/stats/logic/StatsPeriod.h"
#include "screens/stats/logic/TaskStats.h"

namespace wenu {
namespace {

using namespace statstest;

// The name is there for the failure messages only.
struct ZoneNow
{
    const char *name;
    StatsCalendar calendar;
};

// Wednesdays at 15:00 whose week holds a change of the clocks.
QList<ZoneNow> clockChangeNows()
{
    // The clocks changed on March 31 in Berlin, March 10 in Los Angeles and November 3 in New
    // York, each within the seven days up to the date given. Those weeks hold a day of 23 or 25
    // hours, so stepping back 7 times 24 hours would miss the day's start by an hour.
    return {
        {"Berlin", calendarAt(QDate(2024, 4, 3), 15, 0, berlin())},
        {"Los Angeles", calendarAt(QDate(2024, 3, 13), 15, 0, losAngeles())},
        {"New York", calendarAt(QDate(2024, 11, 6), 15, 0, newYork())},
    };
}

TEST(TaskStats, aWeekCountsSevenWholeDaysAgainstTheSevenBefore)
{
    for (const ZoneNow &now : clockChangeNows()) {
        const QDate today = now.calendar.today();
        const QTimeZone &zone = now.calendar.zone;
        QList<Item> tasks;
        // Days 0 to 6 back make up the current week and 7 to 13 the one before, one item a day, so
        // the totals are 7 against 7 and the changes 0.
        for (int back = 0; back < 14; ++back) {
            // Completed on the day, and created late in the evening of it.
            Item done = item(today.addDays(-back), true, today.addDays(-back), zone);
            // Half past eleven at night in New York or Los Angeles is already the next day in UTC,
            // so the creation time must be turned back into the zone first. Today's item is
            // created later than the calendar's 15:00 and still counts: the period takes whole
            // days and does not end at now.
            done.createdAt = at(today.addDays(-back), 23, 30, zone).toUTC();
            tasks.append(done);
        }
        // Planned for tomorrow: in no period yet.
        tasks.append(item(today.addDays(1), true, today.addDays(-20), zone));

        // The item for tomorrow was created 20 days ago, before both weeks, so it is absent from
        // the created counts as well.
        const TaskStats stats = computeTaskStats(tasks, StatsTimeRange::week, 0, now.calendar);
        EXPECT_EQ(stats.currentPeriodCompleted, 7) << now.name;
        EXPECT_EQ(stats.currentPeriodCreated, 7) << now.name;
        EXPECT_DOUBLE_EQ(stats.completedChangePercent, 0) << now.name;
        EXPECT_DOUBLE_EQ(stats.createdChangePercent, 0) << now.name;
        EXPECT_DOUBLE_EQ(stats.avgTasksPerDay, 1) << now.name;
        EXPECT_DOUBLE_EQ(stats.avgTasksChangePercent, 0) << now.name;
        ASSERT_EQ(stats.dailyData.size(), 7) << now.name;
        // The points run from the oldest day to today, so index 0 is six days back and index 6 is
        // today.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(stats.dailyData[i], (DailyTaskData{today.addDays(i - 6), 1, 1})) << now.name << " " << i;
        EXPECT_EQ(stats.weeklyData, QList<DailyTaskData>({{today.addDays(-6), 7, 7}})) << now.name;
    }
}

TEST(TaskStats, aPastMonthKeepsItsLastDayAndCountsItsOwnDays)
{
    const QTimeZone zone = losAngeles();
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 9, 0, zone);
    QList<Item> tasks;
    // 29 completions in February, one of them in the last hour of its last day.
    for (int day = 1; day <= 29; ++day)
        tasks.append(item(QDate(2024, 2, day), true, QDate(2024, 2, day), zone));
    // 23:45 on February 29 in Los Angeles is 07:45 on March 1 in UTC. Sorted by its UTC day, the
    // item would slip into March and leave 28 created in February.
    tasks.last().createdAt = at(QDate(2024, 2, 29), 23, 45, zone).toUTC();
    // 13 so far in March, the month on show when the offset is 0.
    for (int day = 1; day <= 13; ++day)
        tasks.append(item(QDate(2024, 3, day), true, QDate(2024, 3, day), zone));

    const TaskStats february = computeTaskStats(tasks, StatsTimeRange::month, -1, calendar);
    EXPECT_EQ(february.currentPeriodCompleted, 29);
    EXPECT_EQ(february.currentPeriodCreated, 29);
    EXPECT_EQ(february.dailyData.size(), 29);
    EXPECT_DOUBLE_EQ(february.avgTasksPerDay, 1);
    // A month is split into four buckets, and the last takes the days left over: 29 days give 7,
    // 7, 7 and 8, not a fifth bucket with a single day.
    QList<int> perBucket;
    for (const DailyTaskData &bucket : february.weeklyData)
        perBucket.append(bucket.tasksCompleted);
    EXPECT_EQ(perBucket, QList<int>({7, 7, 7, 8}));

    // The current month ends today, so there are 13 points and the average divides by 13 days, not
    // 31.
    const TaskStats march = computeTaskStats(tasks, StatsTimeRange::month, 0, calendar);
    EXPECT_EQ(march.currentPeriodCompleted, 13);
    EXPECT_EQ(march.dailyData.size(), 13);
    EXPECT_DOUBLE_EQ(march.avgTasksPerDay, 1);
    // One a day in March against one a day in the whole of February.
    EXPECT_DOUBLE_EQ(march.avgTasksChangePercent, 0);
    // The total is set against the whole month before, 13 against 29, and falls by about 55
    // percent even though the daily averages are equal.
    EXPECT_NEAR(march.completedChangePercent, (13.0 - 29) / 29 * 100, 1e-9);
}

TEST(TaskStats, ratesAveragesAndPriorities)
{
    const QTimeZone zone = berlin();
    const StatsCalendar calendar = calendarAt(QDate(2024, 4, 3), 15, 0, zone);
    const QDate today = calendar.today();
    // Every item is created 30 days back, outside both weeks, so only the planned day decides
    // where it counts. Without minutes it has no estimate.
    auto planned = [&](int back, bool complete, Priority priority, std::optional<qint64> minutes = std::nullopt) {
        Item task = withMinutes(item(today.addDays(-back), complete, today.addDays(-30), zone), minutes);
        task.priority = priority;
        return task;
    };
    const QList<Item> tasks = {
        planned(0, true, Priority::high, 45),
        planned(1, true, Priority::high, 30),
        planned(2, false, Priority::high),
        planned(3, false, Priority::low),
        planned(6, true, Priority::medium),
        // The week before: one of four done.
        planned(7, true, Priority::low, 60),
        planned(8, false, Priority::low),
        planned(9, false, Priority::high),
        planned(13, false, Priority::medium),
    };
    const TaskStats stats = computeTaskStats(tasks, StatsTimeRange::week, 0, calendar);
    EXPECT_DOUBLE_EQ(stats.completionRate, 3.0 / 5);
    // The change of a rate is a difference in points: 60 less 25 is 35, not the 140 percent by
    // which 60 exceeds 25.
    EXPECT_NEAR(stats.completionRateChangePercent, (3.0 / 5 - 1.0 / 4) * 100, 1e-9);
    // 45 and 30 make 75; the third completed item has no estimate and adds nothing. Against the 60
    // of the week before that is 25 percent more.
    EXPECT_EQ(stats.currentPeriodEstMinutes, 75);
    EXPECT_NEAR(stats.estMinutesChangePercent, 25, 1e-9);
    // Divided by all seven days, also those with nothing done. 3/7 against 1/7 is the rise of 200
    // percent.
    EXPECT_DOUBLE_EQ(stats.avgTasksPerDay, 3.0 / 7);
    EXPECT_NEAR(stats.avgTasksChangePercent, 200, 1e-9);
    // The priority counts take in the shown week only: the low item completed seven days back is
    // left out, so low stands at 0 of 1.
    EXPECT_EQ(std::tuple(stats.highPriorityCompleted, stats.highPriorityTotal), std::tuple(2, 3));
    EXPECT_EQ(std::tuple(stats.mediumPriorityCompleted, stats.mediumPriorityTotal), std::tuple(1, 1));
    EXPECT_EQ(std::tuple(stats.lowPriorityCompleted, stats.lowPriorityTotal), std::tuple(0, 1));
}

TEST(TaskStats, theBacklogThenAndNowCountsOpenTasksOnly)
{
    const QTimeZone zone = newYork();
    const StatsCalendar calendar = calendarAt(QDate(2024, 11, 6), 15, 0, zone);
    const QDate today = calendar.today();
    Item oldEvent = item(std::nullopt, false, today.addDays(-30), zone);
    oldEvent.type = ItemType::event;
    Item oldRecurring = item(today.addDays(-30), false, today.addDays(-30), zone);
    oldRecurring.type = ItemType::recurring;
    const QList<Item> tasks = {
        oldEvent,
        oldRecurring,
        item(std::nullopt, false, today.addDays(-30), zone), // open for a month
        item(today.addDays(7), false, today, zone), // planned next week, created today
        item(today.addDays(-3), true, today.addDays(-30), zone), // done: no longer in the backlog
    };
    const TaskStats week = computeTaskStats(tasks, StatsTimeRange::week, 0, calendar);
    // The task open for a month and the one planned for next week.
    EXPECT_EQ(week.backlogSize, 2);
    // Then: the task open for a month; the event and the recurring item never counted.
    EXPECT_DOUBLE_EQ(week.backlogChangePercent, 100);
    // The size is that of now whichever period is shown, so going two months back still gives 2.
    EXPECT_EQ(computeTaskStats(tasks, StatsTimeRange::month, -2, calendar).backlogSize, 2);
}

TEST(TaskStats, personalBestsCoverTheWholeList)
{
    const QTimeZone zone = berlin();
    const QDate sunday(2024, 3, 10);
    // The Sunday and the Monday after it fall into one week or two depending on the first day of
    // the week, which the cases below make use of.
    const Item mondaySixty = withMinutes(item(sunday.addDays(1), true, sunday, zone), 60, "Planned sixty");
    const Item sundayThirty = withMinutes(item(sunday, true, sunday, zone), 30, "Thirty");
    // Two done on the Sunday and two on the Monday after it: a tie of days.
    const QList<Item> tasks = {
        mondaySixty,  withMinutes(item(std::nullopt, true, sunday, zone), 60, "Undated sixty"),
        sundayThirty, mondaySixty,
        sundayThirty, withMinutes(item(sunday.addDays(2), false, sunday, zone), 500, "Not done"),
    };

    struct Case
    {
        Qt::DayOfWeek firstDay;
        int bestWeek;
        QDate bestWeekStart;
    };
    // With weeks from Monday, the Sunday closes the week of March 4 and the Monday opens the next:
    // 2 against 2, and the earlier week stands. With weeks from Sunday all four fall into the one
    // from March 10. The undated item is done too but belongs to no day, or the total would be 5.
    for (const Case &c : {Case{Qt::Monday, 2, QDate(2024, 3, 4)}, Case{Qt::Sunday, 4, sunday}}) {
        // Now is in April, so these days lie outside the week asked for: the bests come from the
        // whole list, not from the period.
        const StatsCalendar calendar = calendarAt(QDate(2024, 4, 3), 15, 0, zone, c.firstDay);
        const TaskStats stats = computeTaskStats(tasks, StatsTimeRange::week, 0, calendar);
        EXPECT_EQ(stats.mostTasksInDay, 2);
        EXPECT_EQ(stats.mostTasksInDayDate, sunday) << "a tie keeps the earlier day";
        EXPECT_EQ(stats.bestWeekTasks, c.bestWeek);
        EXPECT_EQ(stats.bestWeekStartDate, c.bestWeekStart);
        // The item of 500 minutes is not done and cannot win, which leaves two completed ones of
        // 60.
        EXPECT_EQ(stats.biggestTaskName, "Planned sixty") << "ties go to the first in the list";
        EXPECT_EQ(stats.biggestTaskMinutes, 60);
        EXPECT_EQ(computeMostTasksInDay(tasks, calendar).day, sunday);
        EXPECT_EQ(computeBestWeek(tasks, calendar).total, c.bestWeek);
    }

    // Without any estimate the first completed item stands, without minutes.
    const StatsCalendar calendar = calendarAt(QDate(2024, 4, 3), 15, 0, zone);
    // The open item comes first, so taking the head of the list without looking at completion
    // would give the wrong name.
    const QList<Item> unestimated = {item(sunday, false, sunday, zone),
                                     withMinutes(item(sunday, true, sunday, zone), std::nullopt, "Unmeasured")};
    const TaskStats stats = computeTaskStats(unestimated, StatsTimeRange::week, 0, calendar);
    EXPECT_EQ(stats.biggestTaskName, "Unmeasured");
    EXPECT_EQ(stats.biggestTaskMinutes, std::nullopt);
}

TEST(TaskStats, theLongestRunOfDaysWithEverythingDone)
{
    const QTimeZone zone = losAngeles();
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, zone);
    const QDate first(2024, 3, 1);
    struct Case
    {
        const char *name;
        QList<QList<bool>> days; // per day from the 1st, each planned item's completion
        int streak;
    };
    // An empty day ends a run: March 1 and 2 make two, the 3rd has nothing planned, and the 4th to
    // 6th make three; bridging the gap would give 5. A day counts only with all its items done, so
    // one open item on the 2nd leaves the 3rd and 4th as the longest run.
    const QList<Case> cases = {
        {"two perfect days, an empty one, three perfect", {{true}, {true, true}, {}, {true}, {true}, {true}}, 3},
        {"an open item breaks the run", {{true}, {true, false}, {true}, {true}}, 2},
        {"nothing planned", {}, 0},
        {"nothing done", {{false}, {false}}, 0},
    };
    for (const Case &c : cases) {
        QList<Item> tasks;
        for (qsizetype day = 0; day < c.days.size(); ++day) {
            for (bool done : c.days[day])
                tasks.append(item(first.addDays(day), done, first, zone));
        }
        EXPECT_EQ(computeCompletionStreak(tasks, calendar), c.streak) << c.name;
        // The runs lie on March 1 to 6, before the week of March 7 to 13 asked for, so this also
        // shows that the streak ignores the period.
        EXPECT_EQ(computeTaskStats(tasks, StatsTimeRange::week, 0, calendar).longestCompletionStreak, c.streak)
            << c.name;
    }
}

TEST(TaskStats, noTasksStillGiveEveryPointAndNoBests)
{
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, berlin());
    for (StatsTimeRange range : {StatsTimeRange::week, StatsTimeRange::month}) {
        const TaskStats stats = computeTaskStats({}, range, 0, calendar);
        // Starts from default values and adds only the dates, with counts left at their defaults.
        // As the whole struct is compared, a field that an empty list sets to something else fails
        // here too.
        TaskStats expected;
        const StatsPeriod period = statsPeriod(range, 0, calendar.today());
        for (QDate day : period.days())
            expected.dailyData.append({day});
        for (const DaySpan &bucket : period.weekBuckets())
            expected.weeklyData.append({bucket.first});
        EXPECT_EQ(stats, expected) << rawValue(range).toStdString();
    }
}

} // namespace
} // namespace wenu
