/*
 * Checks what AgentService gives each agent: its instructions, with the date filled in where the
 * template asks for it, a block about the current prompt card, and its tools with their JSON
 * schemas. agentConfig() puts these together, and the tests compare its result with fixed texts or
 * with the parts that instructionsTemplate() and promptContextText() return on their own. Tests of
 * the instructions share a fixture that installs a fixed clock, while the block and tool tests run
 * without it.
 */
#include "assistant/AgentService.h"
#include "base/ManualClock.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace wenu;

namespace {

// Keeps the order of the tools, so comparing the names also checks their sequence.
QStringList toolNames(const QList<ToolDefinition> &tools)
{
    QStringList names;
    for (const ToolDefinition &tool : tools)
        names.append(tool.name);
    return names;
}

// The result points into the list passed in, so the caller must keep that list in a variable for
// as long as the pointer is used. Returns null when no tool has the name.
const ToolDefinition *findTool(const QList<ToolDefinition> &tools, const QString &name)
{
    for (const ToolDefinition &tool : tools) {
        if (tool.name == name)
            return &tool;
    }
    return nullptr;
}

// Everything but the action is fixed, so two calls with the same action describe equal cards and
// can stand on both sides of a comparison.
PromptCard card(std::optional<PromptAction> action = std::nullopt)
{
    return PromptCard{QStringLiteral("card-id"),      7,
                      QStringLiteral("Add Task"),     QStringLiteral("What should you do next?"),
                      QStringLiteral("Create tasks"), std::move(action)};
}

FlowContext contextWith(std::optional<PromptCard> promptCard)
{
    return FlowContext{QStringLiteral("run"), QStringLiteral("idle"), std::move(promptCard)};
}

class AgentConfigTest : public ::testing::Test
{
protected:
    // Sunday 23:30 in UTC is already Monday in Berlin, where the tests run.
    ManualClock clock{QDateTime(QDate(2025, 1, 5), QTime(23, 30), Qt::UTC)};
    // The clock is installed globally by pointer to a member of the fixture. TearDown() runs
    // before that member is destroyed, so resetting it there leaves no dangling pointer for later
    // tests.
    void SetUp() override { Clock::setCurrent(&clock); }
    void TearDown() override { Clock::setCurrent(nullptr); }
};

} // namespace

TEST_F(AgentConfigTest, DatedInstructionsCarryTheLocalDateAndWeekday)
{
    for (AgentType agent : {AgentType::projects, AgentType::items, AgentType::calendar}) {
        // Berlin is one hour ahead of UTC in January, so 23:30 on the 5th is 00:30 on the 6th.
        // Taking the UTC date instead would give 2025-01-05 and Sunday.
        const QString instructions = AgentService::agentConfig(agent, std::nullopt).instructions;
        EXPECT_TRUE(instructions.contains(QStringLiteral("CURRENT DATE: 2025-01-06 (Monday)")))
            << rawValue(agent).toStdString();
        // Finding the filled-in line is not enough: a placeholder used a second time in the text
        // must be replaced as well.
        EXPECT_FALSE(instructions.contains(QStringLiteral("[CURRENT_DATE]")));
        EXPECT_FALSE(instructions.contains(QStringLiteral("[DAY_OF_WEEK]")));
    }
}

TEST_F(AgentConfigTest, UndatedInstructionsOnlyGetTheBlockAppended)
{
    const FlowContext withCard = contextWith(card());
    for (AgentType agent : {AgentType::resolver, AgentType::habits, AgentType::notes}) {
        // These templates hold no date placeholder, so the untouched template can serve as the
        // exact expected text.
        const QString text = AgentService::instructionsTemplate(agent);
        EXPECT_FALSE(text.contains(QStringLiteral("[CURRENT_DATE]")));
        EXPECT_TRUE(text.contains(QStringLiteral("ALWAYS respond in English only.")));
        EXPECT_EQ(AgentService::agentConfig(agent, std::nullopt).instructions, text);
        // The block follows the template directly; the two line breaks it begins with are what
        // separates them.
        EXPECT_EQ(AgentService::agentConfig(agent, withCard).instructions,
                  text + AgentService::promptContextText(*withCard.promptCard));
        // A flow context without a card adds nothing.
        EXPECT_EQ(AgentService::agentConfig(agent, contextWith(std::nullopt)).instructions, text);
    }
}

