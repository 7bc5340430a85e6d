/*
 * Two helpers behind the insight cards are run here without any window: one splits a leading count
 * off a title, the other reads overdue tasks from an insight's action context. Inputs and expected
 * results sit in tables, and each failure prints the input that caused it. The overdue tests also
 * pin the exact id that turns an insight into a warning.
 */
#include "model/AnyCodable.h"
#include "screens/chat/InsightCardText.h"
#include "screens/chat/OverdueTasks.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wenu;

TEST(InsightCardText, AWarningTitleSplitsOffAWholeLeadingNumber)
{
    // A split needs a whole number that fits in 64 signed bits, then a space, then some text.
    // Leading blanks go and just one space is consumed, so "3  spaced" leaves " spaced". Otherwise
    // the count is empty and the title comes back unchanged, as for 9223372036854775808, one past
    // the largest value.
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"3 overdue tasks", "3", "overdue tasks"},
        {"+2 tasks slipped", "+2", "tasks slipped"},
        {"-1 day left", "-1", "day left"},
        {"   7 late  ones", "7", "late  ones"},
        {"3  spaced", "3", " spaced"},
        {"9223372036854775807 many", "9223372036854775807", "many"},
        {"Overdue tasks", "", "Overdue tasks"},
        {"3", "", "3"},
        {"3 ", "", "3 "},
        {"3.5 tasks", "", "3.5 tasks"},
        {"9223372036854775808 too many", "", "9223372036854775808 too many"},
        {"+ tasks", "", "+ tasks"},
        {"3\ttabs", "", "3\ttabs"},
        {"", "", ""},
    };
    for (const auto &[title, count, rest] : cases) {
        EXPECT_EQ(splitLeadingCount(QString::fromUtf8(title)),
                  (LeadingCount{QString::fromUtf8(count), QString::fromUtf8(rest)}))
            << title;
    }
}

TEST(InsightCardText, OnlyTheExactOverdueIdGetsTheWarningLook)
{
    DynamicInsight insight;
    insight.id = QStringLiteral("overdue_tasks_warning");
    EXPECT_TRUE(isWarningInsight(insight));
    insight.id = QStringLiteral("Overdue_Tasks_Warning");
    EXPECT_FALSE(isWarningInsight(insight));
}

TEST(OverdueTasks, OnlyCompleteTextEntriesOfATaskListCount)
{
    // Here -1 means no list at all, not an empty one. An entry without a date is dropped from a
    // usable list, which leaves 2 of 3, while a list with no usable entry gives nothing.
    const std::pair<const char *, int> cases[] = {
        {R"({"tasks": [{"id": "a", "name": "Taxes", "scheduled_date": "2026-03-01"},
                       {"id": "b", "name": "No date"},
                       {"id": "c", "name": "Plants", "scheduled_date": "2026-03-02"}]})",
         2},
        {R"({"tasks": [{"id": 1, "name": "Number id", "scheduled_date": "2026-03-01"}]})", -1},
        {R"({"tasks": []})", -1},
        {R"({"tasks": "none"})", -1},
        {R"({"tasks": ["a"]})", -1},
        {R"({"count": 2})", -1},
        {R"({})", -1},
    };
    for (const auto &[json, expected] : cases) {
        DynamicInsight insight;
        insight.id = overdueTasksInsightId;
        insight.action.context =
            std::get<AnyCodable::Object>(AnyCodable::fromJson(QJsonDocument::fromJson(json).object())->value);
        const std::optional<QList<OverdueTask>> tasks = overdueTasksFromInsight(insight);
        if (expected < 0) {
            EXPECT_FALSE(tasks) << json;
        } else {
            // Stops the test before an empty optional is dereferenced.
            ASSERT_TRUE(tasks) << json;
            EXPECT_EQ(tasks->size(), expected) << json;
            EXPECT_EQ(tasks->first(),
                      (OverdueTask{QStringLiteral("a"), QStringLiteral("Taxes"), QStringLiteral("2026-03-01")}));
        }
    }
    DynamicInsight withoutContext;
    EXPECT_FALSE(overdueTasksFromInsight(withoutContext));
}
