#pragma once

#include <QDateTime>
#include <QList>

namespace wenu {

// One row per week, seven cells from Sunday to Saturday whatever the locale's
// first weekday; 0 marks an empty cell, 1 to 31 a day of the month.
using MonthGrid = QList<QList<int>>;

// Weekday numbers run from 1 (Sunday) to 7 (Saturday). Dates are read in their
// own time zone (the user's, for the pickers).
int weekdayNumber(QDate date);
// The weekday of the first of the given date's month; 1 when it cannot be built.
int firstWeekdayOfMonth(const QDateTime &date);
// The grid of a month of dayCount days starting on firstWeekday. Values no
// caller passes (dayCount < 1, a weekday outside 1 to 7) give an empty grid.
MonthGrid monthGridWeeks(int dayCount, int firstWeekday);
// 00:00 of the given day in the given date's month and zone; the given date
// itself when that day does not exist.
QDateTime dateForDayOfMonth(int day, const QDateTime &date);
// The length of the date's month, 30 when the date is invalid.
int daysInMonthOf(const QDateTime &date);
// The date n months later (earlier for negative n), the day clamped to the
// target month; the given date itself when that cannot be computed.
QDateTime addMonthsClamped(const QDateTime &date, int months);

} // namespace wenu
