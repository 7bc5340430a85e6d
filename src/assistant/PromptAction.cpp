/*
 * Converts a prompt action to JSON and back, with the same five keys both ways. Reading gathers
 * the plain values first and checks the reader once, then validates the agent name and the list of
 * fields, so the first failure ends it with no partial action.
 */
#include "assistant/PromptAction.h"

#include "model/JsonTextList.h"
#include "model/ModelJson.h"

namespace wenu {

QJsonObject PromptAction::toJson() const
{
    return QJsonObject{
        {QStringLiteral("type"), type},
        {QStringLiteral("target_agent"), rawValue(targetAgent)},
        {QStringLiteral("required_fields"), toJsonArray(requiredFields)},
        {QStringLiteral("allow_multiple"), allowMultiple},
        {QStringLiteral("optional"), optional},
    };
}

std::optional<PromptAction> PromptAction::fromJson(const QJsonValue &json, QString *error)
{
    JsonReader reader(json, error);
    PromptAction action;
    action.type = reader.text("type");
    const QString agentName = reader.text("target_agent");
    action.allowMultiple = reader.flag("allow_multiple");
    action.optional = reader.flag("optional");
    // The values read above count only once ok() confirms them.
    if (!reader.ok())
        return std::nullopt;

    const auto agent = agentTypeFromRawValue(agentName);
    if (!agent) {
        // The caller may pass no error string; the result is nullopt either way.
        if (error)
            *error = QStringLiteral("\"target_agent\": unknown raw value \"%1\"").arg(agentName);
        return std::nullopt;
    }
    action.targetAgent = *agent;
    const auto fields = textList(json.toObject().value(QLatin1String("required_fields")));
    if (!fields) {
        if (error)
            *error = QStringLiteral("\"required_fields\": expected an array of strings");
        return std::nullopt;
    }
    action.requiredFields = *fields;
    return action;
}

} // namespace wenu
