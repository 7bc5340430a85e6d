/*
 * Builds what an agent needs for a conversation: its instructions and its tools. The template
 * comes from instructionsTemplate, gets the local date filled in, and then takes the prompt card's
 * block at its end, if the flow context has a card.
 */
#include "assistant/AgentService.h"

#include "base/Clock.h"

#include <QLocale>

namespace wenu {

namespace {

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Settings has no tools, and its template is empty too, so its configuration holds at most the
// prompt card's block.
QList<ToolDefinition> toolsFor(AgentType agent)
{
    switch (agent) {
    case AgentType::resolver: return {AgentService::selectAgentTool()};
    case AgentType::habits: return AgentService::habitsTools();
    case AgentType::notes: return AgentService::notesTools();
    case AgentType::projects: return AgentService::projectsTools();
    case AgentType::items: return AgentService::itemsTools();
    case AgentType::calendar: return AgentService::calendarTools();
    case AgentType::settings: break;
    }
    return {};
}

} // namespace

AgentConfig AgentService::agentConfig(AgentType agent, const std::optional<FlowContext> &flowContext)
{
    QString instructions = instructionsTemplate(agent);
    // The user's own calendar day and weekday name, not UTC's.
    const QDateTime now = Clock::current().now().toLocalTime();
    const QLocale locale;
    // The placeholders are replaced before the card is appended, so card text that happens to
    // contain "[CURRENT_DATE]" reaches the model unchanged. Templates without placeholders pass
    // through as they are.
    instructions.replace(QStringLiteral("[CURRENT_DATE]"), locale.toString(now.date(), QStringLiteral("yyyy-MM-dd")));
    instructions.replace(QStringLiteral("[DAY_OF_WEEK]"), locale.toString(now.date(), QStringLiteral("dddd")));
    if (flowContext && flowContext->promptCard)
        instructions += promptContextText(*flowContext->promptCard);
    return AgentConfig{instructions, toolsFor(agent)};
}

// The resolver's instructions refer to this heading, "System Question" and "Target Agent" by name,
// so a changed label here must be changed there as well. A card without an action gives only the
// heading, three fields and the closing rule.
QString AgentService::promptContextText(const PromptCard &card)
{
    QStringList lines{
        QStringLiteral("=== CURRENT PROMPT CONTEXT ==="),
        QStringLiteral("Title: ") + card.title,
        QStringLiteral("System Question: ") + card.systemQuestion,
        QStringLiteral("Goal: ") + card.promptGoal,
    };
    if (card.action) {
        const PromptAction &action = *card.action;
        lines << QString() << QStringLiteral("Action Type: ") + action.type
              << QStringLiteral("Target Agent: ") + rawValue(action.targetAgent)
              << QStringLiteral("Required Fields: ") + action.requiredFields.join(QStringLiteral(", "))
              << QStringLiteral("Allow Multiple: ") + yesNo(action.allowMultiple)
              << QStringLiteral("Optional: ") + yesNo(action.optional);
    }
    lines << QString(27, QLatin1Char('='));
    // The block opens with an empty line after the instructions.
    return QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace wenu
