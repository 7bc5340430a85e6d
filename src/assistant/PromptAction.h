#pragma once

#include "assistant/AgentType.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace wenu {

// The action a conversation is to end in.
struct PromptAction
{
    QString type;
    AgentType targetAgent = AgentType::resolver;
    QStringList requiredFields;
    bool allowMultiple = false;
    bool optional = false;

    bool operator==(const PromptAction &) const = default;

    QJsonObject toJson() const;
    // All five keys are required; "target_agent" must be one of the raw values.
    static std::optional<PromptAction> fromJson(const QJsonValue &json, QString *error = nullptr);
};

} // namespace wenu
