#pragma once

#include <QtGlobal>

#include <chrono>

namespace wenu::devstack {

// What one client may take of the stand-in, each a setting (see README).
struct ServerLimits
{
    qsizetype maxHeadBytes = 32 * 1024; // request line and headers
    qint64 maxBodyBytes = 10 * 1024 * 1024;
    qint64 maxFrameBytes = 1024 * 1024; // one websocket frame or message
    qint64 requestLogBytes = 16 * 1024 * 1024; // the request log, oldest entries go first
    qint64 realtimeBufferBytes = 4 * 1024 * 1024; // unsent bytes per realtime connection
    qint64 maxBroadcastPayloadBytes = 256000; // the hosted service's 256 KB (its free plan)
    std::chrono::milliseconds headTimeout{10000}; // from a request's first byte to its head's end
    std::chrono::milliseconds requestTimeout{60000}; // from a request's first byte to its body's end
    std::chrono::milliseconds idleTimeout{120000}; // between requests of one connection
    int maxConnections = 4096; // the oldest idle ones make room for new ones
    bool operator==(const ServerLimits &) const = default;
};

} // namespace wenu::devstack
