/*
 * Converts a prompt card to JSON and back, leaving the nested action to PromptAction. The order
 * and the action are optional in both directions, while the four texts are read without that
 * allowance.
 */
#include "assistant/PromptCard.h"

#include "model/ModelJson.h"

namespace wenu {

QJsonObject PromptCard::toJson() const
{
    QJsonObject object{
        {QStringLiteral("flow_prompt_id"), flowPromptId},
        {QStringLiteral("title"), title},
        {QStringLiteral("system_question"), systemQuestion},
        {QStringLiteral("prompt_goal"), promptGoal},
    };
    putJson(object, "order", order);
    if (action)
        object.insert(QStringLiteral("action"), action->toJson());
    return object;
}

std::optional<PromptCard> PromptCard::fromJson(const QJsonValue &json, QString *error)
{
    JsonReader reader(json, error);
    PromptCard card;
    card.flowPromptId = reader.text("flow_prompt_id");
    card.order = reader.optionalInteger("order");
    card.title = reader.text("title");
    card.systemQuestion = reader.text("system_question");
    card.promptGoal = reader.text("prompt_goal");
    if (!reader.ok())
        return std::nullopt;

    const QJsonValue action = json.toObject().value(QLatin1String("action"));
    // A missing or null action gives a card without one; an action that is present but malformed
    // fails the whole card, with PromptAction filling in error.
    if (!action.isUndefined() && !action.isNull()) {
        card.action = PromptAction::fromJson(action, error);
        if (!card.action)
            return std::nullopt;
    }
    return card;
}

} // namespace wenu
