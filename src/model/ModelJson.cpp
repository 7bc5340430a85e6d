/*
 * Decodes the fields of a JSON object into C++ values and writes such values back. A fromJson
 * function builds a JsonReader and calls one read per field; the read checks the JSON type through
 * required or optional, then applies its own test, such as whole numbers or date-times. The first
 * failure clears m_ok and fills the caller's error text, later lookups are skipped, and finish
 * then gives nothing. The putJson overloads are the writing side.
 */
#include "model/ModelJson.h"

#include "model/IsoDateTime.h"
#include "model/JsonTextList.h"

namespace wenu {

namespace {

// Undefined leaves the switch and reads as "nothing", as in "expected an object, found nothing".
QString typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// A JSON number that is a whole number within the 64-bit range; 1.5 or 1e300 is not.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    const double asDouble = value.toDouble();
    // toInteger falls back to 0 for a number that is not whole or does not fit, so 0 is ambiguous.
    // The double settles it: 1.5 gives 0 and 1.5 and is refused, while a real 0 gives 0 and 0.0
    // and is kept.
    const qint64 asInteger = value.toInteger(0);
    if (asInteger == 0 && asDouble != 0.0)
        return std::nullopt;
    return asInteger;
}

} // namespace

// Keeps the error pointer, so the string must outlive the reader; null means no reason is wanted.
JsonReader::JsonReader(const QJsonValue &json, QString *error)
    : m_error(error)
{
    if (json.isObject())
        m_object = json.toObject();
    else
        fail(nullptr, QStringLiteral("expected an object, found %1").arg(typeName(json.type())));
}

void JsonReader::fail(const char *key, const QString &reason)
{
    if (!m_ok)
        return;
    m_ok = false;
    // Without a key the reason stands alone, as for a non-object; with one it reads like "title":
    // missing.
    if (m_error)
        *m_error = key ? QStringLiteral("\"%1\": %2").arg(QLatin1String(key), reason) : reason;
}

QJsonValue JsonReader::required(const char *key, QJsonValue::Type type)
{
    if (!m_ok)
        return {};
    const QJsonValue value = m_object.value(QLatin1String(key));
    // Null is not treated as missing: under a string key it reports "expected string, found null".
    if (value.type() == type)
        return value;
    if (value.isUndefined())
        fail(key, QStringLiteral("missing"));
    else
        fail(key, QStringLiteral("expected %1, found %2").arg(typeName(type), typeName(value.type())));
    return {};
}

// Absence and failure both come back as a null value, so callers test for the wanted type; m_ok
// tells the two apart.
QJsonValue JsonReader::optional(const char *key, QJsonValue::Type type)
{
    if (!m_ok)
        return {};
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.type() == type)
        return value;
    fail(key, QStringLiteral("expected %1, found %2").arg(typeName(type), typeName(value.type())));
    return {};
}

QString JsonReader::text(const char *key)
{
    return required(key, QJsonValue::String).toString();
}

std::optional<QString> JsonReader::optionalText(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::String);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

qint64 JsonReader::integer(const char *key)
{
    const QJsonValue value = required(key, QJsonValue::Double);
    if (!value.isDouble())
        return 0;
    if (auto whole = wholeNumber(value))
        return *whole;
    fail(key, QStringLiteral("expected a whole number"));
    return 0;
}

std::optional<qint64> JsonReader::optionalInteger(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::Double);
    if (!value.isDouble())
        return std::nullopt;
    if (auto whole = wholeNumber(value))
        return whole;
    fail(key, QStringLiteral("expected a whole number"));
    return std::nullopt;
}

// Fractions are accepted here, unlike in integer.
double JsonReader::number(const char *key)
{
    return required(key, QJsonValue::Double).toDouble();
}

bool JsonReader::flag(const char *key)
{
    return required(key, QJsonValue::Bool).toBool();
}

std::optional<bool> JsonReader::optionalFlag(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::Bool);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

QDateTime JsonReader::dateTime(const char *key)
{
    const QJsonValue value = required(key, QJsonValue::String);
    if (!value.isString())
        return {};
    if (auto parsed = parseIsoDateTime(value.toString()))
        return *parsed;
    fail(key, QStringLiteral("not an ISO-8601 date-time"));
    return {};
}

std::optional<QDateTime> JsonReader::optionalDateTime(const char *key)
{
    const QJsonValue value = optional(key, QJsonValue::String);
    if (!value.isString())
        return std::nullopt;
    if (auto parsed = parseIsoDateTime(value.toString()))
        return parsed;
    fail(key, QStringLiteral("not an ISO-8601 date-time"));
    return std::nullopt;
}

QList<qint64> JsonReader::integerList(const char *key)
{
    const QJsonArray array = required(key, QJsonValue::Array).toArray();
    QList<qint64> result;
    result.reserve(array.size());
    for (const QJsonValue &element : array) {
        std::optional<qint64> whole;
        if (element.isDouble())
            whole = wholeNumber(element);
        // One bad element fails the whole list, so [1, 2.5] gives an empty result and an error,
        // not a list with just 1.
        if (!whole) {
            fail(key, QStringLiteral("expected an array of whole numbers"));
            return {};
        }
        result.append(*whole);
    }
    return result;
}

QStringList JsonReader::textList(const char *key)
{
    const QJsonValue value = required(key, QJsonValue::Array);
    if (!value.isArray())
        return {};
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    if (auto texts = wenu::textList(value))
        return *texts;
    fail(key, QStringLiteral("expected an array of strings"));
    return {};
}

void putJson(QJsonObject &object, const char *key, const QString &value)
{
    object.insert(QLatin1String(key), value);
}

// A plain int is ambiguous between the qint64, double and bool overloads, so pass a qint64.
void putJson(QJsonObject &object, const char *key, qint64 value)
{
    object.insert(QLatin1String(key), value);
}

void putJson(QJsonObject &object, const char *key, double value)
{
    object.insert(QLatin1String(key), value);
}

// A string literal passed as the value picks this overload, since pointer to bool is a built-in
// conversion and beats the one to QString; wrap text in a QString first.
void putJson(QJsonObject &object, const char *key, bool value)
{
    object.insert(QLatin1String(key), value);
}

void putJson(QJsonObject &object, const char *key, const QDateTime &value)
{
    object.insert(QLatin1String(key), isoDateTimeText(value));
}

// An empty list is written as an empty array, which integerList accepts.
void putJson(QJsonObject &object, const char *key, const QList<qint64> &value)
{
    QJsonArray array;
    for (qint64 element : value)
        array.append(element);
    object.insert(QLatin1String(key), array);
}

} // namespace wenu
