/*
 * Checks how AgentService turns a quick action's behaviour name or a DynamicInsight into an agent,
 * an action and a FlowContext with a prompt card. One table holds the expected values for the
 * single lookups, and the same values are then expected inside the context built from that
 * behaviour. Identifiers with a fresh UUID cannot be compared as a whole, so the tests check their
 * fixed prefix and match the rest against a pattern. A card made from an insight has a stable id
 * instead, and only its run id changes.
 */
#include "assistant/AgentService.h"
#include "model/DynamicInsight.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Anchored at both ends and limited to upper case, so lower-case digits, braces or extra
// characters do not match. The groups add up to 32 digits and 4 hyphens, 36 characters in all.
const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// One table row: the behaviour name that goes in, followed by what each lookup should give for it.
// The C strings are compared as Latin-1.
struct QuickActionCase
{
    const char *behavior;
    AgentType agent;
    const char *actionType;
    QStringList requiredFields;
    bool allowMultiple;
    const char *title;
    const char *goal;
};

// The target agent is free text here, as an insight carries it, and becomes an AgentType only when
// the context is built. allowMultiple is true so that a test can see it arrive in the card's
// action.
DynamicInsight insight(const QString &targetAgent, QStringList requiredFields = {})
{
    DynamicInsight result;
    result.id = QStringLiteral("overdue_tasks_warning");
    result.title = QStringLiteral("Overdue tasks");
    result.icon = QStringLiteral("exclamationmark.triangle");
    result.systemPrompt = QStringLiteral("Help me with my overdue tasks");
    result.goal = QStringLiteral("Clear the backlog");
    result.observation = QStringLiteral("You have 2 overdue tasks.");
    result.action.type = QStringLiteral("reschedule_tasks");
    result.action.targetAgent = targetAgent;
    result.action.requiredFields = std::move(requiredFields);
    result.action.allowMultiple = true;
    return result;
}

} // namespace

TEST(AgentServiceTest, QuickActionTableAndItsFallback)
{
    // The first six rows are the known behaviours. The last three must all end at the resolver
    // with the same general action, title and goal.
    const QuickActionCase cases[] = {
        {"add_task",
         AgentType::items,
         "create_item",
         {"name"},
         true,
         "Add Task",
         "Create one or more tasks for the user"},
        {"create_project",
         AgentType::projects,
         "create_project_with_tasks",
         {"name", "goal"},
         false,
         "Create Project",
         "Create a project with milestones and tasks"},
        {"add_note", AgentType::notes, "create_note", {"body"}, false, "Add Note", "Capture user's thoughts as a note"},
        {"reflection",
         AgentType::notes,
         "reflect",
         {},
         false,
         "Reflection",
         "Guide user through reflection and save as note"},
        {"review_progress",
         AgentType::calendar,
         "review_progress",
         {},
         false,
         "Review Day",
         "Review user's day and summarize progress"},
        {"create_habit",
         AgentType::habits,
         "create_habit",
         {"name", "target_per_week"},
         false,
         "Create Habit",
         "Create a habit for the user to track"},
        // Case matters: these are no known behaviour.
        {"Add_Task", AgentType::resolver, "resolve_intent", {}, false, "Chat", "Help user with their request"},
        {"", AgentType::resolver, "resolve_intent", {}, false, "Chat", "Help user with their request"},
        {"something_else", AgentType::resolver, "resolve_intent", {}, false, "Chat", "Help user with their request"},
    };
    for (const auto &c : cases) {
        const QString behavior = QString::fromUtf8(c.behavior);
        // Names the current row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.behavior);
        EXPECT_EQ(AgentService::agentForBehavior(behavior), c.agent);
        EXPECT_EQ(AgentService::actionForBehavior(behavior),
                  (QuickActionTarget{QLatin1String(c.actionType), c.requiredFields}));
        EXPECT_EQ(AgentService::titleForBehavior(behavior), QLatin1String(c.title));
        EXPECT_EQ(AgentService::goalForBehavior(behavior), QLatin1String(c.goal));

        const FlowContext context = AgentService::flowContextForBehavior(behavior, QStringLiteral("What now?"));
        EXPECT_EQ(context.timeSlot, QStringLiteral("idle"));
        // The card is optional and is dereferenced next, so the test must stop here if it is
        // absent.
        ASSERT_TRUE(context.promptCard);
        const PromptCard &card = *context.promptCard;
        EXPECT_EQ(card.order, 1);
        EXPECT_EQ(card.title, QLatin1String(c.title));
        EXPECT_EQ(card.systemQuestion, QStringLiteral("What now?"));
        EXPECT_EQ(card.promptGoal, QLatin1String(c.goal));
        // The action must agree with the single lookups above. The final false is the optional
        // flag, which is the same for every row, the fallback ones included.
        EXPECT_EQ(card.action,
                  (PromptAction{QLatin1String(c.actionType), c.agent, c.requiredFields, c.allowMultiple, false}));
        // For "add_task" the prefix is "desktop-add_task-", 17 characters, and the UUID starts
        // right after it. An empty behaviour still gives both hyphens, "desktop--".
        const QString cardPrefix = QStringLiteral("desktop-") + behavior + QLatin1Char('-');
        // The cut below goes by the prefix's length, so it only means something once the prefix is
        // known to be there.
        ASSERT_TRUE(card.flowPromptId.startsWith(cardPrefix));
        EXPECT_TRUE(upperUuid.match(card.flowPromptId.mid(cardPrefix.size())).hasMatch())
            << card.flowPromptId.toStdString();
        ASSERT_TRUE(context.flowRunId.startsWith(QStringLiteral("desktop-")));
        // Skips the 8 characters of "desktop-"; unlike the card's id, the run's id does not
        // contain the behaviour.
        EXPECT_TRUE(upperUuid.match(context.flowRunId.mid(8)).hasMatch());
    }
}

