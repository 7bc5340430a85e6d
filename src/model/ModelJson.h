#pragma once

#include "model/EnumTraits.h"
#include "model/FieldEdit.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace wenu {

// Strict reading of a value's JSON form: `fromJson<T>` gives nothing (and, when asked, the
// reason) for a non-object, a missing required key, a wrong JSON type or an unknown raw value.
// Optional keys that are missing or null read as absent; unknown keys are ignored.
// Value types declare an explicit specialisation next to their `toJson` overload; the primary
// template serves the enumerations with a text raw value, coded as their raw value string.
template <typename T>
std::optional<T> fromJson(const QJsonValue &json, QString *error = nullptr)
{
    static_assert(RawValueEnum<T>, "value types declare their own fromJson specialisation");
    if (json.isString()) {
        if (auto value = fromRawValue<T>(json.toString()))
            return value;
        if (error)
            *error = QStringLiteral("unknown raw value \"%1\"").arg(json.toString());
        return std::nullopt;
    }
    if (error)
        *error = QStringLiteral("expected a string");
    return std::nullopt;
}

template <RawValueEnum E>
QJsonValue toJson(E value)
{
    return QJsonValue(rawValue(value));
}

// Reads the fields of one JSON object in order. The first failure is kept; after it every
// read returns a default and `finish` gives nothing.
class JsonReader
{
public:
    JsonReader(const QJsonValue &json, QString *error);

    QString text(const char *key);
    std::optional<QString> optionalText(const char *key);
    qint64 integer(const char *key);
    std::optional<qint64> optionalInteger(const char *key);
    double number(const char *key);
    bool flag(const char *key);
    std::optional<bool> optionalFlag(const char *key);
    QDateTime dateTime(const char *key);
    std::optional<QDateTime> optionalDateTime(const char *key);
    QList<qint64> integerList(const char *key);
    QStringList textList(const char *key);

    // A nested value of a type with its own fromJson, or a list of them; a
    // failure inside names the key and the inner reason.
    template <typename T>
    T value(const char *key)
    {
        return nested<T>(key, required(key, QJsonValue::Object)).value_or(T{});
    }
    template <typename T>
    std::optional<T> optionalValue(const char *key)
    {
        return nested<T>(key, optional(key, QJsonValue::Object));
    }
    template <typename T>
    QList<T> list(const char *key)
    {
        return nestedList<T>(key, required(key, QJsonValue::Array)).value_or(QList<T>{});
    }
    template <typename T>
    std::optional<QList<T>> optionalList(const char *key)
    {
        return nestedList<T>(key, optional(key, QJsonValue::Array));
    }

    // A clearable field of an input: missing keeps, null clears, a value sets.
    template <typename T>
    FieldEdit<T> edit(const char *key, std::optional<T> (JsonReader::*read)(const char *))
    {
        if (m_ok && m_object.value(QLatin1String(key)).isNull())
            return FieldEdit<T>::clear();
        return FieldEdit<T>((this->*read)(key));
    }

    template <RawValueEnum E>
    E enumeration(const char *key)
    {
        const QJsonValue value = required(key, QJsonValue::String);
        if (auto result = fromRawValue<E>(value.toString()))
            return *result;
        if (m_ok)
            fail(key, QStringLiteral("unknown raw value \"%1\"").arg(value.toString()));
        return E{};
    }

    bool ok() const { return m_ok; }

    template <typename T>
    std::optional<T> finish(T &&value) const
    {
        if (!m_ok)
            return std::nullopt;
        return std::optional<T>(std::forward<T>(value));
    }

private:
    QJsonValue required(const char *key, QJsonValue::Type type);
    // Undefined for a missing or null key, so callers read it as absent.
    QJsonValue optional(const char *key, QJsonValue::Type type);
    void fail(const char *key, const QString &reason);

    template <typename T>
    std::optional<T> nested(const char *key, const QJsonValue &json)
    {
        if (!json.isObject())
            return std::nullopt;
        QString inner;
        auto result = fromJson<T>(json, &inner);
        if (!result)
            fail(key, inner);
        return result;
    }
    template <typename T>
    std::optional<QList<T>> nestedList(const char *key, const QJsonValue &json)
    {
        if (!json.isArray())
            return std::nullopt;
        const QJsonArray array = json.toArray();
        QList<T> result;
        result.reserve(array.size());
        for (const QJsonValue &element : array) {
            QString inner;
            auto decoded = fromJson<T>(element, &inner);
            if (!decoded) {
                fail(key, QStringLiteral("[%1] %2").arg(result.size()).arg(inner));
                return std::nullopt;
            }
            result.append(std::move(*decoded));
        }
        return result;
    }

    QJsonObject m_object;
    QString *m_error;
    bool m_ok = true;
};

// Writing: required fields always, optional fields only when present; null
// only for a field an input clears.
void putJson(QJsonObject &object, const char *key, const QString &value);
void putJson(QJsonObject &object, const char *key, qint64 value);
void putJson(QJsonObject &object, const char *key, double value);
void putJson(QJsonObject &object, const char *key, bool value);
void putJson(QJsonObject &object, const char *key, const QDateTime &value);
void putJson(QJsonObject &object, const char *key, const QList<qint64> &value);

template <RawValueEnum E>
void putJson(QJsonObject &object, const char *key, E value)
{
    object.insert(QLatin1String(key), toJson(value));
}

template <typename T>
void putJson(QJsonObject &object, const char *key, const std::optional<T> &value)
{
    if (value)
        putJson(object, key, *value);
}

template <typename T>
void putJson(QJsonObject &object, const char *key, const FieldEdit<T> &edit)
{
    if (edit.isClear())
        object.insert(QLatin1String(key), QJsonValue::Null);
    else
        putJson(object, key, edit.toOptional());
}

} // namespace wenu
