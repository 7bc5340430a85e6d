#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wenu::devstack {

// One Phoenix channel frame of the 1.0.0 serializer:
// {"topic", "event", "payload", "ref", "join_ref"}.
struct PhoenixMessage
{
    QString topic;
    QString event;
    QJsonValue payload = QJsonObject();
    QJsonValue ref;      // a string, or null for pushes the client did not ask for
    QJsonValue joinRef;  // the ref of the join that opened the channel, or null
    bool operator==(const PhoenixMessage &) const = default;

    // Nothing when the text is not a JSON object with a string topic and event.
    static std::optional<PhoenixMessage> fromJson(const QByteArray &text);
    QByteArray toJson() const;

    // The phx_reply answering this message.
    PhoenixMessage reply(const QString &status, const QJsonObject &response = {}) const;
    // The hosted service's error reply: {"status":"error","response":{"reason":…}}.
    PhoenixMessage errorReply(const QString &reason) const;
};

} // namespace wenu::devstack
