/*
 * Builds the tool descriptions the agents are offered, each a name, a description and a JSON
 * Schema of its parameters. The helpers stack up: schema() describes one parameter, text(),
 * integer() and flag() pair it with its name, objectSchema() gathers the pairs, and tool() adds
 * the required names and wraps the lot in a ToolDefinition. The AgentService methods below only
 * compose these helpers, one list per domain agent plus the single routing tool. Nothing is
 * carried out here, and every call builds its definitions anew from constants.
 */
#include "assistant/AgentService.h"

#include <QJsonArray>

#include <initializer_list>
#include <utility>

namespace wenu {

namespace {

using Property = std::pair<QString, QJsonObject>;

// A parameter's schema; the description and the allowed texts only where given.
QJsonObject schema(const char *type, const QString &description = {}, const QStringList &allowed = {})
{
    QJsonObject object{{QStringLiteral("type"), QLatin1String(type)}};
    // Keys without content are left out rather than written empty, so text("name") yields just
    // {"type":"string"}.
    if (!description.isEmpty())
        object.insert(QStringLiteral("description"), description);
    // An empty list means unrestricted text; written out as an empty enum it would permit no value
    // at all.
    if (!allowed.isEmpty())
        object.insert(QStringLiteral("enum"), QJsonArray::fromStringList(allowed));
    return object;
}

Property text(const char *name, const QString &description = {}, const QStringList &allowed = {})
{
    // The name is read as Latin-1, so parameter names should stay plain ASCII.
    return {QLatin1String(name), schema("string", description, allowed)};
}

Property integer(const char *name, const QString &description)
{
    return {QLatin1String(name), schema("integer", description)};
}

Property flag(const char *name, const QString &description)
{
    return {QLatin1String(name), schema("boolean", description)};
}

// Gathers the named schemas under "properties". A name listed twice keeps the later schema,
// because insert() replaces. No "required" list is set here: tool() adds one for the top level,
// while a nested object such as the task in projectsTools() goes without, which leaves all its
// properties optional.
QJsonObject objectSchema(std::initializer_list<Property> properties)
{
    QJsonObject byName;
    for (const auto &[name, propertySchema] : properties)
        byName.insert(name, propertySchema);
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), byName}};
}

// Each entry of required must repeat a property name letter by letter; the two lists are not
// compared here, so renaming a parameter means changing both.
ToolDefinition tool(const char *name, const char *description, std::initializer_list<Property> properties = {},
                    const QStringList &required = {})
{
    QJsonObject parameters = objectSchema(properties);
    // Written even when nothing is required: list_habits gets empty "properties" and an empty
    // "required" array.
    parameters.insert(QStringLiteral("required"), QJsonArray::fromStringList(required));
    return ToolDefinition{QLatin1String(name), QString::fromUtf8(description), parameters};
}

// These constants are built during program start-up, in the order written, so priorityNames must
// stay below the array it copies. Another file's static initializer must not call the tool
// methods, as the texts might not exist yet.
const QString dateFormat = QStringLiteral("Date in YYYY-MM-DD format");
const QString priorities[] = {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")};
const QStringList priorityNames{std::begin(priorities), std::end(priorities)};

} // namespace

// The routing tool. Its five agent names are spelled like the raw values in AgentType.cpp, where
// the lookup is exact, so a name changed on one side alone would no longer resolve. The agents
// resolver and settings are not offered as targets. Both parameters are required, so the user's
// request travels with the choice.
ToolDefinition AgentService::selectAgentTool()
{
    return tool("select_agent", "Route to a domain agent based on user intent",
                {text("agent", QStringLiteral("The agent to route to"),
                      {QStringLiteral("habits"), QStringLiteral("notes"), QStringLiteral("projects"),
                       QStringLiteral("items"), QStringLiteral("calendar")}),
                 text("query", QStringLiteral("User's request to carry forward"))},
                {QStringLiteral("agent"), QStringLiteral("query")});
}

QList<ToolDefinition> AgentService::habitsTools()
{
    // One definition serves both log_habit and get_habit_stats, which keeps the parameter's name
    // and wording the same in each.
    const auto habitId = text("habit_id", QStringLiteral("ID of the habit"));
    return {
        tool("list_habits", "Get all habits for the user"),
        tool("create_habit", "Create a new habit",
             {text("name", QStringLiteral("Name of the habit")),
              integer("target_per_week", QStringLiteral("Target completions per week")),
              text("description", QStringLiteral("Optional description"))},
             {QStringLiteral("name"), QStringLiteral("target_per_week")}),
        tool("log_habit", "Log a habit completion",
             {habitId, integer("value", QStringLiteral("Value to log (usually 1)"))},
             {QStringLiteral("habit_id"), QStringLiteral("value")}),
        tool("get_habit_stats", "Get statistics for a habit", {habitId}, {QStringLiteral("habit_id")}),
    };
}

