#pragma once

#include "devstack/realtime/RealtimeProtocol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wenu::devstack {

// One Phoenix channel frame: {"topic", "event", "payload", "ref", "join_ref"}
// in the 1.0.0 serializer, [join_ref, ref, topic, event, payload] in 2.0.0.
struct PhoenixMessage
{
    QString topic;
    QString event;
    QJsonValue payload = QJsonObject();
    QJsonValue ref; // a string, or null for pushes the client did not ask for
    QJsonValue joinRef; // the ref of the join that opened the channel, or null
    bool operator==(const PhoenixMessage &) const = default;

    // Either form; nothing when the text is neither, or lacks a string topic and event.
    static std::optional<PhoenixMessage> fromText(const QByteArray &text);
    QByteArray toJson() const; // the 1.0.0 object
    QByteArray toJsonArray() const; // the 2.0.0 array
    QByteArray encoded(RealtimeProtocol protocol) const;

    // The phx_reply answering this message.
    PhoenixMessage reply(const QString &status, const QJsonObject &response = {}) const;
    // The hosted service's error reply: {"status":"error","response":{"reason":…}}.
    PhoenixMessage errorReply(const QString &reason) const;
};

} // namespace wenu::devstack
