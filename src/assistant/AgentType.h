#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace wenu {

// The assistant server's agents; the raw value is how they are written in JSON.
enum class AgentType {
    resolver,
    habits,
    notes,
    projects,
    items,
    calendar,
    settings,
};

QString rawValue(AgentType agent);
// Exact and case-sensitive: "Items" is no agent.
std::optional<AgentType> agentTypeFromRawValue(QStringView raw);
// Every case, in declaration order.
QList<AgentType> allAgentTypes();

inline size_t qHash(AgentType agent, size_t seed = 0)
{
    return ::qHash(int(agent), seed);
}

} // namespace wenu
