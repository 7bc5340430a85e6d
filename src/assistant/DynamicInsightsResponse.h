#pragma once

#include "model/DynamicInsight.h"
#include "model/JsonDecodingError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace wenu {

// The dynamic-insights endpoint's reply. Missing or null keys take the defaults.
struct DynamicInsightsResponse
{
    QList<DynamicInsight> recommendations;
    bool showDefaultBehaviors = true;
    bool cached = false;
    std::optional<QString> cachedAt;

    QJsonObject toJson() const;
    // One undecodable insight fails the whole reply.
    static std::variant<DynamicInsightsResponse, JsonDecodingError> decode(const QByteArray &body);
};

} // namespace wenu
