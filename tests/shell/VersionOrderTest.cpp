/*
 * Two table-driven tests fix how version strings are ordered and which of them may be shown. The
 * two rules are independent: "1..2" still has a place in the ordering, equal to 1.2, yet is
 * refused as display text. Rows go through QString::fromUtf8, and a failing row prints its own
 * text.
 */
#include "shell/update/VersionOrder.h"

#include <gtest/gtest.h>

using namespace wenu;

// The expected answer to whether first is lower than second, so equal versions expect false.
struct VersionCase
{
    const char *first;
    const char *second;
    bool lower;
};

TEST(VersionOrder, ComparesDottedNumbersDroppingPiecesThatAreNotNumbers)
{
    // A sign belongs to its number: were "-1" dropped, "-1.0" would be 0 against 0 and not lower.
    const VersionCase cases[] = {
        {"1.2", "1.10", true}, // numbers, not text
        {"1.0", "1.0.0", false}, // missing pieces count as 0
        {"1.0.0", "1.0", false},       {"2.0.1", "2.0", false},
        {"1.2.3-beta", "1.2.1", true}, // "3-beta" is dropped: 1.2
        {"", "0.0.1", true},           {"1..2", "1.2", false}, // empty pieces are dropped
        {"v2.1", "1.0", false}, // "v2" dropped: 1 vs 1.0
        {"v2.1", "1.1", true},         {"1.4.0", "1.4.1", true},
        {"1.4.1", "1.4.0", false},     {"+2", "1", false},
        {"-1.0", "0", true},           {"99999999999999999999", "1", true}, // out of range: dropped, counts as nothing
    };
    for (const VersionCase &c : cases)
        EXPECT_EQ(isVersionLower(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.lower)
            << c.first << " < " << c.second;
}

TEST(VersionOrder, ShowsOnlyTextThatReadsAsAVersion)
{
    // The last row has 45 digits and 26 dots, 71 characters in all.
    const std::pair<const char *, bool> cases[] = {
        {"2.1", true},
        {"v2.1", true},
        {"1.2.3-beta.1", true},
        {"2.0+build.7", true},
        {"10", true},
        {"", false},
        {"2.0\u202E1.0", false}, // right-to-left override
        {"\u20662.0\u2069", false}, // isolates
        {"2.0\u200F", false}, // right-to-left mark
        {"2.0 beta", false},
        {"2.0\n", false},
        {"<b>2.0</b>", false},
        {"1..2", false},
        {"beta", false},
        {"1.0-", false},
        {"1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18.19.20.21.22.23.24.25.26.27", false}, // longer than 64
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(isVersionText(QString::fromUtf8(text)), shown) << text;
}
