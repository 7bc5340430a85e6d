#pragma once

#include "model/JsonDecodingError.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace wenu {

// Reads the fields of one reply object strictly, keeping the first failure as
// a JsonDecodingError: a missing required key, a value of the wrong type, or a
// non-object. Optional keys that are missing or null read as absent.
class JsonFieldReader
{
public:
    JsonFieldReader(const QJsonValue &json, const QString &path);

    QString text(const char *key);
    std::optional<QString> optionalText(const char *key);
    std::optional<bool> optionalFlag(const char *key);
    std::optional<QStringList> optionalTextList(const char *key);
    // The value when it has the given type; for nested readers.
    QJsonValue required(const char *key, QJsonValue::Type type);
    // Undefined when missing or null.
    QJsonValue optional(const char *key, QJsonValue::Type type);

    QString pathOf(const char *key) const;
    void fail(JsonDecodingError error);
    const std::optional<JsonDecodingError> &failure() const { return m_failure; }

private:
    QJsonObject m_object;
    QString m_path;
    std::optional<JsonDecodingError> m_failure;
};

} // namespace wenu
