/*
 * Compares the functions that put a statistics figure into words with the exact strings expected
 * of them. Most tests walk a table of cases and stream the input into the failure message, so a
 * failing row names itself. Figures run through the tables as raw doubles, some written as
 * quotients, because cutting to whole units is where the last digit can slip. The tests share no
 * state, and the date functions get their locale as an argument.
 */
#include "screens/stats/logic/StatsText.h"

#include <cmath>
#include <limits>

namespace wenu {
namespace {

TEST(StatsText, cardValues)
{
    struct Case
    {
        StatValueFormat format;
        double value;
        const char *text;
    };
    // Figures are cut, not rounded: 7.9 reads 7, 66.67 reads 66%, and 2.999 hours, which is 179.94
    // minutes, reads 2h 59m. With minutesWithSeconds the seconds show only below an hour, so 1.5
    // reads 1m 30s but 61.5 reads 1h 1m.
    const QList<Case> cases = {
        {StatValueFormat::integer, 0, "0"},
        {StatValueFormat::integer, 7.9, "7"},
        {StatValueFormat::integer, 1234, "1234"},
        {StatValueFormat::decimal, 3, "3.0"},
        {StatValueFormat::decimal, 2.5, "2.5"},
        {StatValueFormat::decimal, 0.04, "0.0"},
        {StatValueFormat::percent, 66.67, "66%"},
        {StatValueFormat::percent, 0, "0%"},
        // 29 of 100 as a fraction times 100 lands a hair below 29.
        {StatValueFormat::percent, 29.0 / 100 * 100, "29%"},
        {StatValueFormat::minutes, 0, "0m"},
        {StatValueFormat::minutes, 59, "59m"},
        {StatValueFormat::minutes, 60, "1h"},
        {StatValueFormat::minutes, 61, "1h 1m"},
        {StatValueFormat::minutes, 150, "2h 30m"},
        {StatValueFormat::hours, 0, "0h"},
        {StatValueFormat::hours, 0.5, "30m"},
        {StatValueFormat::hours, 1, "1h"},
        {StatValueFormat::hours, 1.75, "1h 45m"},
        {StatValueFormat::hours, 2.999, "2h 59m"},
        // Whole seconds as hours: 3,900 s is 1h 5m, not the 1h 4m a truncated quotient gives.
        {StatValueFormat::hours, 3900.0 / 3600, "1h 5m"},
        {StatValueFormat::hours, 4140.0 / 3600, "1h 9m"},
        {StatValueFormat::minutesWithSeconds, 0, "0s"},
        {StatValueFormat::minutesWithSeconds, 0.5, "30s"},
        {StatValueFormat::minutesWithSeconds, 0.75, "45s"},
        {StatValueFormat::minutesWithSeconds, 1, "1m"},
        {StatValueFormat::minutesWithSeconds, 1.5, "1m 30s"},
        {StatValueFormat::minutesWithSeconds, 59.99, "59m 59s"},
        {StatValueFormat::minutesWithSeconds, 60, "1h"},
        {StatValueFormat::minutesWithSeconds, 60.5, "1h"},
        {StatValueFormat::minutesWithSeconds, 61.5, "1h 1m"},
        {StatValueFormat::minutesWithSeconds, 65.5, "1h 5m"},
        {StatValueFormat::minutesWithSeconds, 70.0 / 60, "1m 10s"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatStatValue(c.format, c.value), c.text) << int(c.format) << " " << c.value;
    // Converting a double that is not finite or does not fit to an integer type is undefined in
    // C++, so these inputs must be caught before the cut. Only some text is asked for, not which.
    for (double odd : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300})
        for (StatValueFormat format : {StatValueFormat::integer, StatValueFormat::hours, StatValueFormat::minutes,
                                       StatValueFormat::minutesWithSeconds, StatValueFormat::decimal})
            EXPECT_FALSE(formatStatValue(format, odd).isEmpty());
}

TEST(StatsText, changeBadges)
{
    struct Case
    {
        double change;
        bool invert;
        std::optional<ChangeBadge> badge;
    };
    // Zero and figures that are not finite give no badge. The test for zero is on the raw change,
    // so -0.4 still gets one although its text is cut to 0%. The invert flag turns the last field
    // around but not the arrow: 20 gives an up arrow with false, -20 a down arrow with true.
    const QList<Case> cases = {
        {0, false, std::nullopt},
        {std::numeric_limits<double>::infinity(), false, std::nullopt},
        {std::nan(""), true, std::nullopt},
        {-0.4, false, ChangeBadge{"▼", "0%", false}},
        {-12.7, false, ChangeBadge{"▼", "12%", false}},
        {20, true, ChangeBadge{"▲", "20%", false}},
        {-20, true, ChangeBadge{"▼", "20%", true}},
        {(29.0 - 100) / 100 * 100, false, ChangeBadge{"▼", "71%", false}},
        {250, false, ChangeBadge{"▲", "250%", true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(changeBadge(c.change, c.invert), c.badge) << c.change << " " << c.invert;
}

TEST(StatsText, priorityAndFocusTexts)
{
    EXPECT_EQ(shareText(completedShare(2, 3)), "66%");
    EXPECT_EQ(shareText(completedShare(29, 100)), "29%");
    // Nothing out of nothing reads 0% and must not become the NaN of 0 / 0.
    EXPECT_EQ(shareText(completedShare(0, 0)), "0%");
    EXPECT_EQ(countsText(3, 10), "3/10");
    EXPECT_EQ(countsText(0, 0), "0/0");

    struct Case
    {
        double score;
        const char *text;
        ScoreBand band;
    };
    // The lower bounds belong to their band: 80 is good and 50 is fair. The raw score decides, so
    // 79.9 is fair, and its text is cut to 79% to agree with that; rounded, it would show 80% in
    // the lower band.
    for (const Case &c :
         {Case{100, "100%", ScoreBand::good}, Case{80, "80%", ScoreBand::good}, Case{79.9, "79%", ScoreBand::fair},
          Case{50, "50%", ScoreBand::fair}, Case{49.99, "49%", ScoreBand::poor}, Case{0, "0%", ScoreBand::poor}}) {
        EXPECT_EQ(scoreText(c.score), c.text) << c.score;
        EXPECT_EQ(scoreBand(c.score), c.band) << c.score;
    }
}

TEST(StatsText, hoursOfChartPointsAndBests)
{
    struct Case
    {
        double hours;
        const char *chart;
        const char *best;
    };
    // Below a whole minute both texts fall to zero, the chart's without a unit: 0.01 hours is 36
    // seconds and gives 0 and 0m. 2.25 hours is 135 minutes, written closed up for the chart and
    // with a space for the bests.
    const QList<Case> cases = {
        {0, "0", "0m"},           {0.005, "0", "0m"},
        {0.01, "0", "0m"},        {0.25, "15m", "15m"},
        {0.5, "30m", "30m"},      {1, "1h", "1h"},
        {2, "2h", "2h"},          {2.25, "2h15m", "2h 15m"},
        {2.5, "2h30m", "2h 30m"}, {3900.0 / 3600, "1h5m", "1h 5m"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatChartValue(c.hours), c.chart) << c.hours;
        EXPECT_EQ(formatBestHours(c.hours), c.best) << c.hours;
    }
    EXPECT_EQ(countWithUnit(1, "tasks"), "1 tasks");
}

TEST(StatsText, datesInTheLocale)
{
    const QDate monday(2024, 3, 4);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(shortDateText(monday, us), "Mar 4");
    EXPECT_EQ(weekOfText(monday, us), "Week of Mar 4");
    EXPECT_EQ(weekdayInitial(monday, us), "M");
    EXPECT_EQ(monthDayText(QDate(2024, 3, 7), us), "3/7");
    EXPECT_EQ(weekdayInitial(monday, QLocale(QLocale::German)), "M");
    // A Wednesday, Mittwoch in German: the initial follows the locale's day name, where English
    // would give W.
    EXPECT_EQ(weekdayInitial(QDate(2024, 3, 6), QLocale(QLocale::German)), "M");
    // A default QDate is invalid and gives an empty string.
    EXPECT_EQ(weekdayInitial(QDate(), us), "");
}

} // namespace
} // namespace wenu
