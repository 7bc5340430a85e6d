#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

// One frame of the realtime service's Phoenix channel protocol (serializer
// 1.0.0): {"topic", "event", "payload", "ref", "join_ref"}.
struct PhoenixFrame
{
    QString topic;
    QString event;
    QJsonObject payload;
    QString ref; // empty: none (pushes the client did not ask for)
    QString joinRef; // empty: none
    bool operator==(const PhoenixFrame &) const = default;

    // Frames come from the network: nothing when the text is not a JSON object
    // with a string topic and event and an object payload. Refs that are not
    // strings count as none.
    static std::optional<PhoenixFrame> fromText(const QString &text);
    QString toText() const;
};

} // namespace wenu
