#include "screens/tasks/TaskRowLook.h"

#include <gtest/gtest.h>

using namespace wenu;

namespace {

Item named(const QString &name, std::optional<qint64> expectedMinutes = std::nullopt)
{
    Item item{};
    item.id = QStringLiteral("i");
    item.name = name;
    item.expectedMinutes = expectedMinutes;
    return item;
}

// A name of blanks is stored as typed; its row still needs something to show
// and to say, or it could not be told from the next.
TEST(TaskRowLook, ABlankNameShowsAsUntitledAndOthersAsTheyFlow)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("Untitled")},
        {QStringLiteral("   "), QStringLiteral("Untitled")},
        {QStringLiteral("\t\n \r"), QStringLiteral("Untitled")},
        {QStringLiteral("\u3000\u00a0"), QStringLiteral("Untitled")}, // ideographic and no-break spaces
        {QStringLiteral("  Buy milk "), QStringLiteral("  Buy milk ")},
        {QStringLiteral("Line one\nline two"), QStringLiteral("Line one line two")},
        {QStringLiteral("."), QStringLiteral(".")},
    };
    for (const auto &[stored, shown] : cases) {
        EXPECT_EQ(TaskRowLook::of(named(stored)).name, shown) << stored.toStdString();
        EXPECT_EQ(TaskRowLook::shownName(stored), shown) << stored.toStdString();
    }
    // A subtask's badge names its parent the same way.
    Item subtask = named(QStringLiteral("Step"));
    subtask.parentItemId = QStringLiteral("p");
    EXPECT_EQ(TaskRowLook::of(subtask).subtaskBadge, QStringLiteral("Subtask"));
    subtask.parentTaskName = QStringLiteral("  ");
    EXPECT_EQ(TaskRowLook::of(subtask).subtaskBadge, QStringLiteral("Untitled"));
    subtask.parentTaskName = QStringLiteral("Plan");
    EXPECT_EQ(TaskRowLook::of(subtask).subtaskBadge, QStringLiteral("Plan"));
}

// The estimate keeps the sign the item keeps.
TEST(TaskRowLook, TheEstimateKeepsItsSign)
{
    const std::pair<std::optional<qint64>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},  {0, QStringLiteral("0m")},      {-5, QStringLiteral("-5m")},
        {-90, QStringLiteral("-90m")}, {90, QStringLiteral("1h 30m")},
    };
    for (const auto &[minutes, estimate] : cases) {
        const TaskRowLook look = TaskRowLook::of(named(QStringLiteral("Task"), minutes));
        EXPECT_EQ(look.estimate, estimate) << minutes.value_or(-1);
        if (estimate)
            EXPECT_TRUE(rowDescription(look).contains(*estimate)) << rowDescription(look).toStdString();
    }
}

} // namespace
