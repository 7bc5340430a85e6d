/*
 * Builds the three kinds of transport failure and gives each its text; only a network failure
 * carries a detail.
 */
#include "assistant/TransportError.h"

namespace wenu {

TransportError TransportError::network(const QString &detail)
{
    return TransportError{Kind::network, detail};
}

TransportError TransportError::timedOut()
{
    return TransportError{Kind::timedOut, {}};
}

TransportError TransportError::cancelled()
{
    return TransportError{Kind::cancelled, {}};
}

QString TransportError::localizedDescription() const
{
    switch (kind) {
    case Kind::timedOut: return QStringLiteral("The request timed out.");
    case Kind::cancelled: return QStringLiteral("cancelled");
    case Kind::network: break;
    }
    // Only network failures get here; one without a text of its own falls back to the general
    // sentence.
    return detail.isEmpty() ? QStringLiteral("The network connection was lost.") : detail;
}

} // namespace wenu
