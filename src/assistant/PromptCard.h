#pragma once

#include "assistant/PromptAction.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wenu {

// The card that opened a conversation: its question to the user and its goal.
struct PromptCard
{
    QString flowPromptId;
    std::optional<qint64> order;
    QString title;
    QString systemQuestion;
    QString promptGoal;
    std::optional<PromptAction> action;

    bool operator==(const PromptCard &) const = default;

    // Absent optionals are left out, never written as null.
    QJsonObject toJson() const;
    static std::optional<PromptCard> fromJson(const QJsonValue &json, QString *error = nullptr);
};

} // namespace wenu