TEST_F(AgentConfigTest, SettingsHasNoInstructionsAndNoTools)
{
    const AgentConfig bare = AgentService::agentConfig(AgentType::settings, std::nullopt);
    EXPECT_TRUE(bare.instructions.isEmpty());
    EXPECT_TRUE(bare.tools.isEmpty());
    // With an empty template the block is the whole text, including its leading line breaks.
    const AgentConfig withCard = AgentService::agentConfig(AgentType::settings, contextWith(card()));
    EXPECT_EQ(withCard.instructions, AgentService::promptContextText(card()));
}

TEST(PromptContextTextTest, BlockWithAndWithoutAnAction)
{
    // Without an action the closing line comes straight after the goal, with no empty action
    // fields in between.
    EXPECT_EQ(AgentService::promptContextText(card()),
              QStringLiteral("\n\n=== CURRENT PROMPT CONTEXT ===\n"
                             "Title: Add Task\n"
                             "System Question: What should you do next?\n"
                             "Goal: Create tasks\n"
                             "===========================\n"));

    // The last two values are allowMultiple and optional, so false and true must print as NO and
    // YES. The empty field list still gets its line, which then ends in a space after the colon.
    const PromptAction reflect{QStringLiteral("reflect"), AgentType::notes, {}, false, true};
    EXPECT_EQ(AgentService::promptContextText(card(reflect)),
              QStringLiteral("\n\n=== CURRENT PROMPT CONTEXT ===\n"
                             "Title: Add Task\n"
                             "System Question: What should you do next?\n"
                             "Goal: Create tasks\n"
                             "\n"
                             "Action Type: reflect\n"
                             "Target Agent: notes\n"
                             "Required Fields: \n"
                             "Allow Multiple: NO\n"
                             "Optional: YES\n"
                             "===========================\n"));

    // Both flags are the opposite of those in the reflect action, so a fixed answer or swapped
    // flags would fail one of the two cases. Two required fields also show the comma between
    // names.
    const PromptAction create{
        QStringLiteral("create_item"), AgentType::items, {QStringLiteral("name"), QStringLiteral("date")}, true, false};
    const QString text = AgentService::promptContextText(card(create));
    EXPECT_TRUE(text.contains(QStringLiteral("\nRequired Fields: name, date\nAllow Multiple: YES\nOptional: NO\n")));
    // The card's id is an internal key and must stay out of the text the agent reads.
    EXPECT_FALSE(text.contains(QStringLiteral("card-id")));
}

TEST(AgentToolsTest, EachAgentHasItsToolsInOrder)
{
    // The order counts as well as the names. list_projects belongs to two agents, since the items
    // agent also gets it.
    const std::pair<AgentType, QStringList> expected[] = {
        {AgentType::resolver, {"select_agent"}},
        {AgentType::habits, {"list_habits", "create_habit", "log_habit", "get_habit_stats"}},
        {AgentType::notes, {"list_notes", "create_note", "update_note", "delete_note"}},
        {AgentType::projects, {"list_projects", "create_project", "create_project_with_tasks", "update_project"}},
        {AgentType::items,
         {"list_items", "list_projects", "create_item", "update_item", "toggle_complete", "delete_item",
          "get_or_create_day"}},
        {AgentType::calendar, {"get_day_with_details", "get_todays_work_sessions", "get_week_data"}},
        {AgentType::settings, {}},
    };
    for (const auto &[agent, names] : expected)
        EXPECT_EQ(toolNames(AgentService::agentConfig(agent, std::nullopt).tools), names)
            << rawValue(agent).toStdString();
}

