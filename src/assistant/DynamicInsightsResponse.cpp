/*
 * Converts the insights reply to and from JSON. Decoding first parses the bytes, then reads the
 * top-level fields, then turns each list entry into an insight, and it stops at the first stage
 * that fails. The caller gets either a complete reply or one error, never a partly filled list.
 */
#include "assistant/DynamicInsightsResponse.h"

#include "model/JsonFieldReader.h"
#include "model/ModelJson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu {

QJsonObject DynamicInsightsResponse::toJson() const
{
    QJsonArray insights;
    for (const DynamicInsight &insight : recommendations)
        insights.append(insight.toJson());
    QJsonObject object{
        {QStringLiteral("recommendations"), insights},
        {QStringLiteral("showDefaultBehaviors"), showDefaultBehaviors},
        {QStringLiteral("cached"), cached},
    };
    putJson(object, "cachedAt", cachedAt);
    return object;
}

std::variant<DynamicInsightsResponse, JsonDecodingError> DynamicInsightsResponse::decode(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return JsonDecodingError{JsonDecodingError::Kind::dataCorrupted,
                                 QStringLiteral("not JSON: ") + parseError.errorString()};

    // An array at the top level is handed on as an array, so the reader judges the value the body
    // really held rather than an empty object.
    JsonFieldReader reader(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()),
                           QString());
    DynamicInsightsResponse response;
    const QJsonValue insights = reader.optional("recommendations", QJsonValue::Array);
    // The member's default stays unless the key gave a value, so an absent "showDefaultBehaviors"
    // leaves true.
    if (auto flag = reader.optionalFlag("showDefaultBehaviors"))
        response.showDefaultBehaviors = *flag;
    if (auto flag = reader.optionalFlag("cached"))
        response.cached = *flag;
    response.cachedAt = reader.optionalText("cachedAt");
    if (reader.failure())
        return *reader.failure();

    // An absent list is no array, and toArray() then gives an empty one: the loop is skipped and
    // the reply has no recommendations.
    const QJsonArray list = insights.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The path carries the index, so an error in the third entry is reported under
        // "recommendations[2]".
        auto insight = DynamicInsight::fromJson(list.at(i), QStringLiteral("recommendations[%1]").arg(i));
        if (auto *failure = std::get_if<JsonDecodingError>(&insight))
            return *failure;
        response.recommendations.append(std::get<DynamicInsight>(std::move(insight)));
    }
    return response;
}

} // namespace wenu
