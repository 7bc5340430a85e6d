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
    const QDate today = now.toTimeZone(zone).date();
    int count = 0;
    for (const Item &task : tasks) {
        if (task.complete)
            continue;
        if (!task.calendarDate || task.calendarDate->toTimeZone(zone).date() == today)
            ++count;
    }
    return count;
}

QString tasksLeftText(int count)
{
    return QStringLiteral("%1 tasks left").arg(count);
}

QString workedTodayText(double workedSeconds)
{
    return formatCompactMinutes(wholeMinutes(workedSeconds)) + QStringLiteral(" worked today");
}

} // namespace wenu
