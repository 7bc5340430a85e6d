/*
 * Runs tables of values through the duration formatters and through the conversion of measured
 * seconds to whole units. The tables centre on the points where a unit changes, on negative values
 * and on the limits of qint64. Each failure prints its input.
 */
#include "panel/format/DurationText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wenu;

namespace {

struct Case
{
    qint64 value;
    const char *text;
};

// Both limits go through all three formatters. The magnitude of minValue does not fit in a qint64,
// so a formatter cannot simply negate its input.
constexpr qint64 maxValue = std::numeric_limits<qint64>::max();
constexpr qint64 minValue = std::numeric_limits<qint64>::min();

TEST(DurationText, elapsedClock)
{
    // 754 is 12 * 60 + 34, hence 12:34; hours appear from 3600 on and are not wrapped into days.
    const Case cases[] = {
        {0, "0:00"},
        {5, "0:05"},
        {59, "0:59"},
        {60, "1:00"},
        {754, "12:34"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3661, "1:01:01"},
        {360000, "100:00:00"},
        // A negative value keeps its sign in front of the clock it would show.
        {-5, "-0:05"},
        {-65, "-1:05"},
        {-3661, "-1:01:01"},
        {minValue, "-2562047788015215:30:08"},
        {maxValue, "2562047788015215:30:07"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatElapsedClock(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(DurationText, compactDuration)
{
    // Leftover seconds are dropped towards zero, so 119 and -119 give 1m and -1m. Only positive
    // values move on to hours: -3600 stays -60m.
    const Case cases[] = {
        {0, "0s"},
        {30, "30s"},
        {59, "59s"},
        {60, "1m"},
        {119, "1m"},
        {3599, "59m"},
        {3600, "1h"},
        {3659, "1h"},
        {3660, "1h 1m"},
        {7199, "1h 59m"},
        {7200, "2h"},
        {7260, "2h 1m"},
        {-1, "-1s"},
        {-59, "-59s"},
        {-60, "-1m"},
        {-119, "-1m"},
        {-3600, "-60m"},
        {minValue, "-153722867280912930m"},
        {maxValue, "2562047788015215h 30m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatCompactDuration(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(DurationText, compactMinutes)
{
    // Negative minutes are never split into hours.
    const Case cases[] = {
        {0, "0m"},
        {45, "45m"},
        {59, "59m"},
        {60, "1h"},
        {61, "1h 1m"},
        {90, "1h 30m"},
        {120, "2h"},
        {1440, "24h"},
        {-5, "-5m"},
        {-120, "-120m"},
        {minValue, "-9223372036854775808m"},
        {maxValue, "153722867280912930h 7m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatCompactMinutes(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(DurationText, wholeUnitsOfMeasuredSeconds)
{
    // Negative, NaN and infinite inputs give 0, while finite ones that are too large stop at
    // maxValue. 9.3e18 does so in seconds, but its minutes still fit: they come from the measured
    // value, not from the capped seconds.
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double seconds;
        qint64 wholeSeconds;
        qint64 wholeMinutes;
    } cases[] = {
        {0, 0, 0},
        {59.9, 59, 0},
        {5430, 5430, 90}, // 90.5 minutes truncate to 90
        {-1, 0, 0},
        {-90, 0, 0},
        {std::nan(""), 0, 0},
        {inf, 0, 0},
        {-inf, 0, 0},
        {1e300, maxValue, maxValue},
        {9.3e18, maxValue, 155000000000000000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(wholeSeconds(c.seconds), c.wholeSeconds) << c.seconds;
        EXPECT_EQ(wholeMinutes(c.seconds), c.wholeMinutes) << c.seconds;
    }
}

} // namespace
