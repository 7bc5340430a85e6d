/*
 * Turns the socket's text messages into frames and frames back into text. Parsing refuses a frame
 * whose topic, event or payload has the wrong shape, but reads an unusable ref as an empty string,
 * which toText() in turn treats as no ref.
 */
#include "backend/realtime/PhoenixFrame.h"

#include <QJsonDocument>

namespace wenu {

namespace {

QString optionalText(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

} // namespace

std::optional<PhoenixFrame> PhoenixFrame::fromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue topic = object.value(QLatin1String("topic"));
    const QJsonValue event = object.value(QLatin1String("event"));
    const QJsonValue payload = object.value(QLatin1String("payload"));
    // A missing payload passes and becomes an empty object through toObject() below; a payload of
    // null, text or an array refuses the whole frame.
    if (!topic.isString() || !event.isString() || !(payload.isObject() || payload.isUndefined()))
        return std::nullopt;
    return PhoenixFrame{topic.toString(), event.toString(), payload.toObject(),
                        optionalText(object, QLatin1String("ref")), optionalText(object, QLatin1String("join_ref"))};
}

QString PhoenixFrame::toText() const
{
    // An empty ref is written as null while an empty join ref is left out. fromText() reads both
    // forms back as empty, so the difference does not survive a round trip.
    QJsonObject object{
        {QLatin1String("topic"), topic},
        {QLatin1String("event"), event},
        {QLatin1String("payload"), payload},
        {QLatin1String("ref"), ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref)},
    };
    if (!joinRef.isEmpty())
        object.insert(QLatin1String("join_ref"), joinRef);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace wenu
