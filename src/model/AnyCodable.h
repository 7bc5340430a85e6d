#pragma once

#include <QJsonValue>
#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace wenu {

// One JSON value of any kind, as an insight action's context holds it. An
// integer and a double of the same magnitude are different values.
struct AnyCodable
{
    // JSON null, distinct from a missing key.
    struct Null
    {
        bool operator==(const Null &) const = default;
    };
    using Array = std::vector<AnyCodable>;
    using Object = std::map<QString, AnyCodable>;

    std::variant<Null, bool, qint64, double, QString, Array, Object> value;

    bool operator==(const AnyCodable &) const = default;

    QJsonValue toJson() const;
    // Tries null, boolean, integer, double, text, array, object in that order;
    // an undefined value is no JSON value and gives nothing.
    static std::optional<AnyCodable> fromJson(const QJsonValue &json);
};

} // namespace wenu
