/*
 * Reads channel frames from text and writes them back, holding both wire forms in one struct.
 * fromText() tells the forms apart by the outermost JSON type, and encoded() picks the writer from
 * the protocol. Answers are built by calling reply() on the received message, so its topic and
 * refs carry over; errorReply() goes through reply() too.
 */
#include "devstack/realtime/PhoenixMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu::devstack {

namespace {

// Clients send refs as strings; a number is kept as it came so the reply echoes it.
QJsonValue refOrNull(const QJsonValue &value)
{
    // A missing key reads as undefined, which isNull() does not count as null; without this step
    // toJson() would take an absent join ref for a present one.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace

std::optional<PhoenixMessage> PhoenixMessage::fromText(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    PhoenixMessage message;
    QJsonValue topic;
    QJsonValue event;
    if (document.isObject()) {
        const QJsonObject object = document.object();
        topic = object.value(QLatin1String("topic"));
        event = object.value(QLatin1String("event"));
        message.payload = object.value(QLatin1String("payload"));
        message.ref = refOrNull(object.value(QLatin1String("ref")));
        message.joinRef = refOrNull(object.value(QLatin1String("join_ref")));
    } else if (document.isArray() && document.array().size() == 5) {
        // With exactly five elements every position exists, so an absent ref arrives as JSON null
        // and needs no refOrNull().
        const QJsonArray array = document.array();
        message.joinRef = array.at(0);
        message.ref = array.at(1);
        topic = array.at(2);
        event = array.at(3);
        message.payload = array.at(4);
    } else {
        return std::nullopt;
    }
    if (!topic.isString() || !event.isString())
        return std::nullopt;
    message.topic = topic.toString();
    message.event = event.toString();
    // Done once for both forms: ["1","2","t","e",null] and an object without "payload" both end up
    // with {}.
    if (message.payload.isUndefined() || message.payload.isNull())
        message.payload = QJsonObject();
    return message;
}

QByteArray PhoenixMessage::toJson() const
{
    QJsonObject object{
        {QLatin1String("topic"), topic},
        {QLatin1String("event"), event},
        {QLatin1String("payload"), payload},
        {QLatin1String("ref"), ref},
    };
    // Only the object form can leave the join ref out; toJsonArray() writes null instead, because
    // its fields are told apart by position.
    if (!joinRef.isNull())
        object.insert(QLatin1String("join_ref"), joinRef);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray PhoenixMessage::toJsonArray() const
{
    return QJsonDocument(QJsonArray{joinRef, ref, topic, event, payload}).toJson(QJsonDocument::Compact);
}

QByteArray PhoenixMessage::encoded(RealtimeProtocol protocol) const
{
    return protocol == RealtimeProtocol::v2 ? toJsonArray() : toJson();
}

PhoenixMessage PhoenixMessage::reply(const QString &status, const QJsonObject &response) const
{
    return PhoenixMessage{topic, QStringLiteral("phx_reply"),
                          QJsonObject{{QLatin1String("status"), status}, {QLatin1String("response"), response}}, ref,
                          joinRef};
}

PhoenixMessage PhoenixMessage::errorReply(const QString &reason) const
{
    return reply(QStringLiteral("error"), QJsonObject{{QLatin1String("reason"), reason}});
}

} // namespace wenu::devstack
