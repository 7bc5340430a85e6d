#include "devstack/realtime/PhoenixMessage.h"

#include <QJsonDocument>

namespace wenu::devstack {

std::optional<PhoenixMessage> PhoenixMessage::fromJson(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("topic")).isString() || !object.value(QLatin1String("event")).isString())
        return std::nullopt;
    PhoenixMessage message;
    message.topic = object.value(QLatin1String("topic")).toString();
    message.event = object.value(QLatin1String("event")).toString();
    message.payload = object.value(QLatin1String("payload"));
    if (message.payload.isUndefined())
        message.payload = QJsonObject();
    // Clients send refs as strings; a number is kept as it came so the reply echoes it.
    message.ref = object.value(QLatin1String("ref"));
    if (message.ref.isUndefined())
        message.ref = QJsonValue::Null;
    message.joinRef = object.value(QLatin1String("join_ref"));
    if (message.joinRef.isUndefined())
        message.joinRef = QJsonValue::Null;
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
    if (!joinRef.isNull())
        object.insert(QLatin1String("join_ref"), joinRef);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

PhoenixMessage PhoenixMessage::reply(const QString &status, const QJsonObject &response) const
{
    return PhoenixMessage{topic, QStringLiteral("phx_reply"),
                          QJsonObject{{QLatin1String("status"), status}, {QLatin1String("response"), response}},
                          ref, joinRef};
}

PhoenixMessage PhoenixMessage::errorReply(const QString &reason) const
{
    return reply(QStringLiteral("error"), QJsonObject{{QLatin1String("reason"), reason}});
}

} // namespace wenu::devstack
