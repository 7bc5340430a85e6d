/*
 * Works out what a month calendar shows and what a tap on a day does, without drawing. The chosen
 * dates come in as a TaskCalendarDates and go out as a changed copy; the object itself keeps the
 * zone, the hovered day and whether a range is being picked. marks gathers the facts about one
 * day, and dayLook ranks them into a single look.
 */
#include "screens/tasks/TaskCalendar.h"

#include "panel/format/DateText.h"
#include "screens/tasks/TaskListFilter.h"

namespace wenu {

CalendarDayLook dayLook(const CalendarDayMarks &m, bool isSelectingRange)
{
    using Mark = CalendarDayLook::Mark;
    CalendarDayLook look;
    look.hoverPreview = m.isInHoverRange && !m.isRangeAnchor && !m.isHoverEnd;
    look.rangeBody = m.isInRange && !m.isRangeStart && !m.isRangeEnd && !isSelectingRange;
    // The first match wins, so the order is a ranking: today's day, once chosen, shows as chosen
    // and not with the outline, and a plain hover comes last.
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

TaskCalendar::TaskCalendar(const QTimeZone &zone)
    : m_zone(zone)
{ }

// Tells whether the day changed, so a caller can skip work when the pointer moves within one day.
bool TaskCalendar::setHoveredDay(std::optional<int> day)
{
    if (m_hoveredDay == day)
        return false;
    m_hoveredDay = day;
    return true;
}

QDateTime TaskCalendar::inZone(const QDateTime &date) const
{
    return date.toTimeZone(m_zone);
}

bool TaskCalendar::sameDay(const QDateTime &a, const QDateTime &b) const
{
    // Days are compared in the calendar's zone, since one instant can lie on two dates: 23:30 UTC
    // on the 4th is already the 5th at UTC+1.
    return inZone(a).date() == inZone(b).date();
}

MonthGrid TaskCalendar::grid(const QDateTime &displayedMonth) const
{
    const QDateTime month = inZone(displayedMonth);
    return monthGridWeeks(dayCount(month), firstWeekdayOfMonth(month));
}

int TaskCalendar::dayCount(const QDateTime &displayedMonth) const
{
    return daysInMonthOf(inZone(displayedMonth));
}

QDateTime TaskCalendar::dateOfDay(int day, const QDateTime &displayedMonth) const
{
    return dateForDayOfMonth(day, inZone(displayedMonth));
}

QString TaskCalendar::monthTitle(const QDateTime &displayedMonth) const
{
    return monthTitleText(inZone(displayedMonth).date());
}

CalendarDayMarks TaskCalendar::marks(int day, const TaskCalendarDates &dates, const QDateTime &now) const
{
    const QDateTime date = dateOfDay(day, dates.displayedMonth);
    const TaskDayRange range = dayRangeOf(dates.selectedDate, dates.rangeEndDate);
    const bool hasRange = dates.rangeEndDate.has_value();

    CalendarDayMarks m;
    m.isRangeStart = sameDay(date, range.start);
    m.isRangeEnd = hasRange && sameDay(date, range.end);
    m.isInRange = hasRange && range.start <= date && date <= range.end;
    // While a range is being picked, the selected day is its anchor and not a single choice, so
    // this and isRangeAnchor are not both set.
    m.isSelectedSingle = !hasRange && !m_isSelectingRange && sameDay(date, dates.selectedDate);
    m.isToday = sameDay(date, now);
    m.isHovered = m_hoveredDay == day;
    m.isRangeAnchor = m_isSelectingRange && sameDay(date, dates.selectedDate);
    m.isHoverEnd = m.isHovered && m_isSelectingRange;
    if (m_isSelectingRange && m_hoveredDay) {
        const QDateTime hovered = dateOfDay(*m_hoveredDay, dates.displayedMonth);
        // The hovered day can lie before the anchor, so the two are put in order first: with the
        // 10th tapped and the 7th hovered, the preview runs from the 7th to the 10th.
        const auto [low, high] = std::minmax(hovered, dates.selectedDate);
        m.isInHoverRange = low <= date && date <= high;
    }
    return m;
}

// The first tap sets the day, drops an old range and starts picking; the second ends it. Tapping
// the 10th and then the 14th gives that range, while tapping the 10th twice leaves the single day.
// An end before the start is stored as tapped, and marks reads the pair through dayRangeOf.
TaskCalendarDates TaskCalendar::tap(const QDateTime &day, const TaskCalendarDates &dates)
{
    TaskCalendarDates next = dates;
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

// Leaves the picking state alone, so a range can begin in one month and end in another.
TaskCalendarDates TaskCalendar::changeMonth(int months, const TaskCalendarDates &dates) const
{
    TaskCalendarDates next = dates;
    next.displayedMonth = addMonthsClamped(inZone(dates.displayedMonth), months);
    return next;
}

} // namespace wenu
