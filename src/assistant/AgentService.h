#pragma once

#include "assistant/AgentConfig.h"
#include "assistant/AgentType.h"
#include "assistant/FlowContext.h"
#include "assistant/QuickAction.h"
#include "assistant/ToolDefinition.h"

#include <QList>
#include <QString>

#include <optional>

namespace wenu {

struct DynamicInsight;

// What the desktop knows about the assistant's agents: the quick actions, the
// flow contexts that open a conversation, and each agent's instructions and
// tools. Stateless; only the new identifiers differ between calls.
class AgentService
{
public:
    AgentService() = delete;

    // Quick actions, looked up by exact behaviour identifier; an unknown one is a plain chat.
    static AgentType agentForBehavior(const QString &behavior);
    static QuickActionTarget actionForBehavior(const QString &behavior);
    static QString titleForBehavior(const QString &behavior);
    static QString goalForBehavior(const QString &behavior);
    static FlowContext flowContextForBehavior(const QString &behavior, const QString &systemQuestion);

    // The agent an insight names, in any letter case; unknown names go to the resolver.
    static AgentType agentForTargetName(const QString &name);
    static FlowContext flowContextForInsight(const DynamicInsight &insight);

    // The agent's instructions with today's date filled in and the prompt card's
    // block appended, and its tools.
    static AgentConfig agentConfig(AgentType agent, const std::optional<FlowContext> &flowContext);
    static QString promptContextText(const PromptCard &card);

    static QList<ToolDefinition> habitsTools();
    static QList<ToolDefinition> notesTools();
    static QList<ToolDefinition> projectsTools();
    static QList<ToolDefinition> itemsTools();
    static QList<ToolDefinition> calendarTools();
    static ToolDefinition selectAgentTool();

    // The instructions texts as written, placeholders included; empty for settings.
    static QString instructionsTemplate(AgentType agent);
};

// The upper-case text form of a new random UUID, as the desktop writes its own identifiers.
QString newUpperCaseUuid();

} // namespace wenu
