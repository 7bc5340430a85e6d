/*
 * Covers two things about items: what counts as equal, and when a subtask may be built from typed
 * fields. The equality test copies bareItem(), changes the copies and compares. The subtask cases
 * send a typed name, due date, estimate and project through makeSubtaskInput(), which gives either
 * a complete input or nothing at all. Each rejected case breaks a single rule and keeps the other
 * fields valid, so the reason for the refusal is clear.
 */
#include "model/Item.h"
#include "model/IsoDateTime.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

QDateTime at(const char *iso)
{
    // Dereferenced unchecked: the text must be one that parses.
    return *parseIsoDateTime(QString::fromLatin1(iso));
}

Item bareItem()
{
    // Optional fields are all absent and the weekday list is empty, so a test sets just what it is
    // about.
    return {"A1",         "user-1",         "Plan",       std::nullopt, ItemType::task,
            std::nullopt, std::nullopt,     std::nullopt, false,        at("2026-03-03T09:00:00Z"),
            std::nullopt, Priority::medium, std::nullopt, false,        {},
            std::nullopt, std::nullopt,     std::nullopt};
}

TEST(ItemEquality, ComparesEveryFieldAndTellsAbsentFromEmpty)
{
    const Item item = bareItem();
    EXPECT_EQ(item, Item(item));

    Item emptyDescription = item;
    // A null QString inside the optional still makes it present, so the two descriptions differ.
    emptyDescription.description = QString();
    EXPECT_NE(item, emptyDescription);

    Item recurring = item;
    // Weekdays are compared as a list, so the same days in another order are a difference.
    recurring.consistencyDays = {0, 6};
    Item reordered = item;
    reordered.consistencyDays = {6, 0};
    EXPECT_NE(recurring, reordered);

    Item temporary = item;
    temporary.id = "B2";
    temporary.userId = "local";
    EXPECT_NE(item, temporary);

    // The same instant in another zone is the same date-time.
    Item otherZone = item;
    // QDateTime compares instants, not clock times or zones.
    otherZone.createdAt = item.createdAt.toLocalTime();
    EXPECT_EQ(item, otherZone);
}

// The task editor's rule for adding a subtask.
struct SubtaskCase
{
    const char *name;
    QString typedName;
    // Zero means due together with the parent and is allowed, -86400 is a day earlier and also
    // allowed, and 1 is a second too late.
    qint64 dueOffsetSeconds; // from the editor's due date
    // Stays text because parsing it is part of the rule under test.
    QString estimate;
    std::optional<QString> chosenProject;
    // Expected result: nothing, or the name, estimate and project it carries.
    bool builds;
    // This and the two fields below are read for building cases alone; rejected ones leave them
    // empty or zero.
    QString expectedName;
    qint64 expectedMinutes;
    std::optional<QString> expectedProject;
};

class SubtaskInputTest : public ::testing::TestWithParam<SubtaskCase>
{
};

TEST_P(SubtaskInputTest, BuildsOnlyFromValidFields)
{
    const SubtaskCase &c = GetParam();
    Item parent = bareItem();
    // Gives the fallback something to find: without a chosen project the subtask takes the
    // parent's.
    parent.projectId = QString("parent-project");
    const QDateTime parentDue = at("2026-03-05T00:00:00Z");
    const QDateTime due = parentDue.addSecs(c.dueOffsetSeconds);

    const auto input =
        makeSubtaskInput(parent, c.typedName, due, parentDue, c.estimate, Priority::high, c.chosenProject);
    if (!c.builds) {
        EXPECT_EQ(input, std::nullopt);
        return;
    }
    ASSERT_TRUE(input.has_value());
    // "A1" is the id of the parent, and the due date must arrive unchanged.
    EXPECT_EQ(
        *input,
        (SubtaskInput{c.expectedName, "A1", due, c.expectedMinutes, std::nullopt, Priority::high, c.expectedProject}));
}

// The name loses spaces and tabs at both ends but keeps a newline. The estimate must be a whole
// ASCII number with an optional sign and no blanks around it. The accepted range is exactly that
// of qint64: 9223372036854775807 passes and one more is refused instead of wrapping. Zero and
// negative numbers are accepted.
INSTANTIATE_TEST_SUITE_P(
    Rules, SubtaskInputTest,
    ::testing::Values(
        SubtaskCase{"Plain", "Outline", 0, "45", std::nullopt, true, "Outline", 45, "parent-project"},
        SubtaskCase{"TrimsSpacesAndTabs", " \tOutline \t", -86400, "30", QString("chosen"), true, "Outline", 30,
                    QString("chosen")},
        SubtaskCase{"KeepsNewlines", "\nOutline", 0, "30", std::nullopt, true, "\nOutline", 30, "parent-project"},
        SubtaskCase{"SignedEstimates", "x", 0, "-5", std::nullopt, true, "x", -5, "parent-project"},
        SubtaskCase{"PlusSign", "x", 0, "+15", std::nullopt, true, "x", 15, "parent-project"},
        SubtaskCase{"Zero", "x", 0, "0", std::nullopt, true, "x", 0, "parent-project"},
        SubtaskCase{"Largest", "x", 0, "9223372036854775807", std::nullopt, true, "x",
                    std::numeric_limits<qint64>::max(), "parent-project"},
        SubtaskCase{"Smallest", "x", 0, "-9223372036854775808", std::nullopt, true, "x",
                    std::numeric_limits<qint64>::min(), "parent-project"},
        SubtaskCase{"BlankName", " \t ", 0, "30", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"DueOneSecondLate", "x", 1, "30", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"EmptyEstimate", "x", 0, "", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"LettersEstimate", "x", 0, "abc", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"DecimalEstimate", "x", 0, "1.5", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"BlankAroundEstimate", "x", 0, " 30", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"SignOnly", "x", 0, "-", std::nullopt, false, {}, 0, {}},
        SubtaskCase{"NonAsciiDigits", "x", 0, QString::fromUtf8("\u0664\u0665"), std::nullopt, false, {}, 0, {}},
        SubtaskCase{"Overflow", "x", 0, "9223372036854775808", std::nullopt, false, {}, 0, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