TEST(AgentServiceTest, TwoContextsForOneQuickActionDifferOnlyInTheirFreshIdentifiers)
{
    FlowContext first = AgentService::flowContextForBehavior(QStringLiteral("add_note"), QStringLiteral("Q"));
    FlowContext second = AgentService::flowContextForBehavior(QStringLiteral("add_note"), QStringLiteral("Q"));
    EXPECT_NE(first.flowRunId, second.flowRunId);
    EXPECT_NE(first.promptCard->flowPromptId, second.promptCard->flowPromptId);
    // The card and the run of one context carry different UUIDs.
    EXPECT_NE(first.flowRunId.right(36), first.promptCard->flowPromptId.right(36));
    // With both identifiers made equal, comparing the whole contexts reveals any other value that
    // changes from call to call.
    second.flowRunId = first.flowRunId;
    second.promptCard->flowPromptId = first.promptCard->flowPromptId;
    EXPECT_EQ(first, second);
}

TEST(AgentServiceTest, AgentForTargetNameIgnoresCaseAndFallsBackToTheResolver)
{
    // A name must match in full apart from its case: the singular "habit" and the unknown "task"
    // both go to the resolver, as does an empty name.
    const std::pair<const char *, AgentType> cases[] = {
        {"items", AgentType::items},       {"ITEMS", AgentType::items},       {"iTeMs", AgentType::items},
        {"Settings", AgentType::settings}, {"habits", AgentType::habits},     {"Calendar", AgentType::calendar},
        {"notes", AgentType::notes},       {"Projects", AgentType::projects}, {"", AgentType::resolver},
        {"task", AgentType::resolver},     {"resolver", AgentType::resolver}, {"habit", AgentType::resolver},
    };
    for (const auto &[name, agent] : cases)
        EXPECT_EQ(AgentService::agentForTargetName(QString::fromUtf8(name)), agent) << name;
}

TEST(AgentServiceTest, InsightContextKeepsTheCardIdAndTakesTheInsightsTexts)
{
    // The capital letter in "Settings" checks that building a context also ignores case when it
    // looks up the agent. The fields are given as date, then name, and must keep that order.
    const DynamicInsight overdue =
        insight(QStringLiteral("Settings"), {QStringLiteral("date"), QStringLiteral("name")});
    const FlowContext first = AgentService::flowContextForInsight(overdue);
    // A second context for the same insight separates what is derived from the insight from what
    // is made anew on each call.
    const FlowContext second = AgentService::flowContextForInsight(overdue);

    EXPECT_EQ(first.promptCard->flowPromptId, QStringLiteral("desktop-insight-overdue_tasks_warning"));
    EXPECT_EQ(second.promptCard->flowPromptId, first.promptCard->flowPromptId);
    EXPECT_NE(first.flowRunId, second.flowRunId);
    ASSERT_TRUE(first.flowRunId.startsWith(QStringLiteral("desktop-insight-")));
    // "desktop-insight-" is 16 characters long, so the UUID begins at index 16.
    EXPECT_TRUE(upperUuid.match(first.flowRunId.mid(16)).hasMatch());

    EXPECT_EQ(first.timeSlot, QStringLiteral("idle"));
    const PromptCard &card = *first.promptCard;
    EXPECT_EQ(card.order, 1);
    EXPECT_EQ(card.title, overdue.title);
    EXPECT_EQ(card.systemQuestion, overdue.systemPrompt);
    EXPECT_EQ(card.promptGoal, overdue.goal);
    // The type, the fields and allowMultiple come from the insight's action. The optional flag is
    // false, as for quick actions.
    EXPECT_EQ(card.action,
              (PromptAction{QStringLiteral("reschedule_tasks"),
                            AgentType::settings,
                            {QStringLiteral("date"), QStringLiteral("name")},
                            true,
                            false}));

    const FlowContext noFields = AgentService::flowContextForInsight(insight(QStringLiteral("items")));
    const QJsonValue fields =
        noFields.toJson()[QStringLiteral("promptCard")][QStringLiteral("action")][QStringLiteral("required_fields")];
    // An empty field list must be written as an empty array. toArray() also gives an empty array
    // for a null or missing value, so the type has to be checked separately.
    EXPECT_TRUE(fields.isArray());
    EXPECT_TRUE(fields.toArray().isEmpty());
}
