/*
 * Maps a quick action or an insight to the flow context that opens its conversation. Quick actions
 * come from one table, which supplies the agent, action type, required fields, title and goal;
 * insights bring their own texts and name their agent. Both routes build a prompt card with an
 * action and finish in idleFlowContext, and agentConfig later writes that card into the agent's
 * instructions.
 */
#include "assistant/AgentService.h"

#include "model/DynamicInsight.h"

#include <QUuid>

#include <array>

namespace wenu {

namespace {

// The views point at string literals, which last as long as the program; the public lookups copy
// them into QStrings.
struct QuickActionRow
{
    QStringView behavior;
    AgentType agent;
    QStringView actionType;
    QStringList requiredFields;
    QStringView title;
    QStringView goal;
};

// Built once on first use, so references to its rows stay valid. The catch-all row must remain
// last, because quickAction returns the last row when nothing matches.
const std::array<QuickActionRow, 7> &quickActions()
{
    static const std::array<QuickActionRow, 7> rows{{
        {u"add_task",
         AgentType::items,
         u"create_item",
         {QStringLiteral("name")},
         u"Add Task",
         u"Create one or more tasks for the user"},
        {u"create_project",
         AgentType::projects,
         u"create_project_with_tasks",
         {QStringLiteral("name"), QStringLiteral("goal")},
         u"Create Project",
         u"Create a project with milestones and tasks"},
        {u"add_note",
         AgentType::notes,
         u"create_note",
         {QStringLiteral("body")},
         u"Add Note",
         u"Capture user's thoughts as a note"},
        {u"reflection",
         AgentType::notes,
         u"reflect",
         {},
         u"Reflection",
         u"Guide user through reflection and save as note"},
        {u"review_progress",
         AgentType::calendar,
         u"review_progress",
         {},
         u"Review Day",
         u"Review user's day and summarize progress"},
        {u"create_habit",
         AgentType::habits,
         u"create_habit",
         {QStringLiteral("name"), QStringLiteral("target_per_week")},
         u"Create Habit",
         u"Create a habit for the user to track"},
        // Any other identifier: a plain chat through the resolver.
        {u"", AgentType::resolver, u"resolve_intent", {}, u"Chat", u"Help user with their request"},
    }};
    return rows;
}

const QuickActionRow &quickAction(const QString &behavior)
{
    const auto &rows = quickActions();
    // The loop stops before the last row: with seven rows it compares indexes 0 to 5.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].behavior == behavior)
            return rows[i];
    }
    return rows.back();
}

const QString idlePrefix = QStringLiteral("desktop-");
// This prefix begins with idlePrefix, so a test for "desktop-" matches insight identifiers as
// well.
const QString insightPrefix = QStringLiteral("desktop-insight-");

FlowContext idleFlowContext(const QString &flowRunId, PromptCard card)
{
    // Replaces whatever order the card had; both callers leave it unset.
    card.order = 1;
    return FlowContext{flowRunId, QStringLiteral("idle"), std::move(card)};
}

} // namespace

QString newUpperCaseUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

AgentType AgentService::agentForBehavior(const QString &behavior)
{
    return quickAction(behavior).agent;
}

QuickActionTarget AgentService::actionForBehavior(const QString &behavior)
{
    const QuickActionRow &row = quickAction(behavior);
    return QuickActionTarget{row.actionType.toString(), row.requiredFields};
}

QString AgentService::titleForBehavior(const QString &behavior)
{
    return quickAction(behavior).title.toString();
}

QString AgentService::goalForBehavior(const QString &behavior)
{
    return quickAction(behavior).goal.toString();
}

// The card and the flow run get separate UUIDs, so repeating an action gives new identifiers for
// both. For "add_task" the card id is "desktop-add_task-" plus a UUID. An unknown behavior keeps
// its own name in the id but gets the "Chat" title and the resolver.
FlowContext AgentService::flowContextForBehavior(const QString &behavior, const QString &systemQuestion)
{
    const QuickActionTarget target = actionForBehavior(behavior);
    const PromptAction action{target.actionType, agentForBehavior(behavior), target.requiredFields,
                              behavior == QLatin1String("add_task"), false};
    const QString cardId = idlePrefix + behavior + QLatin1Char('-') + newUpperCaseUuid();
    PromptCard card{cardId, std::nullopt, titleForBehavior(behavior), systemQuestion, goalForBehavior(behavior),
                    action};
    return idleFlowContext(idlePrefix + newUpperCaseUuid(), std::move(card));
}

// "Habits" is lowered to "habits" and matches. The resolver is left out of the list because
// falling through returns it anyway.
AgentType AgentService::agentForTargetName(const QString &name)
{
    const QString lowered = name.toLower();
    for (AgentType agent : {AgentType::habits, AgentType::notes, AgentType::projects, AgentType::items,
                            AgentType::calendar, AgentType::settings}) {
        if (lowered == rawValue(agent))
            return agent;
    }
    return AgentType::resolver;
}

FlowContext AgentService::flowContextForInsight(const DynamicInsight &insight)
{
    const DynamicInsightAction &source = insight.action;
    const PromptAction action{source.type, agentForTargetName(source.targetAgent), source.requiredFields,
                              source.allowMultiple, false};
    // The card id carries no UUID: the same insight always opens the same card.
    PromptCard card{insightPrefix + insight.id, std::nullopt, insight.title,
                    insight.systemPrompt,       insight.goal, action};
    // Only the flow run is new each time.
    return idleFlowContext(insightPrefix + newUpperCaseUuid(), std::move(card));
}

} // namespace wenu
