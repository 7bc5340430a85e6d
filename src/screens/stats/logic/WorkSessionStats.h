#pragma once

#include "model/WorkSession.h"
#include "screens/stats/logic/StatsCalendar.h"
#include "screens/stats/logic/StatsRules.h"
#include "screens/stats/logic/StatsSelections.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>

namespace wenu {

// One point of the work-session chart: a day, or the first day of a week bucket.
struct DailyWorkData
{
    QDate date;
    double hoursWorked = 0;
    qint64 distractions = 0;

    QDate id() const { return date; }
    bool operator==(const DailyWorkData &) const = default;
};

// The work-session figures of a period, compared with the period before it,
// the focus score, the personal bests and the runs. Durations are seconds
// unless a name says hours.
struct WorkSessionStats
{
    QList<DailyWorkData> dailyData;
    QList<DailyWorkData> weeklyData;
    double currentPeriodHours = 0;
    qint64 currentPeriodDistractions = 0;
    qint64 currentPeriodTasks = 0;
    int currentPeriodSessions = 0;
    qint64 totalDistractedSeconds = 0;
    double avgDistractedSecondsPerSession = 0;
    qint64 previousDistractedSeconds = 0;
    double previousAvgDistractedSeconds = 0;
    double hoursChangePercent = 0;
    double distractionsChangePercent = 0;
    double tasksChangePercent = 0;
    double sessionsChangePercent = 0;
    double distractedTimeChangePercent = 0;
    double avgDistractedTimeChangePercent = 0;
    double focusScore = 100; // 0 to 100
    qint64 totalFocusedSeconds = 0;
    qint64 totalWorkSeconds = 0;
    qint64 longestSessionSeconds = 0;
    std::optional<QDateTime> longestSessionDate; // its start
    double mostProductiveDayHours = 0;
    std::optional<QDate> mostProductiveDayDate;
    qint64 mostTasksInSession = 0;
    std::optional<QDateTime> mostTasksSessionDate; // its start
    double bestWeekHours = 0;
    std::optional<QDate> bestWeekStartDate; // the week's first day
    int currentStreak = 0;
    int longestStreak = 0;
    int focusStreak = 0;

    bool operator==(const WorkSessionStats &) const = default;
};

// The figures of the period `periodOffset` periods back from the current one.
// A session belongs to the day its start time falls on; the bests and runs
// cover every session of the list.
WorkSessionStats computeWorkSessionStats(const QList<WorkSessionWithDetails> &sessions, StatsTimeRange range,
                                         int periodOffset, const StatsCalendar &calendar);

// The current and the longest run of days with at least one session.
DayRuns computeDayStreaks(const QList<WorkSessionWithDetails> &sessions, const StatsCalendar &calendar);
// How many of the newest sessions in a row had no distraction.
int computeFocusStreak(const QList<WorkSessionWithDetails> &sessions);

} // namespace wenu
