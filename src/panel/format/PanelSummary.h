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

// "3 tasks left" (no singular form) and "1h 30m worked today" from worked seconds.
QString tasksLeftText(int count);
QString workedTodayText(double workedSeconds);

} // namespace wenu
