#pragma once

#include "assistant/ToolDefinition.h"

#include <QList>
#include <QString>

namespace wenu {

// An agent's instructions (its system prompt) and its tools.
struct AgentConfig
{
    QString instructions;
    QList<ToolDefinition> tools;

    bool operator==(const AgentConfig &) const = default;
};

} // namespace wenu
