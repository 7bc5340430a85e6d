#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu {

namespace {

// QJsonDocument reads only arrays and objects, so a scalar is read as the one
// element of an array around it.
std::optional<QJsonValue> parseJsonValue(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson((u'[' + text + u']').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

} // namespace

std::optional<QStringList> UserDefaults::stringList(const QString &key)
{
    const std::optional<QString> text = readText(key);
    if (!text)
        return std::nullopt;
    const std::optional<QJsonValue> value = parseJsonValue(*text);
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &element : value->toArray()) {
        if (!element.isString())
            return std::nullopt;
        list << element.toString();
    }
    return list;
}

void UserDefaults::setStringList(const QString &key, const QStringList &values)
{
    writeText(key, QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact)));
}

std::optional<bool> UserDefaults::boolValue(const QString &key)
{
    const std::optional<QString> text = readText(key);
    if (!text)
        return std::nullopt;
    const std::optional<QJsonValue> value = parseJsonValue(*text);
    if (value && value->isBool())
        return value->toBool();
    if (value && value->isDouble())
        return value->toDouble() != 0;
    const QString word = text->trimmed().toLower();
    return word == u"true" || word == u"yes" || word == u"1";
}

void UserDefaults::setBool(const QString &key, bool value)
{
    writeText(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace wenu
