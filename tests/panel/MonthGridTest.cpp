/*
 * Checks the arithmetic behind a month calendar: a month's length and the weekday of its first day
 * go in, and rows of seven day numbers come out. Weekdays count from 1 for Sunday to 7 for
 * Saturday, and a 0 marks a cell without a day. Fixed layouts are tried first, then real months
 * against the calendar, then locale, bad input, time zone and clamping. The tests share no state
 * except Qt's default locale, which one of them changes and puts back.
 */
#include "panel/format/MonthGrid.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

using Row = QList<int>;

// Names the zone instead of using the machine's own, so the results around a clock change are the
// same wherever the tests run.
QDateTime berlin(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin"));
}

TEST(MonthGrid, layoutsFromTheExamples)
{
    // 28 days from a Sunday fill 4 x 7 cells exactly, the only way to get four rows.
    const MonthGrid fourRows = monthGridWeeks(28, 1);
    ASSERT_EQ(fourRows.size(), 4);
    EXPECT_EQ(fourRows.first(), (Row{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(fourRows.last(), (Row{22, 23, 24, 25, 26, 27, 28}));

    // The same start with 31 days needs a fifth row, whose last four cells are blank.
    const MonthGrid fromSunday = monthGridWeeks(31, 1);
    ASSERT_EQ(fromSunday.size(), 5);
    EXPECT_EQ(fromSunday.last(), (Row{29, 30, 31, 0, 0, 0, 0}));

    // The tallest case: 6 blanks and 31 days make 37 cells, two more than five rows hold.
    const MonthGrid fromSaturday = monthGridWeeks(31, 7);
    ASSERT_EQ(fromSaturday.size(), 6);
    EXPECT_EQ(fromSaturday.first(), (Row{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(fromSaturday.last(), (Row{30, 31, 0, 0, 0, 0, 0}));

    // Ends on a Saturday: no trailing row of empty cells.
    const MonthGrid fromThursday = monthGridWeeks(31, 5);
    // 4 blanks and 31 days are exactly 35 cells.
    ASSERT_EQ(fromThursday.size(), 5);
    EXPECT_EQ(fromThursday.last(), (Row{25, 26, 27, 28, 29, 30, 31}));
}

// Real months that start on each weekday: every day appears once, in its weekday's column.
TEST(MonthGrid, realMonthsStartingOnEachWeekday)
{
    // The order matters: the entry at index i must start on weekday i + 1, which the loop asserts
    // before it uses the month.
    const QDate firsts[] = {
        QDate(2026, 2, 1), // Sunday, common-year February: exactly four rows
        QDate(2024, 1, 1), // Monday
        QDate(2024, 10, 1), // Tuesday
        QDate(2024, 5, 1), // Wednesday
        QDate(2024, 2, 1), // Thursday, leap-year February
        QDate(2024, 3, 1), // Friday
        QDate(2025, 3, 1), // Saturday, 31 days: six rows
    };
    for (int i = 0; i < 7; ++i) {
        const QDate first = firsts[i];
        // The afternoon time shows that the time of day has no influence on the weekday.
        const int weekday = firstWeekdayOfMonth(QDateTime(first, QTime(15, 0)));
        ASSERT_EQ(weekday, i + 1) << first.toString(Qt::ISODate).toStdString();
        const MonthGrid grid = monthGridWeeks(first.daysInMonth(), weekday);
        int expectedDay = 1;
        for (int row = 0; row < grid.size(); ++row) {
            ASSERT_EQ(grid[row].size(), 7);
            for (int column = 0; column < 7; ++column) {
                const int day = grid[row][column];
                // Blanks are skipped without advancing the counter, so the days must run on
                // without a gap or repeat.
                if (day == 0)
                    continue;
                EXPECT_EQ(day, expectedDay++);
                // Asks the calendar itself for the weekday, independently of the grid under test.
                EXPECT_EQ(weekdayNumber(QDate(first.year(), first.month(), day)), column + 1);
            }
        }
        // The counter stops one past the last day; a smaller value would mean that days are
        // missing.
        EXPECT_EQ(expectedDay, first.daysInMonth() + 1);
        EXPECT_NE(grid.last().first(), 0) << "no trailing row of empty cells";
    }
    // A date in mid-month gives the same grid as the first, since only its month counts.
    EXPECT_EQ(monthGridWeeks(28, firstWeekdayOfMonth(QDateTime(QDate(2026, 2, 10), QTime()))).size(), 4);
    EXPECT_EQ(monthGridWeeks(31, firstWeekdayOfMonth(QDateTime(QDate(2025, 3, 10), QTime()))).size(), 6);
}

TEST(MonthGrid, columnsStaySundayFirstUnderAMondayFirstLocale)
{
    // Keeps a copy of the default locale, which holds for the whole process and would otherwise
    // carry over into later tests.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_EQ(QLocale().firstDayOfWeek(), Qt::Monday);
    // 1 January 2024 is a Monday: number 2, hence one blank before it, even where weeks begin on
    // Monday.
    EXPECT_EQ(firstWeekdayOfMonth(berlin(2024, 1, 15)), 2);
    EXPECT_EQ(monthGridWeeks(31, 2).first(), (Row{0, 1, 2, 3, 4, 5, 6}));
    QLocale::setDefault(previous);
}

TEST(MonthGrid, valuesNoCallerPassesGiveAnEmptyGrid)
{
    // Lengths below 1 and weekdays outside 1 to 7 give no rows at all.
    EXPECT_TRUE(monthGridWeeks(0, 1).isEmpty());
    EXPECT_TRUE(monthGridWeeks(-3, 1).isEmpty());
    EXPECT_TRUE(monthGridWeeks(30, 0).isEmpty());
    EXPECT_TRUE(monthGridWeeks(30, 8).isEmpty());
}

TEST(MonthGrid, dateForDayDropsTheTimeOfDay)
{
    EXPECT_EQ(dateForDayOfMonth(3, berlin(2024, 3, 14, 14, 30)), berlin(2024, 3, 3));
    // Day of the DST change in Berlin: still 00:00 local.
    EXPECT_EQ(dateForDayOfMonth(31, berlin(2024, 3, 1, 9)), berlin(2024, 3, 31));
    // No 30 February: the given date comes back.
    EXPECT_EQ(dateForDayOfMonth(30, berlin(2023, 2, 14, 8)), berlin(2023, 2, 14, 8));
    // An invalid date comes back invalid, while the weekday falls back to 1.
    EXPECT_EQ(dateForDayOfMonth(1, QDateTime()), QDateTime());
    EXPECT_EQ(firstWeekdayOfMonth(QDateTime()), 1);
}

TEST(MonthGrid, monthStepsClampTheDay)
{
    // February 2024 has no 31st, so the day drops to the 29th; the hour, 10, is kept.
    EXPECT_EQ(addMonthsClamped(berlin(2024, 3, 31, 10), -1), berlin(2024, 2, 29, 10));
    EXPECT_EQ(addMonthsClamped(berlin(2023, 12, 5), 1), berlin(2024, 1, 5));
    EXPECT_EQ(daysInMonthOf(berlin(2023, 2, 1)), 28);
    // The length falls back to 30 for an invalid date, but stepping by a month leaves it invalid.
    EXPECT_EQ(daysInMonthOf(QDateTime()), 30);
    EXPECT_EQ(addMonthsClamped(QDateTime(), 1), QDateTime());
}

} // namespace