TEST(AgentToolsTest, SchemasCarryTypesDescriptionsEnumsAndRequiredLists)
{
    const ToolDefinition select = AgentService::selectAgentTool();
    EXPECT_EQ(select.description, QStringLiteral("Route to a domain agent based on user intent"));
    // Looking up a missing key in Qt's JSON types gives an undefined value, which toObject() turns
    // into an empty object. A misplaced key therefore fails the comparison below instead of
    // crashing the test.
    const QJsonObject agent = select.parameters[QStringLiteral("properties")][QStringLiteral("agent")].toObject();
    // The resolver can route to five agents; settings and the resolver itself are not among the
    // choices.
    EXPECT_EQ(agent[QStringLiteral("enum")].toArray(),
              QJsonArray::fromStringList({"habits", "notes", "projects", "items", "calendar"}));
    EXPECT_EQ(select.parameters[QStringLiteral("required")].toArray(), QJsonArray::fromStringList({"agent", "query"}));

    const QList<ToolDefinition> items = AgentService::itemsTools();
    const ToolDefinition *create = findTool(items, QStringLiteral("create_item"));
    // The pointer is used on the next line, so a missing tool has to end the test here.
    ASSERT_TRUE(create);
    const QJsonObject properties = create->parameters[QStringLiteral("properties")].toObject();
    EXPECT_EQ(properties[QStringLiteral("expected_minutes")].toObject(),
              (QJsonObject{{"type", "integer"}, {"description", "Expected duration in minutes"}}));
    // Comparing the whole object also proves that nothing else is in it: this property has an enum
    // but no description.
    EXPECT_EQ(properties[QStringLiteral("priority")].toObject(),
              (QJsonObject{{"type", "string"}, {"enum", QJsonArray::fromStringList({"low", "medium", "high"})}}));
    EXPECT_EQ(create->parameters[QStringLiteral("required")].toArray(), QJsonArray::fromStringList({"name"}));
    const ToolDefinition *toggle = findTool(items, QStringLiteral("toggle_complete"));
    EXPECT_EQ(toggle->parameters[QStringLiteral("properties")][QStringLiteral("complete")][QStringLiteral("type")],
              QStringLiteral("boolean"));

    const ToolDefinition *listItems = findTool(items, QStringLiteral("list_items"));
    // A tool without arguments still carries an empty properties object and an empty required
    // array, rather than leaving the keys out.
    EXPECT_EQ(listItems->parameters,
              (QJsonObject{{"type", "object"}, {"properties", QJsonObject()}, {"required", QJsonArray()}}));

    const QList<ToolDefinition> projects = AgentService::projectsTools();
    const ToolDefinition *withTasks = findTool(projects, QStringLiteral("create_project_with_tasks"));
    // The tasks argument is a nested schema: an array whose "items" entry describes the object
    // expected for each task.
    const QJsonObject tasks = withTasks->parameters[QStringLiteral("properties")][QStringLiteral("tasks")].toObject();
    EXPECT_EQ(tasks[QStringLiteral("type")], QStringLiteral("array"));
    const QJsonObject task = tasks[QStringLiteral("items")].toObject();
    EXPECT_EQ(task[QStringLiteral("type")], QStringLiteral("object"));
    // The nested object leaves the required key out altogether, unlike the top level of
    // list_items, where the key is present with an empty array.
    EXPECT_FALSE(task.contains(QStringLiteral("required")));
    EXPECT_EQ(task[QStringLiteral("properties")][QStringLiteral("date")][QStringLiteral("description")],
              QStringLiteral("YYYY-MM-DD format"));

    // The items agent's list_projects is described for matching, unlike the projects agent's.
    EXPECT_NE(findTool(items, QStringLiteral("list_projects"))->description,
              findTool(projects, QStringLiteral("list_projects"))->description);
}
