/*
 * Checks the arithmetic of computeWorkSessionStats and of the two streak functions on hand-made
 * sessions, with no view or source involved. A test fixes the current time through a
 * StatsCalendar, passes sessions with a range and an offset, and compares totals, change against
 * the period before, daily and weekly points, bests or streaks. Several of the dates put a change
 * of clocks inside the period, so a day of 23 or 25 hours must still count as one day.
 */
#include "StatsFixtures.h"

#include "screens/stats/logic/StatsPeriod.h"
#include "screens/stats/logic/WorkSessionStats.h"

namespace wenu {
namespace {

using namespace statstest;

// 5400 seconds are 1.5 hours. The distractions add up to 300 + 600 = 900 seconds, which leaves
// 4500 focused, and 4500 / 5400 gives the score of 83.33.
TEST(WorkSessionStats, figuresOfOneSession)
{
    const QTimeZone zone = berlin();
    const StatsCalendar calendar = calendarAt(QDate(2024, 4, 3), 15, 0, zone);
    const QList<WorkSessionWithDetails> sessions = {session(at(QDate(2024, 4, 2), 9, 0, zone), 5400, 3, {300, 600})};
    const WorkSessionStats stats = computeWorkSessionStats(sessions, StatsTimeRange::week, 0, calendar);
    EXPECT_DOUBLE_EQ(stats.currentPeriodHours, 1.5);
    EXPECT_EQ(stats.currentPeriodDistractions, 2);
    EXPECT_EQ(stats.currentPeriodTasks, 3);
    EXPECT_EQ(stats.currentPeriodSessions, 1);
    EXPECT_EQ(stats.totalDistractedSeconds, 900);
    EXPECT_DOUBLE_EQ(stats.avgDistractedSecondsPerSession, 900);
    EXPECT_EQ(stats.totalWorkSeconds, 5400);
    EXPECT_EQ(stats.totalFocusedSeconds, 4500);
    EXPECT_NEAR(stats.focusScore, 83.33, 0.005);
    // Nothing was worked in the week before; a rise from zero is reported as 100 percent, where a
    // plain ratio would divide by zero.
    EXPECT_DOUBLE_EQ(stats.hoursChangePercent, 100);
    EXPECT_DOUBLE_EQ(stats.sessionsChangePercent, 100);
    // The week runs from 28 March to 3 April, so index 5 is 2 April. Its one weekly bucket starts
    // with the period, on 28 March.
    EXPECT_EQ(stats.dailyData[5], (DailyWorkData{QDate(2024, 4, 2), 1.5, 2}));
    EXPECT_EQ(stats.weeklyData, QList<DailyWorkData>({{QDate(2024, 3, 28), 1.5, 2}}));
}

// The score stays between 0 and 100: 600 seconds worked against 900 distracted give 0 and not -50,
// and no measured work time gives 100. In the last case the open distraction adds no time, so
// (1000 - 250) / 1000 makes 75.
TEST(WorkSessionStats, focusScoreBounds)
{
    const QTimeZone zone = newYork();
    const StatsCalendar calendar = calendarAt(QDate(2024, 11, 6), 15, 0, zone);
    const QDateTime start = at(QDate(2024, 11, 5), 9, 0, zone);
    struct Case
    {
        const char *name;
        QList<WorkSessionWithDetails> sessions;
        double score;
        qint64 focused;
    };
    const QList<Case> cases = {
        {"distracted longer than worked", {session(start, 600, 0, {900})}, 0, 0},
        {"no work time at all", {}, 100, 0},
        {"a running session adds no time", {session(start, std::nullopt)}, 100, 0},
        {"a distraction still running counts nothing yet", {session(start, 1000, 0, {std::nullopt, 250})}, 75, 750},
    };
    for (const Case &c : cases) {
        const WorkSessionStats stats = computeWorkSessionStats(c.sessions, StatsTimeRange::week, 0, calendar);
        EXPECT_DOUBLE_EQ(stats.focusScore, c.score) << c.name;
        EXPECT_EQ(stats.totalFocusedSeconds, c.focused) << c.name;
    }
}

// The first distraction covers seconds 10 to 130 and the second 40 to 70, entirely inside it. The
// time lost is what they cover together, 120 seconds and not 150, while both still count as
// distractions.
TEST(WorkSessionStats, aSecondTwoRowsCoverIsLostOnce)
{
    const QTimeZone zone = berlin();
    const StatsCalendar calendar = calendarAt(QDate(2024, 4, 3), 15, 0, zone);
    WorkSessionWithDetails stored = session(at(QDate(2024, 4, 2), 9, 0, zone), 600, 0, {120, 30});
    // Stored before idle time made way for distractions: idle from second 40 inside one from 10.
    stored.distractions[0].timestampSeconds = 10;
    stored.distractions[1].timestampSeconds = 40;
    const WorkSessionStats stats = computeWorkSessionStats({stored}, StatsTimeRange::week, 0, calendar);
    EXPECT_EQ(stats.currentPeriodDistractions, 2);
    EXPECT_EQ(stats.totalDistractedSeconds, 120);
    EXPECT_EQ(stats.totalFocusedSeconds, 480);
}

TEST(WorkSessionStats, aSessionBelongsToTheDayItStartedOn)
{
    for (const QTimeZone &zone : {berlin(), losAngeles(), newYork()}) {
        // Wednesdays whose week holds the zone's change of clocks.
        const QDate today = zone == berlin() ? QDate(2024, 10, 30) : QDate(2024, 3, 13);
        const StatsCalendar calendar = calendarAt(today, 15, 0, zone);
        const QDate first = today.addDays(-6);
        const QList<WorkSessionWithDetails> sessions = {
            session(at(today, 14, 59, zone), 3600),
            session(at(first, 10, 0, zone), 3600), // before now's time of day, six days ago
            session(first.startOfDay(zone), 1800), // the period's first instant
            session(at(first.addDays(-1), 23, 59, zone), 900), // the week before
            session(at(first.addDays(-7), 0, 1, zone), 900), // the first day of the week before
            session(at(today.addDays(1), 0, 1, zone), 7200), // tomorrow: in no period
        };
        const WorkSessionStats stats = computeWorkSessionStats(sessions, StatsTimeRange::week, 0, calendar);
        EXPECT_EQ(stats.currentPeriodSessions, 3) << zone.id().toStdString();
        EXPECT_DOUBLE_EQ(stats.currentPeriodHours, 2.5) << zone.id().toStdString();
        // The first day holds the 10:00 session and the one at its very start, 1 + 0.5 hours.
        EXPECT_DOUBLE_EQ(stats.dailyData.front().hoursWorked, 1.5) << zone.id().toStdString();
        EXPECT_DOUBLE_EQ(stats.weeklyData.front().hoursWorked, 2.5) << zone.id().toStdString();
        // Going from 0.5 to 2.5 hours is a rise of 400 percent; counting tomorrow's two hours
        // would make it 800.
        EXPECT_NEAR(stats.hoursChangePercent, (2.5 - 0.5) / 0.5 * 100, 1e-9) << zone.id().toStdString();
    }
}

// Sunday and Monday hold two hours each, so the days tie. Ties are settled in two ways: between
// sessions by their place in the list, between days or weeks by the earlier date.
TEST(WorkSessionStats, personalBestsAndTheirTies)
{
    const QTimeZone zone = losAngeles();
    const QDate sunday(2024, 3, 10);
    // Newest first, as the history is held.
    const QList<WorkSessionWithDetails> sessions = {
        session(at(sunday.addDays(1), 18, 0, zone), 3600, 4),
        session(at(sunday.addDays(1), 9, 0, zone), 3600, 4),
        session(at(sunday, 22, 0, zone), 5400, 1),
        session(at(sunday, 8, 0, zone), 1800, 0),
    };
    struct Case
    {
        Qt::DayOfWeek firstDay;
        double bestWeekHours;
        QDate bestWeekStart;
    };
    // With weeks from Monday, the 10th closes the week of 4 March and the 11th opens the next: two
    // hours each, and the earlier week wins. With weeks from Sunday both days share the week of
    // the 10th, which makes four hours.
    for (const Case &c : {Case{Qt::Monday, 2, QDate(2024, 3, 4)}, Case{Qt::Sunday, 4, sunday}}) {
        const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, zone, c.firstDay);
        const WorkSessionStats stats = computeWorkSessionStats(sessions, StatsTimeRange::week, 0, calendar);
        EXPECT_EQ(stats.longestSessionSeconds, 5400);
        EXPECT_EQ(stats.longestSessionDate, sessions[2].base.startTime);
        EXPECT_EQ(stats.mostTasksInSession, 4);
        EXPECT_EQ(stats.mostTasksSessionDate, sessions[0].base.startTime) << "ties go to the first in the list";
        EXPECT_DOUBLE_EQ(stats.mostProductiveDayHours, 2);
        EXPECT_EQ(stats.mostProductiveDayDate, sunday) << "a tie keeps the earlier day";
        EXPECT_DOUBLE_EQ(stats.bestWeekHours, c.bestWeekHours);
        EXPECT_EQ(stats.bestWeekStartDate, c.bestWeekStart);
    }
}

// A day counts towards a streak once a session started on it, even one with no duration yet. Today
// is the day the clocks change in Berlin, so stepping back by 24 hours instead of by date could
// miss a day.
TEST(WorkSessionStats, runsOfDaysAndOfUndistractedSessions)
{
    const QTimeZone zone = berlin();
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 31), 15, 0, zone);
    const QDate today = calendar.today();
    // Makes a session begun `back` days ago. The distraction count is set directly, with no
    // distraction rows behind it, so the focus streak has to read the count.
    auto on = [&](int back, qint64 distractions, int hour = 10) {
        WorkSessionWithDetails s = session(at(today.addDays(-back), hour, 0, zone), std::nullopt);
        s.distractionsCount = distractions;
        return s;
    };
    struct Case
    {
        const char *name;
        QList<WorkSessionWithDetails> sessions;
        DayRuns days;
        int focus;
    };
    // DayRuns holds the current run, then the longest. In the first case today and yesterday make
    // 2, and the session three days ago stands apart; the undistracted sessions also run to 2, cut
    // off by the one with 3 distractions. With nothing started today, a run that reached yesterday
    // is still current, but one that ended two days ago is not.
    const QList<Case> cases = {
        {"newest first with 0, 0, 3, 0 distractions", {on(0, 0, 12), on(0, 0, 11), on(1, 3), on(3, 0)}, {2, 2}, 2},
        {"the order held does not matter", {on(3, 0), on(1, 3), on(0, 0, 12), on(0, 0, 11)}, {2, 2}, 2},
        {"yesterday and the day before", {on(1, 0), on(2, 0)}, {2, 2}, 2},
        {"two days ago only", {on(2, 1)}, {0, 1}, 0},
        {"none", {}, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(computeDayStreaks(c.sessions, calendar), c.days) << c.name;
        EXPECT_EQ(computeFocusStreak(c.sessions), c.focus) << c.name;
        // The full computation has to report the same streaks as the two separate functions.
        const WorkSessionStats stats = computeWorkSessionStats(c.sessions, StatsTimeRange::month, 0, calendar);
        const DayRuns runs{stats.currentStreak, stats.longestStreak};
        EXPECT_EQ(runs, c.days) << c.name;
        EXPECT_EQ(stats.focusStreak, c.focus) << c.name;
    }
}

// With no sessions the result equals a default WorkSessionStats plus one empty point for each day
// and each week bucket of February, so the chart keeps its full axis. The focus score of 100 is
// therefore the default too.
TEST(WorkSessionStats, noSessionsStillGiveEveryPoint)
{
    const StatsCalendar calendar = calendarAt(QDate(2024, 3, 13), 15, 0, berlin());
    const WorkSessionStats stats = computeWorkSessionStats({}, StatsTimeRange::month, -1, calendar);
    WorkSessionStats expected;
    const StatsPeriod february = statsPeriod(StatsTimeRange::month, -1, calendar.today());
    for (QDate day : february.days())
        expected.dailyData.append({day});
    for (const DaySpan &bucket : february.weekBuckets())
        expected.weeklyData.append({bucket.first});
    EXPECT_EQ(stats, expected);
    EXPECT_EQ(stats.focusScore, 100);
}

} // namespace
} // namespace wenu
