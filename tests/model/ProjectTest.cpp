/*
 * Checks how a project's optional colour index turns into a palette colour, how its start and end
 * dates become a range text, and what sets two projects apart. Two parameterised suites run tables
 * of cases through the palette functions and through dateRangeText, and plain tests cover the
 * whole palette and equality. The helpers at and project build the inputs, so a case holds just
 * the values that matter to it.
 */
#include "model/Project.h"
#include "model/IsoDateTime.h"
#include "model/ProjectPalette.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Dereferences the parse result without a check, so pass only literals that parse.
QDateTime at(const char *iso)
{
    return *parseIsoDateTime(QString::fromLatin1(iso));
}

// Fills Project by position: a field added or moved there has to be matched here. Everything but
// the two dates is fixed, so projects built from equal dates start out equal.
Project project(std::optional<QDateTime> start, std::optional<QDateTime> end)
{
    return {"p",          "Thesis", std::nullopt, ProjectStatus::active, false, std::nullopt,
            std::nullopt, start,    end,          std::nullopt};
}

struct PaletteCase
{
    std::optional<qint64> colorIndex;
    qsizetype position;
    // Expected colour at opacity 0.7; the test derives the light variant from it.
    PaletteColor strong;
};

constexpr PaletteColor kRed{255, 59, 48, 0.7};

class ProjectPaletteTest : public ::testing::TestWithParam<PaletteCase>
{
};

TEST_P(ProjectPaletteTest, MapsTheMagnitudeModuloTen)
{
    const PaletteCase &c = GetParam();
    EXPECT_EQ(projectPaletteIndex(c.colorIndex), c.position);
    EXPECT_EQ(projectColor(c.colorIndex), c.strong);
    const PaletteColor light = projectColorLight(c.colorIndex);
    // The light colour has the same red, green and blue and differs in opacity alone.
    EXPECT_EQ(light, (PaletteColor{c.strong.red, c.strong.green, c.strong.blue, 0.3}));
}

// The sign is dropped before the remainder is taken: -3 gives 3 and not 7. The smallest qint64 has
// the magnitude 9223372036854775808, which ends in 8 and does not fit in a qint64, so plain
// negation would overflow.
INSTANTIATE_TEST_SUITE_P(Indices, ProjectPaletteTest,
                         ::testing::Values(PaletteCase{std::nullopt, 0, kRed}, PaletteCase{0, 0, kRed},
                                           PaletteCase{10, 0, kRed}, PaletteCase{-10, 0, kRed},
                                           PaletteCase{9, 9, {175, 82, 222, 0.7}}, // purple
                                           PaletteCase{22, 2, {255, 204, 0, 0.7}}, // yellow
                                           PaletteCase{13, 3, {52, 199, 89, 0.7}}, // green
                                           PaletteCase{-3, 3, {52, 199, 89, 0.7}}, // green
                                           PaletteCase{-7, 7, {0, 122, 255, 0.7}}, // blue
                                           PaletteCase{std::numeric_limits<qint64>::min(), 8, {88, 86, 214, 0.7}},
                                           PaletteCase{std::numeric_limits<qint64>::max(), 7, {0, 122, 255, 0.7}}));

TEST(ProjectPalette, ListsTenColoursInBothVariants)
{
    // Asserted, as the loop below would index past the end of a shorter list.
    ASSERT_EQ(projectColors().size(), 10);
    ASSERT_EQ(projectColorsLight().size(), 10);
    for (qsizetype i = 0; i < 10; ++i) {
        EXPECT_EQ(projectColors()[i].opacity, 0.7);
        EXPECT_EQ(projectColorsLight()[i].opacity, 0.3);
    }
    EXPECT_EQ(projectColors()[4], (PaletteColor{0, 199, 190, 0.7})); // mint
    EXPECT_EQ(projectColors()[8], (PaletteColor{88, 86, 214, 0.7})); // indigo
}

struct RangeCase
{
    // Becomes part of the test's name, so it must be unique and hold letters, digits or
    // underscores only.
    const char *name;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QString> text;
};

class DateRangeTextTest : public ::testing::TestWithParam<RangeCase>
{
};

// The tests run in Europe/Berlin with the en_US locale.
TEST_P(DateRangeTextTest, FormatsLocalDatesWithAnEnDash)
{
    const RangeCase &c = GetParam();
    EXPECT_EQ(dateRangeText(project(c.start, c.end)), c.text);
}

// Berlin is at +01:00 in early March and at +02:00 in April, so both ends are local midnights and
// a wrong offset could shift the day. Dates in reverse order are neither swapped nor refused, and
// one missing end drops the whole text.
INSTANTIATE_TEST_SUITE_P(
    Ranges, DateRangeTextTest,
    ::testing::Values(RangeCase{"MarchToApril", at("2026-03-03T00:00:00+01:00"), at("2026-04-12T00:00:00+02:00"),
                                QString::fromUtf8("Mar 3 \u2013 Apr 12")},
                      RangeCase{"EndBeforeStart", at("2026-04-12T00:00:00+02:00"), at("2026-03-03T00:00:00+01:00"),
                                QString::fromUtf8("Apr 12 \u2013 Mar 3")},
                      // 23:30 UTC is already the next day in Berlin.
                      RangeCase{"LocalDay", at("2026-03-03T23:30:00Z"), at("2026-03-03T23:30:00Z"),
                                QString::fromUtf8("Mar 4 \u2013 Mar 4")},
                      RangeCase{"NoEnd", at("2026-03-03T00:00:00Z"), std::nullopt, std::nullopt},
                      RangeCase{"NoStart", std::nullopt, at("2026-03-03T00:00:00Z"), std::nullopt},
                      RangeCase{"Neither", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProjectEquality, ComparesCompletedAndAbsentColourApart)
{
    const Project base = project(std::nullopt, std::nullopt);
    Project completed = base;
    completed.completed = true;
    EXPECT_NE(base, completed);

    Project zero = base;
    zero.colorIndex = 0;
    EXPECT_NE(base, zero);
    // An absent index and index 0 draw the same colour, yet the projects must stay unequal.
    EXPECT_EQ(projectColor(base.colorIndex), projectColor(zero.colorIndex));
}

} // namespace
