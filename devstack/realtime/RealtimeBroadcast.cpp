/*
 * Converts broadcasts between client pushes, the shared RealtimeBroadcast form and the frames sent
 * to channels. decode() checks a binary push and splits it into refs, topic and broadcast. A JSON
 * payload then lives inside `message`, while a raw one lives in binaryPayload; payloadBytes() and
 * frame() both branch on which of the two is set. Raw payloads leave through
 * encodeBinaryBroadcast(), the rest as ordinary Phoenix messages.
 */
#include "devstack/realtime/RealtimeBroadcast.h"

#include "devstack/realtime/PhoenixMessage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu::devstack {

namespace {

constexpr quint8 userBroadcastPush = 3;
constexpr quint8 userBroadcast = 4;
constexpr quint8 rawEncoding = 0;
constexpr quint8 jsonEncoding = 1;

const QLatin1String typeKey("type");
const QLatin1String eventKey("event");
const QLatin1String payloadKey("payload");

// What a broadcast carries beside its type, event and payload.
QJsonObject metadataOf(QJsonObject message)
{
    message.remove(typeKey);
    message.remove(eventKey);
    message.remove(payloadKey);
    return message;
}

} // namespace

qint64 RealtimeBroadcast::payloadBytes() const
{
    if (binaryPayload)
        return binaryPayload->size();
    // QJsonDocument holds only an object or an array, hence the three cases. The string hi is
    // written as ["hi"], 6 bytes, and counts as 4 without the brackets; a missing payload is
    // written as null and also counts as 4.
    const QJsonValue payload = message.value(payloadKey);
    if (payload.isObject())
        return QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact).size();
    if (payload.isArray())
        return QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact).size();
    // A scalar, inside the brackets of a one-element array.
    return QJsonDocument(QJsonArray{payload}).toJson(QJsonDocument::Compact).size() - 2;
}

std::optional<QByteArray> RealtimeBroadcast::frame(const QString &topic, RealtimeProtocol protocol, bool *binary) const
{
    *binary = binaryPayload.has_value();
    // Both refs are null because a broadcast to a channel answers no client message.
    if (!binaryPayload)
        return PhoenixMessage{topic, QStringLiteral("broadcast"), message, QJsonValue::Null, QJsonValue::Null}.encoded(
            protocol);
    if (protocol == RealtimeProtocol::v1)
        return std::nullopt;
    // Type, event and payload are left out since the binary frame has its own place for the event
    // and payload, and its kind byte says broadcast. If nothing else remains, the metadata is sent
    // as zero bytes, not as "{}".
    const QJsonObject metadata = metadataOf(message);
    return encodeBinaryBroadcast(
        topic, event(), metadata.isEmpty() ? QByteArray() : QJsonDocument(metadata).toJson(QJsonDocument::Compact),
        false, *binaryPayload);
}

std::optional<RealtimeBinaryPush> RealtimeBinaryPush::decode(const QByteArray &frame, QString *error)
{
    const auto fail = [error](const char *reason) -> std::optional<RealtimeBinaryPush> {
        *error = QLatin1String(reason);
        return std::nullopt;
    };
    constexpr qsizetype headerSize = 7;
    // The size is tested first, so that reading bytes 0 to 6 below stays inside the frame.
    if (frame.size() < headerSize || quint8(frame[0]) != userBroadcastPush)
        return fail("binary frames must be broadcast pushes (kind 3)");
    // The cast to quint8 matters where char is signed: a length of 200 would otherwise read as
    // -56.
    const auto length = [&frame](int index) { return qsizetype(quint8(frame[index])); };
    const quint8 encoding = quint8(frame[6]);
    if (encoding != rawEncoding && encoding != jsonEncoding)
        return fail("unknown payload encoding of a binary broadcast");
    qsizetype offset = headerSize;
    // Each call moves the shared offset past the text it reads, so the calls must follow the order
    // of the fields in the frame.
    const auto text = [&](int index) {
        const QString value = QString::fromUtf8(frame.mid(offset, length(index)));
        offset += length(index);
        return value;
    };
    // Must come before any text is read, as mid() would quietly return less. Lengths 1, 1, 5, 2
    // and 0 need 7 + 9 = 16 bytes; a frame of exactly 16 passes with an empty payload.
    if (headerSize + length(1) + length(2) + length(3) + length(4) + length(5) > frame.size())
        return fail("a binary broadcast shorter than its header says");

    RealtimeBinaryPush push;
    push.joinRef = text(1);
    push.ref = text(2);
    push.topic = text(3);
    const QString event = text(4);
    const QByteArray metadataText = frame.mid(offset, length(5));
    offset += length(5);
    const QByteArray payload = frame.mid(offset);

    QJsonObject message;
    if (!metadataText.isEmpty()) {
        const QJsonDocument metadata = QJsonDocument::fromJson(metadataText);
        if (!metadata.isObject())
            return fail("the metadata of a binary broadcast is not a JSON object");
        message = metadata.object();
    }
    // Inserted after the metadata, so a "type" or "event" key in there cannot replace the real
    // ones.
    message.insert(typeKey, QStringLiteral("broadcast"));
    message.insert(eventKey, event);
    if (encoding == jsonEncoding) {
        // The payload is any JSON value; wrapped so that a scalar parses too.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + payload + "]");
        // The count catches what the brackets would hide: an empty payload gives [] and the bytes
        // 1,2 give two elements, and both are refused.
        if (!wrapped.isArray() || wrapped.array().size() != 1)
            return fail("the payload of a binary broadcast is not JSON");
        message.insert(payloadKey, wrapped.array().first());
    } else {
        push.broadcast.binaryPayload = payload;
    }
    push.broadcast.message = message;
    return push;
}

QByteArray encodeBinaryBroadcast(const QString &topic, const QString &event, const QByteArray &metadata,
                                 bool jsonPayload, const QByteArray &payload)
{
    // Each text's length must fit its byte; longer ones are cut (topics and
    // events of joined channels are short, metadata is ours).
    const QByteArray topicText = topic.toUtf8().left(255);
    const QByteArray eventText = event.toUtf8().left(255);
    // Metadata is dropped whole when too long, since JSON cut in the middle would no longer parse.
    const QByteArray metadataText = metadata.size() <= 255 ? metadata : QByteArray();
    QByteArray frame;
    // The header is 5 bytes here, not 7, as no refs are sent. Topic "realtime:room", event "cur",
    // no metadata and a raw payload give the header 4, 13, 3, 0, 0.
    frame.reserve(5 + topicText.size() + eventText.size() + metadataText.size() + payload.size());
    frame.append(char(userBroadcast));
    frame.append(char(topicText.size()));
    frame.append(char(eventText.size()));
    frame.append(char(metadataText.size()));
    frame.append(char(jsonPayload ? jsonEncoding : rawEncoding));
    frame.append(topicText).append(eventText).append(metadataText).append(payload);
    return frame;
}

} // namespace wenu::devstack
