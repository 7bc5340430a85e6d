/*
 * Works out what a month calendar shows and how its state moves as days are tapped. marks() sets
 * one day against the chosen dates, the pointer and today, and dayLook() turns those marks into
 * drawing layers. The pending second tap and the hovered day are kept between calls, while the
 * dates come in and go back by value, so the caller has to store what tap() and changeMonth()
 * return.
 */
#include "screens/rangecalendar/RangeCalendar.h"

#include "panel/format/DateText.h"

namespace wenu {

CalendarDayRange dayRangeOf(const QDateTime &selectedDate, const std::optional<QDateTime> &rangeEndDate)
{
    if (!rangeEndDate)
        return {selectedDate, selectedDate, false};
    // Equal bounds: the selected date starts the range and the range end ends it.
    if (*rangeEndDate < selectedDate)
        return {*rangeEndDate, selectedDate, true};
    return {selectedDate, *rangeEndDate, true};
}

CalendarDayLook dayLook(const CalendarDayMarks &m, bool isSelectingRange)
{
    using Mark = CalendarDayLook::Mark;
    CalendarDayLook look;
    // With day 10 tapped first and day 14 hovered, days 11 to 13 get the preview; 10 and 14 are
    // left out because their marks fill them.
    look.hoverPreview = m.isInHoverRange && !m.isRangeAnchor && !m.isHoverEnd;
    look.rangeBody = m.isInRange && !m.isRangeStart && !m.isRangeEnd && !isSelectingRange;
    // The first match wins, so an anchor that is also hovered is drawn as chosen, not as a hover
    // end.
    if (m.isSelectedSingle || m.isRangeStart || m.isRangeEnd || m.isRangeAnchor)
        look.mark = Mark::chosen;
    else if (m.isHoverEnd)
        look.mark = Mark::hoverEnd;
    else if (m.isToday && !m.isInHoverRange && !m.isInRange)
        look.mark = Mark::todayOutline;
    else if (m.isHovered && !m.isInRange && !isSelectingRange)
        look.mark = Mark::hoverFill;
    look.chosen = look.mark == Mark::chosen;
    if (look.chosen || m.isHoverEnd || m.isHovered || m.isInHoverRange)
        look.numberOpacity = 1.0;
    return look;
}

RangeCalendar::RangeCalendar(const QTimeZone &zone)
    : m_zone(zone)
{ }

bool RangeCalendar::setHoveredDay(std::optional<int> day)
{
    if (m_hoveredDay == day)
        return false;
    m_hoveredDay = day;
    return true;
}

QDateTime RangeCalendar::inZone(const QDateTime &date) const
{
    return date.toTimeZone(m_zone);
}

bool RangeCalendar::sameDay(const QDateTime &a, const QDateTime &b) const
{
    return inZone(a).date() == inZone(b).date();
}

MonthGrid RangeCalendar::grid(const QDateTime &displayedMonth) const
{
    const QDateTime month = inZone(displayedMonth);
    return monthGridWeeks(dayCount(month), firstWeekdayOfMonth(month));
}

int RangeCalendar::dayCount(const QDateTime &displayedMonth) const
{
    return daysInMonthOf(inZone(displayedMonth));
}

QDateTime RangeCalendar::dateOfDay(int day, const QDateTime &displayedMonth) const
{
    return dateForDayOfMonth(day, inZone(displayedMonth));
}

QString RangeCalendar::monthTitle(const QDateTime &displayedMonth) const
{
    return monthTitleText(inZone(displayedMonth).date());
}

CalendarDayMarks RangeCalendar::marks(int day, const RangeCalendarDates &dates, const QDateTime &now) const
{
    const QDateTime date = dateOfDay(day, dates.displayedMonth);
    const CalendarDayRange range = dayRangeOf(dates.selectedDate, dates.rangeEndDate);
    const bool hasRange = dates.rangeEndDate.has_value();

    CalendarDayMarks m;
    // Without a range end, range.start is the selected date, so this is also true for a single
    // chosen day.
    m.isRangeStart = sameDay(date, range.start);
    m.isRangeEnd = hasRange && sameDay(date, range.end);
    // Compares instants, with date at 00:00: a start at 15:00 leaves its own day out here, and
    // isRangeStart marks that day instead.
    m.isInRange = hasRange && range.start <= date && date <= range.end;
    m.isSelectedSingle = !hasRange && !m_isSelectingRange && sameDay(date, dates.selectedDate);
    m.isToday = sameDay(date, now);
    m.isHovered = m_hoveredDay == day;
    m.isRangeAnchor = m_isSelectingRange && sameDay(date, dates.selectedDate);
    m.isHoverEnd = m.isHovered && m_isSelectingRange;
    if (m_isSelectingRange && m_hoveredDay) {
        const QDateTime hovered = dateOfDay(*m_hoveredDay, dates.displayedMonth);
        // The pointer may be before or after the anchor, so the two are ordered first. minmax
        // gives references here, and both dates outlive them.
        const auto [low, high] = std::minmax(hovered, dates.selectedDate);
        m.isInHoverRange = low <= date && date <= high;
    }
    return m;
}

RangeCalendarDates RangeCalendar::tap(const QDateTime &day, const RangeCalendarDates &dates)
{
    RangeCalendarDates next = dates;
    if (m_isSelectingRange) {
        if (!sameDay(day, dates.selectedDate))
            next.rangeEndDate = day;
        m_isSelectingRange = false;
        return next;
    }
    next.selectedDate = day;
    next.rangeEndDate.reset();
    m_isSelectingRange = true;
    return next;
}

RangeCalendarDates RangeCalendar::changeMonth(int months, const RangeCalendarDates &dates) const
{
    RangeCalendarDates next = dates;
    // Converted first because one instant near midnight can belong to different months in two
    // zones.
    next.displayedMonth = addMonthsClamped(inZone(dates.displayedMonth), months);
    return next;
}

} // namespace wenu
