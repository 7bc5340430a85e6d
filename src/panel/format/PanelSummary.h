#pragma once

#include "model/Item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace wenu {

// "Good Morning" from 5 to 11, "Good Afternoon" from 12 to 16, else "Good Evening".
QString greetingForHour(int hour);
// The greeting for the hour that `now` has in `zone`, a comma, a blank and the name.
QString greetingLine(const QDateTime &now, const QTimeZone &zone, const QString &displayName);

// Tasks not complete that are undated or dated on the calendar day `now` has in `zone`.
int countTasksLeft(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone);

// countTasksLeft, counted again only for another list, day or zone: the
// header asks on every move of a drawer, and thousands of tasks cost a
// millisecond a count.
class TasksLeftCount
{
public:
    int operator()(const QList<Item> &tasks, const QDateTime &now, const QTimeZone &zone);

private:
    QList<Item> m_tasks; // shares the counted list's data, so it cannot change unseen
    QDate m_day;
    QByteArray m_zone;
    int m_count = 0;
};

// "3 tasks left" (no singular form) and "1h 30m worked today" from worked seconds.
QString tasksLeftText(int count);
QString workedTodayText(double workedSeconds);

} // namespace wenu
