/*
 * Builds the greeting, the count of open tasks and the worked time as texts. The hour and the day
 * both come from converting now into the given zone. TasksLeftCount wraps countTasksLeft and
 * remembers its last arguments and result.
 */
#include "panel/format/PanelSummary.h"

#include "panel/format/DurationText.h"

namespace wenu {

QString greetingForHour(int hour)
{
    if (hour >= 5 && hour <= 11)
        return QStringLiteral("Good Morning");
    if (hour >= 12 && hour <= 16)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QString greetingLine(const QDateTime &now, const QTimeZone &zone, const QString &displayName)
{
    return greetingForHour(now.toTimeZone(zone).time().hour()) + QStringLiteral(", ") + displayName;
}

int countTasksLeft(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone)
{
    // Today's bounds once: converting each of thousands of dates into the zone costs a frame.
    const QDate today = now.toTimeZone(zone).date();
    const qint64 start = today.startOfDay(zone).toMSecsSinceEpoch();
    // The next day's own start, not start plus 24 hours, keeps the range right when a clock change
    // makes the day 23 or 25 hours long.
    const qint64 end = today.addDays(1).startOfDay(zone).toMSecsSinceEpoch();
    int count = 0;
    for (const Item &task : tasks) {
        if (task.complete)
            continue;
        if (!task.calendarDate)
            ++count;
        else if (const qint64 at = task.calendarDate->toMSecsSinceEpoch(); start <= at && at < end)
            ++count;
    }
    return count;
}

int TasksLeftCount::operator()(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone)
{
    const QDate day = now.toTimeZone(zone).date();
    // The sharing test compares no items, so a hit skips the walk; an equal list with data of its
    // own is counted again.
    if (m_tasks.isSharedWith(tasks) && !tasks.isEmpty() && day == m_day && zone.id() == m_zone)
        return m_count;
    m_count = countTasksLeft(tasks, now, zone);
    m_tasks = tasks;
    m_day = day;
    m_zone = zone.id();
    return m_count;
}

QString tasksLeftText(int count)
{
    return QStringLiteral("%1 tasks left").arg(count);
}

QString workedTodayText(double workedSeconds)
{
    // 5459 seconds are cut to 90 whole minutes and give "1h 30m worked today".
    return formatCompactMinutes(wholeMinutes(workedSeconds)) + QStringLiteral(" worked today");
}

} // namespace wenu
