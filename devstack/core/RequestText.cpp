/*
 * Decodes request text strictly and names the field or parameter that fails. decode() is the base
 * check, decodeComponent() undoes form encoding first, and badQueryParameter() applies that to
 * names and values. fieldWithNul() walks parsed JSON, because an escaped NUL only becomes one
 * after parsing.
 */
#include "devstack/core/RequestText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>

namespace wenu::devstack {

std::optional<QString> RequestText::decode(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> RequestText::fieldWithNul(const QJsonValue &value, const QString &field)
{
    // Qt's JSON parser bounds the nesting, so the recursion is bounded too.
    if (value.isString())
        return value.toString().contains(QChar(0)) ? std::optional<QString>(field) : std::nullopt;
    if (value.isArray()) {
        for (const QJsonValue &member : value.toArray()) {
            if (auto found = fieldWithNul(member, field))
                return found;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key().contains(QChar(0)))
                return field.isEmpty() ? QStringLiteral("a key") : field;
            if (auto found = fieldWithNul(it.value(), it.key()))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> RequestText::decodeComponent(QByteArray component)
{
    // Blanks come first, so that an encoded plus survives: "a%2Bb+c" becomes "a+b c".
    component.replace('+', ' ');
    return decode(QByteArray::fromPercentEncoding(component));
}

std::optional<QString> RequestText::badQueryParameter(const QByteArray &encodedQuery)
{
    // Splitting comes before decoding, so an encoded "&" stays inside its value.
    for (const QByteArray &pair : encodedQuery.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const auto name = decodeComponent(equals < 0 ? pair : pair.left(equals));
        if (!name)
            return QStringLiteral("a parameter name");
        if (equals >= 0 && !decodeComponent(pair.mid(equals + 1)))
            return *name;
    }
    return std::nullopt;
}

} // namespace wenu::devstack