// A new note needs only its body, the title being optional. An update requires only the ID, so a
// call can name just the fields that change.
QList<ToolDefinition> AgentService::notesTools()
{
    const auto noteId = text("note_id", QStringLiteral("ID of the note"));
    return {
        tool("list_notes", "Get all notes for the user"),
        tool("create_note", "Create a new note",
             {text("title", QStringLiteral("Title of the note")), text("body", QStringLiteral("Content of the note"))},
             {QStringLiteral("body")}),
        tool("update_note", "Update an existing note",
             {noteId, text("title", QStringLiteral("New title")), text("body", QStringLiteral("New content"))},
             {QStringLiteral("note_id")}),
        tool("delete_note", "Delete a note", {noteId}, {QStringLiteral("note_id")}),
    };
}

QList<ToolDefinition> AgentService::projectsTools()
{
    const auto projectName = text("name", QStringLiteral("Name of the project"));
    // The shape of one entry in the tasks array of create_project_with_tasks.
    QJsonObject task =
        objectSchema({text("name"), text("description"), text("date", QStringLiteral("YYYY-MM-DD format"))});
    // schema() knows only type, description and enum, so the element schema is added by hand
    // afterwards. In JSON Schema "items" describes an array's elements; here it has nothing to do
    // with the items agent.
    QJsonObject tasks = schema("array", QStringLiteral("List of tasks to create"));
    tasks.insert(QStringLiteral("items"), task);
    return {
        tool("list_projects", "Get all projects for the user"),
        tool("create_project", "Create a new project",
             {projectName, text("description", QStringLiteral("Description of the project"))},
             {QStringLiteral("name")}),
        tool("create_project_with_tasks", "Create a project with initial tasks",
             {projectName, text("description", QStringLiteral("Description")), {QStringLiteral("tasks"), tasks}},
             {QStringLiteral("name"), QStringLiteral("tasks")}),
        tool("update_project", "Update an existing project",
             {text("project_id", QStringLiteral("ID of the project")), text("name"), text("description"),
              text("status", {}, {QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("done")})},
             {QStringLiteral("project_id")}),
    };
}

// list_projects appears here as well as in projectsTools(), with a description of its own, so that
// this agent can find the project_id that create_item accepts. toggle_complete requires the wanted
// state in "complete", so a call says which state it means instead of merely flipping it.
// update_item offers fewer fields than create_item: type, expected_minutes and project_id can be
// given only on creation.
QList<ToolDefinition> AgentService::itemsTools()
{
    const auto itemId = text("item_id", QStringLiteral("ID of the item"));
    return {
        tool("list_items", "Get all tasks and events for the user"),
        tool("list_projects", "Get all projects to match tasks to existing projects"),
        tool("create_item", "Create a new task or event",
             {text("name", QStringLiteral("Name of the task/event")),
              text("description", QStringLiteral("Description")),
              text("type", QStringLiteral("Type of item"), {QStringLiteral("task"), QStringLiteral("event")}),
              text("date", QStringLiteral("Due date in YYYY-MM-DD format")),
              integer("expected_minutes", QStringLiteral("Expected duration in minutes")),
              text("priority", {}, priorityNames), text("project_id", QStringLiteral("Optional project ID"))},
             {QStringLiteral("name")}),
        tool("update_item", "Update an existing task or event",
             {itemId, text("name"), text("description"), text("date"), text("priority", {}, priorityNames)},
             {QStringLiteral("item_id")}),
        tool("toggle_complete", "Mark a task as complete or incomplete",
             {itemId, flag("complete", QStringLiteral("Whether to mark complete"))},
             {QStringLiteral("item_id"), QStringLiteral("complete")}),
        tool("delete_item", "Delete a task or event", {itemId}, {QStringLiteral("item_id")}),
        tool("get_or_create_day", "Get or create a calendar day entry for a date", {text("date", dateFormat)},
             {QStringLiteral("date")}),
    };
}

// Each date here is a required text whose YYYY-MM-DD format is stated only in the description, not
// enforced by the schema. get_todays_work_sessions takes no parameters, since the day is fixed by
// its meaning.
QList<ToolDefinition> AgentService::calendarTools()
{
    return {
        tool("get_day_with_details", "Get a day's tasks, habits, and notes with project info",
             {text("date", dateFormat)}, {QStringLiteral("date")}),
        tool("get_todays_work_sessions", "Get all work sessions from today including tasks worked on and distractions"),
        tool("get_week_data", "Get data for a week",
             {text("start_date", QStringLiteral("Start date in YYYY-MM-DD format"))}, {QStringLiteral("start_date")}),
    };
}

} // namespace wenu
