/*
 * Reads typed fields from one JSON object and remembers the first thing that went wrong. The
 * constructor or a failed read stores the error, and from then on lookups are skipped and reads
 * hand back empty values. An empty result therefore proves nothing by itself: callers read their
 * fields, then check failure() before using them.
 */
#include "model/JsonFieldReader.h"

#include "model/JsonTextList.h"

namespace wenu {

JsonFieldReader::JsonFieldReader(const QJsonValue &json, const QString &path)
    : m_path(path)
{
    if (json.isObject())
        m_object = json.toObject();
    else
        fail({JsonDecodingError::Kind::typeMismatch, path + QStringLiteral(": expected an object")});
}

// With path "reply" and key "title" this gives "reply.title"; with an empty path, just "title".
QString JsonFieldReader::pathOf(const char *key) const
{
    const QString name = QLatin1String(key);
    return m_path.isEmpty() ? name : m_path + QLatin1Char('.') + name;
}

void JsonFieldReader::fail(JsonDecodingError error)
{
    if (!m_failure)
        m_failure = std::move(error);
}

QJsonValue JsonFieldReader::required(const char *key, QJsonValue::Type type)
{
    if (m_failure)
        return {};
    const QJsonValue value = m_object.value(QLatin1String(key));
    // A null counts as missing here, so it is reported as keyNotFound and not as typeMismatch.
    if (value.isUndefined() || value.isNull()) {
        fail({JsonDecodingError::Kind::keyNotFound, pathOf(key) + QStringLiteral(": missing")});
        return {};
    }
    if (value.type() != type) {
        fail({JsonDecodingError::Kind::typeMismatch, pathOf(key) + QStringLiteral(": wrong type")});
        return {};
    }
    return value;
}

QJsonValue JsonFieldReader::optional(const char *key, QJsonValue::Type type)
{
    // A default QJsonValue would be null and slip past the isUndefined checks of the callers.
    const QJsonValue absent(QJsonValue::Undefined);
    if (m_failure)
        return absent;
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return absent;
    if (value.type() != type) {
        fail({JsonDecodingError::Kind::typeMismatch, pathOf(key) + QStringLiteral(": wrong type")});
        return absent;
    }
    return value;
}

QString JsonFieldReader::text(const char *key)
{
    return required(key, QJsonValue::String).toString();
}

std::optional<QString> JsonFieldReader::optionalText(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::String);
    if (value.isUndefined())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> JsonFieldReader::optionalFlag(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::Bool);
    if (value.isUndefined())
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> JsonFieldReader::optionalTextList(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::Array);
    if (value.isUndefined())
        return std::nullopt;
    auto texts = textList(value);
    // An absent key has already returned without an error, so this is an array with a member that
    // is not a text. An empty array passes as an empty list.
    if (!texts)
        fail({JsonDecodingError::Kind::typeMismatch, pathOf(key) + QStringLiteral(": expected texts")});
    return texts;
}

} // namespace wenu
