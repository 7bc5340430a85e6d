#include "IsoDateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char *text;
    std::optional<qint64> msecsSinceEpoch; // nothing: must not parse
};

constexpr qint64 kInstant = 1772530200000; // 2026-03-03T09:30:00Z

class ParseIsoDateTimeTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseIsoDateTimeTest, ReadsEveryFormThePeersPrintAndNothingElse)
{
    const ParseCase &c = GetParam();
    const std::optional<QDateTime> fromUtf16 = parseIsoDateTime(QString::fromLatin1(c.text));
    const std::optional<QDateTime> fromUtf8 = parseIsoDateTime(std::string_view(c.text));
    if (!c.msecsSinceEpoch) {
        EXPECT_EQ(fromUtf16, std::nullopt);
        EXPECT_EQ(fromUtf8, std::nullopt);
        return;
    }
    ASSERT_TRUE(fromUtf16 && fromUtf8);
    EXPECT_EQ(fromUtf16->toMSecsSinceEpoch(), *c.msecsSinceEpoch);
    EXPECT_EQ(fromUtf8->toMSecsSinceEpoch(), *c.msecsSinceEpoch);
    EXPECT_EQ(fromUtf16->timeSpec(), Qt::UTC);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ParseIsoDateTimeTest,
    ::testing::Values(
        ParseCase{"2026-03-03T09:30:00.000Z", kInstant},
        ParseCase{"2026-03-03T09:30:00Z", kInstant},
        ParseCase{"2026-03-03T09:30:00+00:00", kInstant},
        ParseCase{"2026-03-03 09:30:00+00", kInstant},
        ParseCase{"2026-03-03T10:30:00+01:00", kInstant},
        ParseCase{"2026-03-03T10:30:00+0100", kInstant},
        ParseCase{"2026-03-03T04:00:00-05:30", kInstant},
        ParseCase{"2026-03-03T10:23:28+00:53:28", kInstant},
        ParseCase{"2026-03-03T09:30:00.5Z", kInstant + 500},
        ParseCase{"2026-03-03T09:30:00.123456+00:00", kInstant + 123},
        ParseCase{"2026-03-03T09:30:00.999999999Z", kInstant + 999},
        ParseCase{"2026-03-03T09:30:00.1234567890Z", std::nullopt},
        ParseCase{"2026-03-03T09:30:00.Z", std::nullopt},
        ParseCase{"2026-03-03T09:30:00", std::nullopt},
        ParseCase{"2026-03-03T09:30Z", std::nullopt},
        ParseCase{"2026-03-03", std::nullopt},
        ParseCase{"2026-02-30T09:30:00Z", std::nullopt},
        ParseCase{"2026-03-03T24:00:00Z", std::nullopt},
        ParseCase{"2026-03-03T09:30:00+01:75", std::nullopt},
        ParseCase{"2026-03-03T09:30:00Z ", std::nullopt},
        ParseCase{" 2026-03-03T09:30:00Z", std::nullopt},
        ParseCase{"", std::nullopt}));

TEST(IsoDateTimeText, WritesUtcWithMilliseconds)
{
    const QDateTime berlin = *parseIsoDateTime(u"2026-03-03T10:30:00.07+01:00");
    EXPECT_EQ(isoDateTimeText(berlin.toLocalTime()), "2026-03-03T09:30:00.070Z");
    EXPECT_EQ(parseIsoDateTime(isoDateTimeText(berlin)), berlin);
}

} // namespace
