#pragma once

#include "devstack/realtime/RealtimeProtocol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu::devstack {

// A broadcast on its way to a topic's channels, in a form each protocol can
// be given: `message` is the broadcast payload {"type": "broadcast", "event",
// "payload", …}; a binary one carries its payload as raw bytes instead.
struct RealtimeBroadcast
{
    QJsonObject message;
    std::optional<QByteArray> binaryPayload;
    bool operator==(const RealtimeBroadcast &) const = default;

    QString event() const { return message.value(QLatin1String("event")).toString(); }
    // The payload's size as it travels: its JSON text, or its raw bytes.
    qint64 payloadBytes() const;
    // The broadcast as a frame of the protocol; nothing when the protocol
    // cannot carry it (raw bytes in 1.0.0). binary: the frame is a binary one.
    std::optional<QByteArray> frame(const QString &topic, RealtimeProtocol protocol, bool *binary) const;
};

// A 2.0.0 client's binary broadcast push: kind 3, then the lengths of join
// ref, ref, topic, event and metadata, the payload's encoding (0 raw, 1 JSON),
// those texts and the payload.
struct RealtimeBinaryPush
{
    QString joinRef;
    QString ref;
    QString topic;
    RealtimeBroadcast broadcast;
    bool operator==(const RealtimeBinaryPush &) const = default;

    // Nothing, with the reason, when the frame is not such a push.
    static std::optional<RealtimeBinaryPush> decode(const QByteArray &frame, QString *error);
};

// The server's binary broadcast to a 2.0.0 client: kind 4, then the lengths of
// topic, event and metadata, the payload's encoding, those texts and the payload.
QByteArray encodeBinaryBroadcast(const QString &topic, const QString &event, const QByteArray &metadata,
                                 bool jsonPayload, const QByteArray &payload);

} // namespace wenu::devstack
