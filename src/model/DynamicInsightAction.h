#pragma once

#include "model/AnyCodable.h"
#include "model/JsonDecodingError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace wenu {

// What a conversation started from an insight should do. Missing or null keys
// take the defaults below; a present value of the wrong type fails decoding.
struct DynamicInsightAction
{
    QString type = QStringLiteral("resolve_intent");
    QStringList requiredFields;
    bool allowMultiple = false;
    QString targetAgent = QStringLiteral("resolver");
    std::optional<AnyCodable::Object> context;

    bool operator==(const DynamicInsightAction &) const = default;

    QJsonObject toJson() const;
    // `path` names the value in a failure's detail.
    static std::variant<DynamicInsightAction, JsonDecodingError>
    fromJson(const QJsonValue &json, const QString &path = QStringLiteral("action"));
};

} // namespace wenu
