#pragma once

#include "panel/format/MonthGrid.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

namespace wenu {

// The shown day or range. Without a range end both bounds are the selected
// date; with one, the earlier and the later of the two.
struct CalendarDayRange
{
    QDateTime start;
    QDateTime end;
    bool isRange = false;
};
CalendarDayRange dayRangeOf(const QDateTime &selectedDate, const std::optional<QDateTime> &rangeEndDate);

// The three dates of the state that the calendar reads and writes.
struct RangeCalendarDates
{
    QDateTime selectedDate;
    std::optional<QDateTime> rangeEndDate;
    QDateTime displayedMonth;

    bool operator==(const RangeCalendarDates &) const = default;
};

// What one day of the grid is, against the chosen day or range and the
// pending first tap of a range.
struct CalendarDayMarks
{
    bool isRangeStart = false;
    bool isRangeEnd = false;
    bool isInRange = false;
    bool isSelectedSingle = false;
    bool isToday = false;
    bool isHovered = false;
    bool isRangeAnchor = false;
    bool isHoverEnd = false;
    bool isInHoverRange = false;

    bool operator==(const CalendarDayMarks &) const = default;
};

// How a day cell is drawn, layer by layer, from its marks.
struct CalendarDayLook
{
    enum class Mark { none, chosen, hoverEnd, todayOutline, hoverFill };

    bool hoverPreview = false; // highlight at 0.2
    bool rangeBody = false; // highlight at 0.3
    Mark mark = Mark::none;
    bool chosen = false; // semibold white number
    qreal numberOpacity = 0.9;

    bool operator==(const CalendarDayLook &) const = default;
};
// The range body hides while the second tap of a new range is pending.
CalendarDayLook dayLook(const CalendarDayMarks &marks, bool isSelectingRange);

// A month calendar: one day, or a range picked with two taps, with a preview
// of the range under the pointer while the second tap is pending. Keeps the
// section's own state (the pending tap, the hovered day); the three dates
// belong to the feature's state. Days are calendar days in zone.
class RangeCalendar
{
public:
    explicit RangeCalendar(const QTimeZone &zone = QTimeZone::systemTimeZone());

    bool isSelectingRange() const { return m_isSelectingRange; }
    std::optional<int> hoveredDay() const { return m_hoveredDay; }
    // Whether it changed.
    bool setHoveredDay(std::optional<int> day);

    MonthGrid grid(const QDateTime &displayedMonth) const;
    int dayCount(const QDateTime &displayedMonth) const;
    // 00:00 of that day of the displayed month.
    QDateTime dateOfDay(int day, const QDateTime &displayedMonth) const;
    QString monthTitle(const QDateTime &displayedMonth) const;
    CalendarDayMarks marks(int day, const RangeCalendarDates &dates, const QDateTime &now) const;

    // A tap on a day: the first tap shows that day alone and waits for a
    // second; the second makes the range, or the single day again when it is
    // the same day. Gives the dates to store.
    RangeCalendarDates tap(const QDateTime &day, const RangeCalendarDates &dates);
    // The displayed month moved by months; the dates as they were when the
    // calendar cannot compute it. The choice is left as it is.
    RangeCalendarDates changeMonth(int months, const RangeCalendarDates &dates) const;

private:
    bool sameDay(const QDateTime &a, const QDateTime &b) const;
    QDateTime inZone(const QDateTime &date) const;

    QTimeZone m_zone;
    bool m_isSelectingRange = false;
    std::optional<int> m_hoveredDay;
};

} // namespace wenu
