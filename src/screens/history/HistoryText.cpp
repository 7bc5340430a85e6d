/*
 * Turns stored sessions and calendar dates into the history's wording and day filters. Every
 * calculation goes through an explicit time zone, so the same instant can fall on different days
 * or carry a different default name depending on the zone. The filter and the bounds for reading
 * share dayBoundsOf(), which keeps them in agreement about where a day begins.
 */
#include "screens/history/HistoryText.h"

#include <algorithm>
#include <iterator>

namespace wenu {

namespace {

QDate localDay(const QDateTime &time, const QTimeZone &zone)
{
    return time.toTimeZone(zone).date();
}

} // namespace

QString defaultSessionName(const QDateTime &startTime, const QTimeZone &zone)
{
    const int hour = startTime.toTimeZone(zone).time().hour();
    // Hours 0 to 11 count as morning, so a start at 02:00 does too; 16:59 is still afternoon and
    // 17:00 is evening.
    if (hour < 12)
        return QStringLiteral("Morning Session");
    if (hour < 17)
        return QStringLiteral("Afternoon Session");
    return QStringLiteral("Evening Session");
}

QString sessionDisplayName(const WorkSession &session, const QTimeZone &zone)
{
    if (session.name && !session.name->isEmpty())
        return *session.name;
    return defaultSessionName(session.startTime, zone);
}

QString clockTimeText(const QDateTime &time, const QTimeZone &zone, const QLocale &locale)
{
    return locale.toString(time.toTimeZone(zone).time(), QStringLiteral("h:mm AP"));
}

QString timeRangeText(const WorkSession &session, const QDateTime &now, const QTimeZone &zone, const QLocale &locale)
{
    return clockTimeText(session.startTime, zone, locale) + QStringLiteral(" - ")
        + clockTimeText(session.endTime.value_or(now), zone, locale);
}

qint64 timeLostSeconds(const WorkSessionWithDetails &session)
{
    return secondsLostTo(session.distractions);
}

QList<WorkSessionWithDetails> sessionsOnDays(QList<WorkSessionWithDetails> sessions, const RangeCalendarDates &dates,
                                             const QTimeZone &zone)
{
    // Instants compare without a zone conversion per session, and a list kept whole
    // stays shared with the read's answer: a month of sessions is neither converted nor copied.
    const DayBounds bounds = dayBoundsOf(dates, zone);
    const auto onDays = [&bounds](const WorkSessionWithDetails &session) {
        // The upper bound is excluded: a session starting exactly at 00:00 after the last day
        // belongs to the next day.
        return bounds.from <= session.base.startTime && session.base.startTime < bounds.to;
    };
    if (std::all_of(sessions.cbegin(), sessions.cend(), onDays))
        return sessions;
    QList<WorkSessionWithDetails> kept;
    std::copy_if(sessions.cbegin(), sessions.cend(), std::back_inserter(kept), onDays);
    return kept;
}

DayBounds dayBoundsOf(const RangeCalendarDates &dates, const QTimeZone &zone)
{
    const CalendarDayRange range = dayRangeOf(dates.selectedDate, dates.rangeEndDate);
    // Choosing 3 to 5 March gives 00:00 on the 3rd up to 00:00 on the 6th. The day is added to the
    // date, not as 24 hours, because a day with a clock change lasts 23 or 25.
    return {localDay(range.start, zone).startOfDay(zone), localDay(range.end, zone).addDays(1).startOfDay(zone)};
}

QString emptyHistoryText(const RangeCalendarDates &dates, const QDateTime &now, const QTimeZone &zone)
{
    if (localDay(dates.selectedDate, zone) == localDay(now, zone))
        return QStringLiteral("No work sessions today. Start a session to begin tracking!");
    return QStringLiteral("No work sessions on this day.");
}

} // namespace wenu
