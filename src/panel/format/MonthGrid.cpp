/*
 * Lays out a month as rows of seven day numbers and does the date arithmetic around it.
 * firstWeekdayOfMonth and daysInMonthOf yield the two values monthGridWeeks takes, and
 * dateForDayOfMonth turns a cell's number back into a date in the source date's zone.
 */
#include "panel/format/MonthGrid.h"

#include <QTimeZone>

namespace wenu {

namespace {

constexpr int daysPerWeek = 7;

QDate firstOfMonth(const QDateTime &date)
{
    const QDate day = date.date();
    return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

QDateTime startOfDayLike(QDate day, const QDateTime &zoneOf)
{
    if (zoneOf.timeSpec() == Qt::TimeZone)
        return day.startOfDay(zoneOf.timeZone());
    if (zoneOf.timeSpec() == Qt::OffsetFromUTC)
        return day.startOfDay(Qt::OffsetFromUTC, zoneOf.offsetFromUtc());
    return day.startOfDay(zoneOf.timeSpec());
}

} // namespace

int weekdayNumber(QDate date)
{
    // Qt numbers Monday 1 to Sunday 7, so Sunday becomes 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    return date.dayOfWeek() % daysPerWeek + 1;
}

int firstWeekdayOfMonth(const QDateTime &date)
{
    const QDate first = firstOfMonth(date);
    return first.isValid() ? weekdayNumber(first) : 1;
}

MonthGrid monthGridWeeks(int dayCount, int firstWeekday)
{
    MonthGrid weeks;
    if (dayCount < 1 || firstWeekday < 1 || firstWeekday > daysPerWeek)
        return weeks;
    // A firstWeekday of 4 puts three zeros in front, so day 1 lands in the Wednesday column.
    QList<int> row(firstWeekday - 1, 0);
    for (int day = 1; day <= dayCount; ++day) {
        row.append(day);
        if (row.size() == daysPerWeek) {
            weeks.append(row);
            row.clear();
        }
    }
    // A month that ends on a Saturday leaves no open row, so no blank week is added.
    if (!row.isEmpty()) {
        row.resize(daysPerWeek, 0);
        weeks.append(row);
    }
    return weeks;
}

QDateTime dateForDayOfMonth(int day, const QDateTime &date)
{
    const QDate first = firstOfMonth(date);
    const QDate target = first.isValid() ? QDate(first.year(), first.month(), day) : QDate();
    return target.isValid() ? startOfDayLike(target, date) : date;
}

int daysInMonthOf(const QDateTime &date)
{
    const QDate day = date.date();
    return day.isValid() ? day.daysInMonth() : 30;
}

QDateTime addMonthsClamped(const QDateTime &date, int months)
{
    const QDateTime moved = date.addMonths(months);
    return moved.isValid() ? moved : date;
}

} // namespace wenu
