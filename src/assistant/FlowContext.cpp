/*
 * Writes a flow context as JSON and reads it back. Both directions must use the same keys, which
 * mix two styles: "flow_run_id" and "time_slot", but "promptCard".
 */
#include "assistant/FlowContext.h"

#include "model/ModelJson.h"

namespace wenu {

QJsonObject FlowContext::toJson() const
{
    QJsonObject object{
        {QStringLiteral("flow_run_id"), flowRunId},
        {QStringLiteral("time_slot"), timeSlot},
    };
    if (promptCard)
        object.insert(QStringLiteral("promptCard"), promptCard->toJson());
    return object;
}

std::optional<FlowContext> FlowContext::fromJson(const QJsonValue &json, QString *error)
{
    JsonReader reader(json, error);
    FlowContext context;
    context.flowRunId = reader.text("flow_run_id");
    context.timeSlot = reader.text("time_slot");
    if (!reader.ok())
        return std::nullopt;

    // An absent card and a null one both mean no card. A card that is present but unreadable fails
    // the whole context, so a damaged card is not mistaken for none.
    const QJsonValue card = json.toObject().value(QLatin1String("promptCard"));
    if (!card.isUndefined() && !card.isNull()) {
        context.promptCard = PromptCard::fromJson(card, error);
        if (!context.promptCard)
            return std::nullopt;
    }
    return context;
}

} // namespace wenu
