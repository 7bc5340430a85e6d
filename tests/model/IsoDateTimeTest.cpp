/*
 * Pins down which date texts are accepted, which instant they stand for and how an instant is
 * written back. A table of texts runs through both the UTF-8 and the UTF-16 form of
 * parseIsoDateTime(), and isoDateTimeText() turns the results into a comparable UTC text. Further
 * tests cover writing from local time and the date-only parser. Bad input always shows up as an
 * empty optional, never as an invalid date inside a filled one.
 */
#include "model/IsoDateTime.h"

#include <gtest/gtest.h>

#include <string>

using namespace wenu;

namespace {

// The offset is subtracted to reach UTC: 04:00:00-05:30 is 04:00 plus 5:30, so 09:30, and
// 10:23:28+00:53:28 is also 09:30:00. This can move the date, as 00:30 at +01 on 3 March is 23:30
// on 2 March.
struct ParseCase
{
    // Kept as raw UTF-8 bytes, because one of the rejected texts contains a digit outside ASCII.
    const char *text;
    // One to nine fraction digits are accepted, and those past milliseconds are cut, not rounded.
    // Rounding would turn .1239 into .124 and push .999999999 into the next second, where the
    // table expects .999.
    const char *utc; // the instant as isoDateTimeText() writes it; nullptr: must not parse
};

// Every form Postgres prints for a timestamptz must read, whole seconds included, and nothing else.
const ParseCase parseCases[] = {
    {"2026-03-03T09:30:00.000Z", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T09:30:00+00:00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T09:30:00Z", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03 09:30:00+00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T09:30:00.5+00:00", "2026-03-03T09:30:00.500Z"},
    {"2026-03-03T09:30:00.5Z", "2026-03-03T09:30:00.500Z"},
    {"2026-03-03T09:30:00.12Z", "2026-03-03T09:30:00.120Z"},
    {"2026-03-03T09:30:00.123Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.1239Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.12399+00:00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.123456+00:00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.123999+00:00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.1239999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.12399999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.123999999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.999999999Z", "2026-03-03T09:30:00.999Z"},
    {"2026-03-03 09:30:00.123456+00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03t09:30:00z", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T10:30:00+01:00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T10:30:00+0100", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T11:30:00+02:00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T04:00:00-05:30", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T04:00:00.25-05:30", "2026-03-03T09:30:00.250Z"},
    {"2026-03-03T00:30:00+01", "2026-03-02T23:30:00.000Z"},
    {"2026-02-28T23:30:00-01:00", "2026-03-01T00:30:00.000Z"},
    {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
    {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
    // Postgres prints local mean time offsets with seconds for old dates.
    {"2026-03-03T10:23:28+00:53:28", "2026-03-03T09:30:00.000Z"},
    {"1890-01-01T00:00:00+00:53:28", "1889-12-31T23:06:32.000Z"},

    {"", nullptr},
    {"2026-03-03", nullptr},
    {"2026-03-03T09:30:00", nullptr},
    {"2026-03-03T09:30Z", nullptr},
    {"2026-03-03T09:30:00.Z", nullptr},
    {"2026-03-03T09:30:00.1234567890Z", nullptr},
    {"2026-03-03T09:30:00,5Z", nullptr},
    {"2025-02-29T12:00:00Z", nullptr},
    {"2026-02-30T09:30:00Z", nullptr},
    {"2026-13-03T09:30:00Z", nullptr},
    {"2026-04-31T09:30:00Z", nullptr},
    {"2026-03-03T24:00:00Z", nullptr},
    {"2026-03-03T09:60:00Z", nullptr},
    {"2026-03-03T09:30:60Z", nullptr},
    {"2026-03-03T09:30:00+0", nullptr},
    {"2026-03-03T09:30:00+01:0", nullptr},
    {"2026-03-03T09:30:00+01:75", nullptr},
    {"2026-03-03T09:30:00+24:00", nullptr},
    {"2026-03-03T09:30:00Z ", nullptr},
    {" 2026-03-03T09:30:00Z", nullptr},
    {"2026-03-03T09:30:00+00:00x", nullptr},
    {"2026/03/03T09:30:00Z", nullptr},
    {"26-03-03T09:30:00Z", nullptr},
    {"infinity", nullptr},
    {"2026-03-03T09:30:0\xef\xbc\x95Z", nullptr}, // a full-width digit
};

class ParseIsoDateTimeTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseIsoDateTimeTest, ReadsUtf8AndUtf16Alike)
{
    const ParseCase &c = GetParam();
    // The view is built explicitly to select the UTF-8 overload.
    const std::optional<QDateTime> fromUtf8 = parseIsoDateTime(std::string_view(c.text));
    // Decoding as UTF-8 makes the full-width digit a single character, so this overload has to
    // reject it as a character and not as three stray bytes.
    const std::optional<QDateTime> fromUtf16 = parseIsoDateTime(QString::fromUtf8(c.text));
    if (!c.utc) {
        EXPECT_EQ(fromUtf8, std::nullopt);
        EXPECT_EQ(fromUtf16, std::nullopt);
        return;
    }
    // Stops here if either parse failed, since both optionals are dereferenced below.
    ASSERT_TRUE(fromUtf8 && fromUtf16);
    // Comparing instants would not notice a different time spec, so it is checked separately.
    EXPECT_EQ(fromUtf8->timeSpec(), Qt::UTC);
    EXPECT_EQ(isoDateTimeText(*fromUtf8), QLatin1String(c.utc));
    EXPECT_EQ(*fromUtf16, *fromUtf8);
}

// The cases are named by their index in the table, so a row inserted in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Forms, ParseIsoDateTimeTest, ::testing::ValuesIn(parseCases));

TEST(IsoDateTimeText, WritesUtcWithMillisecondsAndReadsBack)
{
    const QDateTime berlin = *parseIsoDateTime(u"2026-03-03T10:30:00.07+01:00");
    // The written text does not depend on the zone the value is held in, and .07 is padded to
    // three digits.
    EXPECT_EQ(isoDateTimeText(berlin.toLocalTime()), "2026-03-03T09:30:00.070Z");
    EXPECT_EQ(parseIsoDateTime(isoDateTimeText(berlin)), berlin);

    // 10:30:00.005 in Berlin (UTC+1 in March, TZ set by ctest) is 09:30:00.005 UTC.
    const QDateTime local(QDate(2026, 3, 3), QTime(10, 30, 0, 5), Qt::LocalTime);
    EXPECT_EQ(isoDateTimeText(local), QStringLiteral("2026-03-03T09:30:00.005Z"));
    // July would be UTC+2 in Berlin, so a value already in UTC that was shifted once more would
    // show.
    const QDateTime wholeSecond(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
    // Milliseconds are written even when they are zero, which keeps the text the same length.
    EXPECT_EQ(isoDateTimeText(wholeSecond), QStringLiteral("2026-07-01T12:00:00.000Z"));
    for (const QDateTime &instant : {local, wholeSecond})
        EXPECT_EQ(parseIsoDateTime(isoDateTimeText(instant)), instant.toUTC());
    // An invalid date-time gives an empty text, which the parser in turn rejects.
    EXPECT_TRUE(isoDateTimeText(QDateTime()).isEmpty());
}

TEST(ParseIsoDate, ReadsYearMonthDayOnly)
{
    EXPECT_EQ(parseIsoDate(u"2024-02-29"), QDate(2024, 2, 29));
    EXPECT_EQ(parseIsoDate(std::string_view("2026-01-02")), QDate(2026, 1, 2));
    // Months need two digits, nothing may follow the day, and the date must exist: 2025 has no 29
    // February, and the calendar used by QDate has no year 0.
    for (const char *bad : {"2025-3-14", "2025-02-29", "2025-02-30", "2025-03-14T00:00:00Z", "14.03.2025", "0000-01-01",
                            "2025-03-14 ", ""}) {
        EXPECT_EQ(parseIsoDate(std::string_view(bad)), std::nullopt) << bad;
        EXPECT_EQ(parseIsoDate(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
}

} // namespace
