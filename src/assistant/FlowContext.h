#pragma once

#include "assistant/PromptCard.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wenu {

// The context one conversation carries with every message: the flow run and,
// when a card opened it, that card.
struct FlowContext
{
    QString flowRunId;
    QString timeSlot;
    std::optional<PromptCard> promptCard;

    bool operator==(const FlowContext &) const = default;

    QJsonObject toJson() const;
    static std::optional<FlowContext> fromJson(const QJsonValue &json, QString *error = nullptr);
};

} // namespace wenu
