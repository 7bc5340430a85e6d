#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wenu::devstack {

// Checks on text that comes with a request. The database cuts a value short at
// a NUL, so such values are refused before they get anywhere near it.
class RequestText
{
public:
    // The text, or nothing for bytes that are no valid UTF-8 or hold a NUL.
    static std::optional<QString> decode(const QByteArray &bytes);
    // The name of the first field, at any depth, whose key or text holds a NUL
    // (an array member counts as its array's field); nothing when there is none.
    static std::optional<QString> fieldWithNul(const QJsonValue &value, const QString &field = {});
    // The name of the first parameter of a query string (as sent, form-encoded)
    // whose name or value does not decode to clean text; nothing when all do.
    static std::optional<QString> badQueryParameter(const QByteArray &encodedQuery);
    // A form-encoded component decoded: "+" is a blank, %XX its byte.
    static std::optional<QString> decodeComponent(QByteArray component);
};

} // namespace wenu::devstack
