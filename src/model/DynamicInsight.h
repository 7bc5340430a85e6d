#pragma once

#include "model/DynamicInsightAction.h"
#include "model/JsonDecodingError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace wenu {

// One of the assistant's suggestions for the user; identified by `id`.
struct DynamicInsight
{
    QString id;
    QString title;
    QString icon;
    QString systemPrompt;
    QString goal;
    std::optional<QString> observation;
    std::optional<QString> actionQuestion;
    DynamicInsightAction action;

    bool operator==(const DynamicInsight &) const = default;

    // What the insight cards and the chat's topic box show: observation and
    // question joined by one blank, whichever of them is present, or the system prompt.
    QString displayText() const;

    QJsonObject toJson() const;
    static std::variant<DynamicInsight, JsonDecodingError> fromJson(const QJsonValue &json,
                                                                    const QString &path = QString());
};

} // namespace wenu
