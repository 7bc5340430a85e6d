/*
 * Checks a month calendar that lays days out in weeks and picks a date range from two taps. The
 * calendar object remembers whether a second tap is awaited and which day is hovered, while the
 * dates travel outside it: tap and changeMonth take a RangeCalendarDates and return the new one,
 * so a result has to be passed into the next call. marks then weighs a day number of the displayed
 * month against those dates, and dayLook turns the marks into what is drawn. Time zone and current
 * time are fixed, so results do not depend on the machine.
 */
#include "screens/rangecalendar/RangeCalendar.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth).startOfDay(berlin);
}

TEST(RangeCalendarGrid, MonthsLaidOutSundayFirst)
{
    const RangeCalendar calendar(berlin);
    struct Case
    {
        QDateTime month;
        QList<int> firstRow;
        QList<int> lastRow;
        int rows;
    };
    const QList<Case> cases{
        // Starts on a Sunday: no empty cell before the first.
        {day(2026, 2, 14), {1, 2, 3, 4, 5, 6, 7}, {22, 23, 24, 25, 26, 27, 28}, 4},
        // A leap February starting on a Thursday.
        {day(2024, 2, 29), {0, 0, 0, 0, 1, 2, 3}, {25, 26, 27, 28, 29, 0, 0}, 5},
        // 31 days from a Saturday spill into a sixth row.
        {day(2026, 8, 1), {0, 0, 0, 0, 0, 0, 1}, {30, 31, 0, 0, 0, 0, 0}, 6},
    };
    for (const Case &c : cases) {
        // A 0 is an empty cell. August 2026 has six of them before day 1, and 6 + 31 = 37 cells
        // need six rows of seven, the last one starting at the 36th cell with day 30.
        const MonthGrid grid = calendar.grid(c.month);
        // Stops the test on a wrong row count, because first() and last() must not be called on an
        // empty list.
        ASSERT_EQ(grid.size(), c.rows) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(grid.first(), c.firstRow);
        EXPECT_EQ(grid.last(), c.lastRow);
    }
    // The month is the user's: just after midnight on the first in Berlin is
    // still the last of the month before in UTC.
    EXPECT_EQ(calendar.grid(day(2026, 3, 1).toUTC()).first(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // Midnight on 1 March in Berlin is 23:00 UTC on 28 February, and February has no 31st. Berlin
    // moves to summer time on 29 March, so adding 30 times 24 hours would give 01:00 and miss the
    // start of the 31st.
    EXPECT_EQ(calendar.dateOfDay(31, day(2026, 3, 1).toUTC()), day(2026, 3, 31));
}

TEST(RangeCalendarSelection, TwoTapsPickARangeInEitherOrder)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), berlin);
    for (const auto &[first, second] : {std::pair{10, 14}, std::pair{14, 10}}) {
        RangeCalendar calendar(berlin);
        RangeCalendarDates dates{now, std::nullopt, now};
        dates = calendar.tap(day(2026, 3, first), dates);
        EXPECT_TRUE(calendar.isSelectingRange());
        EXPECT_EQ(dates.selectedDate, day(2026, 3, first)) << "the first tap shows that day at once";
        dates = calendar.tap(day(2026, 3, second), dates);
        EXPECT_FALSE(calendar.isSelectingRange());
        // The end is the day tapped second, even when it is the earlier one: tapping 14 and then
        // 10 leaves rangeEndDate at 10. Code that reads the range cannot assume the two dates are
        // in order.
        EXPECT_EQ(dates.rangeEndDate, day(2026, 3, second));

        // Looks one day past either end: 10 and 14 are chosen, 11 to 13 carry the body, 9 and 15
        // have neither.
        for (int d = 9; d <= 15; ++d) {
            const CalendarDayLook look = dayLook(calendar.marks(d, dates, now), false);
            const bool end = d == 10 || d == 14;
            EXPECT_EQ(look.mark == CalendarDayLook::Mark::chosen, end) << d;
            EXPECT_EQ(look.rangeBody, d > 10 && d < 14) << d;
        }
        // A new first tap starts over with that day alone.
        dates = calendar.tap(day(2026, 3, 20), dates);
        EXPECT_EQ(dates.rangeEndDate, std::nullopt);
        EXPECT_EQ(dates.selectedDate, day(2026, 3, 20));
    }
}

