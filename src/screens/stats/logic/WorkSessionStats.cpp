/*
 * Turns a list of work sessions into the figures of the statistics screen. One pass places each
 * session on the local day of its start and feeds two kinds of totals: day and week totals over
 * the whole list, and sums for the shown period and the one before it. The percentages compare
 * those two sums, while the personal bests and streaks look at the whole list whatever period is
 * shown. Nothing is kept between calls, so the result depends only on the arguments and on the day
 * the calendar gives as today.
 */
#include "screens/stats/logic/WorkSessionStats.h"

#include "screens/stats/logic/StatsPeriod.h"

#include <algorithm>

namespace wenu {

namespace {

constexpr double secondsPerHour = 3600;

qint64 durationOf(const WorkSessionWithDetails &session)
{
    // A session without a stored duration adds no seconds but still counts as a session and marks
    // its day for the streaks.
    return session.base.durationSeconds.value_or(0);
}

qint64 distractedSecondsOf(const WorkSessionWithDetails &session)
{
    return secondsLostTo(session.distractions);
}

// The sums of one period's sessions.
struct PeriodSums
{
    qint64 seconds = 0;
    qint64 distractions = 0;
    qint64 tasks = 0;
    int sessions = 0;
    qint64 distractedSeconds = 0;

    void add(const WorkSessionWithDetails &session)
    {
        seconds += durationOf(session);
        distractions += session.distractionsCount;
        tasks += session.tasksCompletedCount;
        ++sessions;
        distractedSeconds += distractedSecondsOf(session);
    }
    double hours() const { return double(seconds) / secondsPerHour; }
    // The guard keeps a period without sessions at 0 instead of dividing by zero.
    double averageDistractedSeconds() const { return sessions > 0 ? double(distractedSeconds) / sessions : 0; }
};

// Both series get the session through this function, so a session in the shown period lands once
// in a daily point and once in a weekly one.
void addToPoint(DailyWorkData &point, const WorkSessionWithDetails &session)
{
    point.hoursWorked += double(durationOf(session)) / secondsPerHour;
    point.distractions += session.distractionsCount;
}

} // namespace

WorkSessionStats computeWorkSessionStats(const QList<WorkSessionWithDetails> &sessions, StatsTimeRange range,
                                         int periodOffset, const StatsCalendar &calendar)
{
    const LocalDays days(calendar.zone);
    const StatsPeriod period = statsPeriod(range, periodOffset, calendar.today());

    WorkSessionStats stats;
    // The points are made before any session is counted, so days without work stay in the chart at
    // zero and the indexes used below already exist.
    for (QDate day : period.days())
        stats.dailyData.append({day});
    for (const DaySpan &bucket : period.weekBuckets())
        stats.weeklyData.append({bucket.first});

    PeriodSums now;
    PeriodSums before;
    DayTotals<qint64> perDay;
    DayTotals<qint64> perWeek;
    QList<QDate> sessionDays;
    sessionDays.reserve(sessions.size());
    for (const WorkSessionWithDetails &session : sessions) {
        const QDate day = days.dayOf(session.base.startTime);
        sessionDays.append(day);
        // Filled for every session, also those outside both periods, because the best day and best
        // week are sought over the whole list.
        perDay.add(day, durationOf(session));
        perWeek.add(calendar.startOfWeek(day), durationOf(session));
        if (period.current.contains(day)) {
            now.add(session);
            // The distance from the period's first day is the index into dailyData: the first day
            // gives 0, the third gives 2. This holds only while dailyData has one point for each
            // day, in date order.
            addToPoint(stats.dailyData[period.current.first.daysTo(day)], session);
            addToPoint(stats.weeklyData[period.bucketOf(day)], session);
        } else if (period.previous.contains(day)) {
            before.add(session);
        }
    }

    stats.currentPeriodHours = now.hours();
    stats.currentPeriodDistractions = now.distractions;
    stats.currentPeriodTasks = now.tasks;
    stats.currentPeriodSessions = now.sessions;
    stats.totalDistractedSeconds = now.distractedSeconds;
    stats.avgDistractedSecondsPerSession = now.averageDistractedSeconds();
    stats.previousDistractedSeconds = before.distractedSeconds;
    stats.previousAvgDistractedSeconds = before.averageDistractedSeconds();

    stats.hoursChangePercent = changePercent(now.hours(), before.hours());
    stats.distractionsChangePercent = changePercent(double(now.distractions), double(before.distractions));
    stats.tasksChangePercent = changePercent(double(now.tasks), double(before.tasks));
    stats.sessionsChangePercent = changePercent(now.sessions, before.sessions);
    stats.distractedTimeChangePercent = changePercent(double(now.distractedSeconds), double(before.distractedSeconds));
    stats.avgDistractedTimeChangePercent =
        changePercent(now.averageDistractedSeconds(), before.averageDistractedSeconds());

    stats.totalWorkSeconds = now.seconds;
    // Distracted time can exceed the stored duration, for example 900 seconds lost in a session of
    // 600, so the difference is held at zero or above.
    stats.totalFocusedSeconds = std::max<qint64>(now.seconds - now.distractedSeconds, 0);
    // With 3600 seconds worked and 900 lost, 2700 are focused and the score is 75. A period
    // without work time scores 100, the same as the field's default.
    stats.focusScore = now.seconds >= 1 ? 100.0 * double(stats.totalFocusedSeconds) / double(now.seconds) : 100;

    // Without a record the pointer is null, and the length stays 0 with no date.
    if (const auto *longest = largestRecord(sessions, durationOf)) {
        stats.longestSessionSeconds = durationOf(*longest);
        stats.longestSessionDate = longest->base.startTime;
    }
    const auto tasksOf = [](const WorkSessionWithDetails &session) { return session.tasksCompletedCount; };
    if (const auto *busiest = largestRecord(sessions, tasksOf)) {
        stats.mostTasksInSession = busiest->tasksCompletedCount;
        stats.mostTasksSessionDate = busiest->base.startTime;
    }
    const DayTotals<qint64>::Best day = perDay.best();
    stats.mostProductiveDayHours = double(day.total) / secondsPerHour;
    stats.mostProductiveDayDate = day.day;
    const DayTotals<qint64>::Best week = perWeek.best();
    stats.bestWeekHours = double(week.total) / secondsPerHour;
    stats.bestWeekStartDate = week.day;

    // sessionDays has one entry for each session, so a day with three sessions appears three times
    // in it.
    const DayRuns runs = dayRuns(sessionDays, calendar.today());
    stats.currentStreak = runs.current;
    stats.longestStreak = runs.longest;
    stats.focusStreak = computeFocusStreak(sessions);
    return stats;
}

DayRuns computeDayStreaks(const QList<WorkSessionWithDetails> &sessions, const StatsCalendar &calendar)
{
    const LocalDays days(calendar.zone);
    QList<QDate> sessionDays;
    sessionDays.reserve(sessions.size());
    for (const WorkSessionWithDetails &session : sessions)
        sessionDays.append(days.dayOf(session.base.startTime));
    return dayRuns(sessionDays, calendar.today());
}

int computeFocusStreak(const QList<WorkSessionWithDetails> &sessions)
{
    // Pointers are sorted rather than sessions, which avoids copying them and leaves the caller's
    // list in its order. They stay valid because the list is not changed here.
    QList<const WorkSessionWithDetails *> newestFirst;
    newestFirst.reserve(sessions.size());
    for (const WorkSessionWithDetails &session : sessions)
        newestFirst.append(&session);
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const auto *a, const auto *b) { return a->base.startTime > b->base.startTime; });
    int streak = 0;
    for (const WorkSessionWithDetails *session : newestFirst) {
        // The first session with a distraction ends the count: 0, 0, 2, 0 from the newest on gives
        // 2. An empty list gives 0.
        if (session->distractionsCount != 0)
            break;
        ++streak;
    }
    return streak;
}

} // namespace wenu
