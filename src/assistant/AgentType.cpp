/*
 * Translates agents to and from their JSON names by searching one shared table, which also
 * supplies the list of all agents.
 */
#include "assistant/AgentType.h"

#include <array>
#include <utility>

namespace wenu {

namespace {

// A new enum case needs a row here, in declaration order, and a larger count; without it
// rawValue() gives an empty string and allAgentTypes() omits the agent.
constexpr std::array<std::pair<AgentType, QStringView>, 7> agentNames{{
    {AgentType::resolver, u"resolver"},
    {AgentType::habits, u"habits"},
    {AgentType::notes, u"notes"},
    {AgentType::projects, u"projects"},
    {AgentType::items, u"items"},
    {AgentType::calendar, u"calendar"},
    {AgentType::settings, u"settings"},
}};

} // namespace

QString rawValue(AgentType agent)
{
    for (const auto &[value, raw] : agentNames) {
        if (value == agent)
            return raw.toString();
    }
    return {};
}

std::optional<AgentType> agentTypeFromRawValue(QStringView raw)
{
    for (const auto &[value, name] : agentNames) {
        if (name == raw)
            return value;
    }
    return std::nullopt;
}

QList<AgentType> allAgentTypes()
{
    QList<AgentType> result;
    for (const auto &entry : agentNames)
        result.append(entry.first);
    return result;
}

} // namespace wenu
