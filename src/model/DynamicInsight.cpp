/*
 * Holds the text choice and the JSON conversion of an insight. Decoding goes in two stages: one
 * reader collects the insight's own fields, then the nested action is decoded by its own type, and
 * a failure in either stage is returned in place of the insight.
 */
#include "model/DynamicInsight.h"

#include "model/JsonFieldReader.h"
#include "model/ModelJson.h"

namespace wenu {

QString DynamicInsight::displayText() const
{
    // Presence counts, not content: an empty observation with the question "Ready?" gives "
    // Ready?", and an empty observation alone hides the system prompt.
    if (observation && actionQuestion)
        return *observation + QLatin1Char(' ') + *actionQuestion;
    if (observation)
        return *observation;
    if (actionQuestion)
        return *actionQuestion;
    return systemPrompt;
}

QJsonObject DynamicInsight::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},     {QStringLiteral("title"), title},
        {QStringLiteral("icon"), icon}, {QStringLiteral("systemPrompt"), systemPrompt},
        {QStringLiteral("goal"), goal}, {QStringLiteral("action"), action.toJson()},
    };
    putJson(object, "observation", observation);
    putJson(object, "actionQuestion", actionQuestion);
    return object;
}

std::variant<DynamicInsight, JsonDecodingError> DynamicInsight::fromJson(const QJsonValue &json, const QString &path)
{
    JsonFieldReader reader(json, path);
    DynamicInsight insight;
    insight.id = reader.text("id");
    insight.title = reader.text("title");
    insight.icon = reader.text("icon");
    insight.systemPrompt = reader.text("systemPrompt");
    insight.goal = reader.text("goal");
    insight.observation = reader.optionalText("observation");
    insight.actionQuestion = reader.optionalText("actionQuestion");
    const QJsonValue action = reader.required("action", QJsonValue::Object);
    // One check covers all the fields above, and it must come before the action is decoded, which
    // needs the object just read.
    if (reader.failure())
        return *reader.failure();
    // Passes on the action's path, so that its errors can be placed within the whole document.
    auto decoded = DynamicInsightAction::fromJson(action, reader.pathOf("action"));
    if (auto *failure = std::get_if<JsonDecodingError>(&decoded))
        return *failure;
    insight.action = std::get<DynamicInsightAction>(std::move(decoded));
    return insight;
}

} // namespace wenu
