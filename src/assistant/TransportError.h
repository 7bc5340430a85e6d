#pragma once

#include <QString>

namespace wenu {

// A request that got no complete HTTP answer: no connection, the time-out, or
// abandoned before it went out.
struct TransportError
{
    enum class Kind { network, timedOut, cancelled };

    Kind kind = Kind::network;
    QString detail; // the network layer's own text, for network failures

    static TransportError network(const QString &detail);
    static TransportError timedOut();
    static TransportError cancelled();

    QString localizedDescription() const;

    bool operator==(const TransportError &) const = default;
};

} // namespace wenu
