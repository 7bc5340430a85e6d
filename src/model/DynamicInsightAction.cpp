/*
 * Converts an action to and from JSON. Decoding starts from a default-constructed action and
 * overwrites only the members whose keys gave a value, so the defaults live in the struct alone.
 * One reader serves every key, and its failure is asked for once, after the last read and before
 * the action is returned.
 */
#include "model/DynamicInsightAction.h"

#include "model/JsonFieldReader.h"
#include "model/JsonTextList.h"

namespace wenu {

QJsonObject DynamicInsightAction::toJson() const
{
    QJsonObject object{
        {QStringLiteral("type"), type},
        {QStringLiteral("requiredFields"), toJsonArray(requiredFields)},
        {QStringLiteral("allowMultiple"), allowMultiple},
        {QStringLiteral("targetAgent"), targetAgent},
    };
    if (context)
        object.insert(QStringLiteral("context"), AnyCodable{*context}.toJson());
    return object;
}

std::variant<DynamicInsightAction, JsonDecodingError> DynamicInsightAction::fromJson(const QJsonValue &json,
                                                                                     const QString &path)
{
    JsonFieldReader reader(json, path);
    DynamicInsightAction action;
    if (auto type = reader.optionalText("type"))
        action.type = *type;
    if (auto fields = reader.optionalTextList("requiredFields"))
        action.requiredFields = *fields;
    if (auto allowMultiple = reader.optionalFlag("allowMultiple"))
        action.allowMultiple = *allowMultiple;
    if (auto agent = reader.optionalText("targetAgent"))
        action.targetAgent = *agent;
    const QJsonValue context = reader.optional("context", QJsonValue::Object);
    if (reader.failure())
        return *reader.failure();
    // std::get throws when the variant holds another alternative, so only a JSON object may reach
    // it; otherwise the context stays absent.
    if (context.isObject())
        action.context = std::get<AnyCodable::Object>(AnyCodable::fromJson(context)->value);
    return action;
}

} // namespace wenu
