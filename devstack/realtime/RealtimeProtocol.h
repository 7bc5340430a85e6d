#pragma once

#include <QString>

#include <optional>

namespace wenu::devstack {

// The channel serializers a client may ask for with ?vsn=: 1.0.0 frames are
// JSON objects; 2.0.0 frames are JSON arrays [join_ref, ref, topic, event,
// payload], and broadcasts may come and go as binary frames.
enum class RealtimeProtocol { v1, v2 };

// Nothing for a version this service does not speak; no version is 1.0.0.
inline std::optional<RealtimeProtocol> realtimeProtocolFor(const QString &vsn)
{
    if (vsn.isEmpty() || vsn == QLatin1String("1.0.0"))
        return RealtimeProtocol::v1;
    if (vsn == QLatin1String("2.0.0"))
        return RealtimeProtocol::v2;
    return std::nullopt;
}

} // namespace wenu::devstack
