/*
 * Pins down the text forms of instants and calendar days in both directions. A table of timestamps
 * runs through one parameterized test, which feeds each text to the UTF-8 and the QString parser
 * and expects the same instant or the same refusal. Separate tests cover writing, where the result
 * is always UTC with three decimals, and plain dates, which stand for midnight in the local zone.
 * The day checks depend on the process running in the Berlin zone.
 */
#include <CalendarDayFormatter.h>
#include <IsoTimestamp.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the table: an input and its normalized form. Offsets are subtracted to reach UTC, so
// 04:00:00.25-05:30 becomes 09:30:00.250Z, and the date may move with them: 00:30+01 on 3 March is
// 23:30 on 2 March. Digits past the millisecond are cut off, not rounded, so .1239 gives .123.
struct TimestampCase
{
    const char *text;
    const char *utc; // the instant as IsoTimestamp::format() writes it; nullptr: must not parse
};

// Every form Postgres prints for a timestamptz must read, whole seconds included.
const TimestampCase timestampCases[] = {
    {"2026-03-03T09:30:00+00:00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T09:30:00Z", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T09:30:00.5+00:00", "2026-03-03T09:30:00.500Z"},
    {"2026-03-03T09:30:00.12Z", "2026-03-03T09:30:00.120Z"},
    {"2026-03-03T09:30:00.123Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.1239Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.12399+00:00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.123999+00:00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.1239999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.12399999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03T09:30:00.123999999Z", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03 09:30:00.123456+00", "2026-03-03T09:30:00.123Z"},
    {"2026-03-03t09:30:00z", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T11:30:00+02:00", "2026-03-03T09:30:00.000Z"},
    {"2026-03-03T04:00:00.25-05:30", "2026-03-03T09:30:00.250Z"},
    {"2026-03-03T00:30:00+01", "2026-03-02T23:30:00.000Z"},
    {"2026-02-28T23:30:00-01:00", "2026-03-01T00:30:00.000Z"},
    {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
    {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
    // Postgres prints local mean time offsets with seconds for old dates.
    {"1890-01-01T00:00:00+00:53:28", "1889-12-31T23:06:32.000Z"},

    {"", nullptr},
    {"2026-03-03", nullptr},
    {"2026-03-03T09:30:00", nullptr},
    {"2026-03-03T09:30Z", nullptr},
    {"2026-03-03T09:30:00.Z", nullptr},
    {"2026-03-03T09:30:00.1234567890Z", nullptr},
    {"2026-03-03T09:30:00,5Z", nullptr},
    {"2025-02-29T12:00:00Z", nullptr},
    {"2026-13-03T09:30:00Z", nullptr},
    {"2026-04-31T09:30:00Z", nullptr},
    {"2026-03-03T24:00:00Z", nullptr},
    {"2026-03-03T09:60:00Z", nullptr},
    {"2026-03-03T09:30:60Z", nullptr},
    {"2026-03-03T09:30:00+0", nullptr},
    {"2026-03-03T09:30:00+01:0", nullptr},
    {"2026-03-03T09:30:00+24:00", nullptr},
    {"2026-03-03T09:30:00Z ", nullptr},
    {" 2026-03-03T09:30:00Z", nullptr},
    {"2026-03-03T09:30:00+00:00x", nullptr},
    {"2026/03/03T09:30:00Z", nullptr},
    {"26-03-03T09:30:00Z", nullptr},
    {"infinity", nullptr},
    {"2026-03-03T09:30:0\xef\xbc\x95Z", nullptr}, // a full-width digit
};

class TimestampParsing : public testing::TestWithParam<TimestampCase>
{
};

// A new row in the table is enough to cover another form, since both overloads are driven from the
// same text.
TEST_P(TimestampParsing, readsUtf8AndQStringAlike)
{
    const TimestampCase &c = GetParam();
    const std::optional<QDateTime> fromUtf8 = IsoTimestamp::parse(std::string_view(c.text));
    const std::optional<QDateTime> fromText = IsoTimestamp::parse(QString::fromUtf8(c.text));
    // Refused texts end here, which also keeps the null pointer away from the QLatin1String below.
    if (!c.utc) {
        EXPECT_FALSE(fromUtf8.has_value());
        EXPECT_FALSE(fromText.has_value());
        return;
    }
    ASSERT_TRUE(fromUtf8.has_value());
    ASSERT_TRUE(fromText.has_value());
    // QDateTime equality compares instants and not their time specs, so the spec needs a check of
    // its own.
    EXPECT_EQ(fromUtf8->timeSpec(), Qt::UTC);
    EXPECT_EQ(IsoTimestamp::format(*fromUtf8), QLatin1String(c.utc));
    EXPECT_EQ(*fromText, *fromUtf8);
}

INSTANTIATE_TEST_SUITE_P(Forms, TimestampParsing, testing::ValuesIn(timestampCases));

TEST(TimestampWriting, writesUtcWithMillisecondsAndReadsBack)
{
    // 10:30:00.005 in Berlin (UTC+1 in March) is 09:30:00.005 UTC.
    const QDateTime local(QDate(2026, 3, 3), QTime(10, 30, 0, 5), Qt::LocalTime);
    EXPECT_EQ(IsoTimestamp::format(local), QStringLiteral("2026-03-03T09:30:00.005Z"));

    const QDateTime wholeSecond(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(IsoTimestamp::format(wholeSecond), QStringLiteral("2026-07-01T12:00:00.000Z"));

    // The round trip is exact because neither instant has anything finer than a millisecond, the
    // smallest step QDateTime holds.
    for (const QDateTime &instant : {local, wholeSecond})
        EXPECT_EQ(IsoTimestamp::parse(IsoTimestamp::format(instant)), instant.toUTC());
    // An invalid date-time is written as empty text, which parse() in turn refuses.
    EXPECT_TRUE(IsoTimestamp::format(QDateTime()).isEmpty());
}

TEST(CalendarDays, areLocalDates)
{
    // Tests run with TZ=Europe/Berlin: local midnight is 23:00 UTC the day before.
    const std::optional<QDateTime> day = CalendarDayFormatter::parse(u"2025-03-14");
    ASSERT_TRUE(day.has_value());
    EXPECT_EQ(*day, QDateTime(QDate(2025, 3, 14), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(IsoTimestamp::format(*day), QStringLiteral("2025-03-13T23:00:00.000Z"));

    // Writing takes the local date of an instant, not its UTC date.
    EXPECT_EQ(CalendarDayFormatter::format(QDateTime(QDate(2025, 3, 13), QTime(23, 30), Qt::UTC)),
              QStringLiteral("2025-03-14"));
    // A bare QDate has no zone, so it is written as it stands, with month and day padded to two
    // digits.
    EXPECT_EQ(CalendarDayFormatter::format(QDate(2026, 1, 2)), QStringLiteral("2026-01-02"));

    // Refused are a one-digit month, a day February lacks, a date with a time behind it, another
    // field order and empty text.
    for (const char *bad : {"2025-3-14", "2025-02-30", "2025-03-14T00:00:00Z", "14.03.2025", ""})
        EXPECT_FALSE(CalendarDayFormatter::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

} // namespace
