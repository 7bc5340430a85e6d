#pragma once

#include <QJsonObject>
#include <QString>

namespace wenu {

// One tool of an agent: a function the agent may call, with the JSON Schema of
// its parameters ("type" "object", "properties", "required").
struct ToolDefinition
{
    QString name;
    QString description;
    QJsonObject parameters;

    bool operator==(const ToolDefinition &) const = default;
};

} // namespace wenu