TEST(RangeCalendarSelection, TappingTheFirstDayAgainChoosesItAlone)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), berlin);
    RangeCalendar calendar(berlin);
    RangeCalendarDates dates{now, std::nullopt, now};
    dates = calendar.tap(day(2026, 3, 10), dates);
    // One hour later is another instant but the same day in Berlin, so this second tap closes the
    // selection without a range end.
    dates = calendar.tap(day(2026, 3, 10).addSecs(3600), dates);
    EXPECT_FALSE(calendar.isSelectingRange());
    EXPECT_EQ(dates.rangeEndDate, std::nullopt);
    EXPECT_EQ(dayLook(calendar.marks(10, dates, now), false).mark, CalendarDayLook::Mark::chosen);
}

TEST(RangeCalendarSelection, ARangeSpansMonthsAndSurvivesPaging)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), berlin);
    RangeCalendar calendar(berlin);
    RangeCalendarDates dates{now, std::nullopt, now};
    dates = calendar.tap(day(2026, 3, 28), dates);
    dates = calendar.changeMonth(1, dates);
    EXPECT_TRUE(calendar.isSelectingRange());
    // April is displayed by now, so day 3 means 3 April.
    dates = calendar.tap(calendar.dateOfDay(3, dates.displayedMonth), dates);
    EXPECT_EQ(dates.rangeEndDate, day(2026, 4, 3));
    dates = calendar.changeMonth(-1, dates);
    EXPECT_EQ(dates.displayedMonth.toTimeZone(berlin).date().month(), 3);
    EXPECT_EQ(dayLook(calendar.marks(28, dates, now), false).mark, CalendarDayLook::Mark::chosen);
    // 30 March lies between 28 March and 3 April, so the body is drawn although the range ends
    // outside the displayed month.
    EXPECT_TRUE(dayLook(calendar.marks(30, dates, now), false).rangeBody);
}

TEST(RangeCalendarLook, DayMarksWhilePickingAndAtRest)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(10, 0), berlin);
    using Mark = CalendarDayLook::Mark;

    RangeCalendar calendar(berlin);
    RangeCalendarDates dates{now, std::nullopt, now};
    EXPECT_EQ(dayLook(calendar.marks(5, dates, now), false).mark, Mark::chosen) << "today chosen";

    dates = calendar.tap(day(2026, 3, 10), dates);
    calendar.setHoveredDay(13);
    const bool picking = calendar.isSelectingRange();
    struct Case
    {
        int day;
        Mark mark;
        bool preview;
    };
    // With 10 tapped and 13 hovered, the preview fills only the days strictly between them, 11 and
    // 12. Today, the 5th, lies outside and is no longer the chosen day, so it falls back to its
    // outline.
    for (const Case &c : QList<Case>{{10, Mark::chosen, false},
                                     {11, Mark::none, true},
                                     {12, Mark::none, true},
                                     {13, Mark::hoverEnd, false},
                                     {14, Mark::none, false},
                                     {5, Mark::todayOutline, false}}) {
        const CalendarDayLook look = dayLook(calendar.marks(c.day, dates, now), picking);
        EXPECT_EQ(look.mark, c.mark) << c.day;
        EXPECT_EQ(look.hoverPreview, c.preview) << c.day;
    }

    // Today inside a range carries the range's fill, not its outline.
    dates = calendar.tap(day(2026, 3, 2), dates);
    // Tapping the 2nd after the 10th gives the range 2 to 10, which covers the 5th. The hovered
    // day is still 13, but picking has ended.
    const CalendarDayLook today = dayLook(calendar.marks(5, dates, now), calendar.isSelectingRange());
    EXPECT_TRUE(today.rangeBody);
    EXPECT_EQ(today.mark, Mark::none);
}

} // namespace
