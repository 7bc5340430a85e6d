/*
 * Converts between QJsonValue and a variant tree that keeps integers and doubles apart. toJson
 * visits the held alternative and fromJson switches on the JSON type; both call themselves for the
 * members of arrays and objects. Numbers take a detour through numberValue, which decides between
 * the two number alternatives.
 */
#include "model/AnyCodable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <cmath>

namespace wenu {

namespace {

// JSON numbers that are whole and fit in 64 bits become integers.
AnyCodable numberValue(const QJsonValue &json)
{
    // An integer stored as such is taken directly, since a double is exact only up to 2^53:
    // 9007199254740993 would come out as 9007199254740992.
    const QVariant stored = json.toVariant();
    if (stored.typeId() == QMetaType::LongLong)
        return AnyCodable{stored.toLongLong()};
    const double number = json.toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The lower bound is included and the upper is not, because -2^63 fits in qint64 and 2^63 does
    // not. So 5.0 becomes the integer 5, while 5.5 and 1e300 stay doubles.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -limit && number < limit)
        return AnyCodable{qint64(number)};
    return AnyCodable{number};
}

} // namespace

QJsonValue AnyCodable::toJson() const
{
    struct Writer
    {
        QJsonValue operator()(Null) const { return QJsonValue(QJsonValue::Null); }
        QJsonValue operator()(bool flag) const { return flag; }
        QJsonValue operator()(qint64 integer) const { return integer; }
        // A whole double changes kind on a round trip: 5.0 is read back as the integer 5, which
        // compares unequal.
        QJsonValue operator()(double number) const { return number; }
        QJsonValue operator()(const QString &text) const { return text; }
        QJsonValue operator()(const Array &array) const
        {
            QJsonArray json;
            for (const AnyCodable &member : array)
                json.append(member.toJson());
            return json;
        }
        QJsonValue operator()(const Object &object) const
        {
            QJsonObject json;
            for (const auto &[key, member] : object)
                json.insert(key, member.toJson());
            return json;
        }
    };
    return std::visit(Writer{}, value);
}

std::optional<AnyCodable> AnyCodable::fromJson(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null: return AnyCodable{Null{}};
    case QJsonValue::Bool: return AnyCodable{json.toBool()};
    case QJsonValue::Double: return numberValue(json);
    case QJsonValue::String: return AnyCodable{json.toString()};
    case QJsonValue::Array: {
        Array array;
        // Members of a QJsonArray are never Undefined, so the inner call has a value to
        // dereference; the same goes for object members.
        for (const QJsonValue &member : json.toArray())
            array.push_back(*fromJson(member));
        return AnyCodable{std::move(array)};
    }
    case QJsonValue::Object: {
        const QJsonObject source = json.toObject();
        Object object;
        for (auto it = source.begin(); it != source.end(); ++it)
            object.emplace(it.key(), *fromJson(it.value()));
        return AnyCodable{std::move(object)};
    }
    case QJsonValue::Undefined: break;
    }
    return std::nullopt;
}

} // namespace wenu
