#pragma once

#include "devstack/realtime/RealtimeAccess.h"
#include "devstack/realtime/RealtimePostgresSubscription.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <memory>

namespace wenu::devstack {

class RealtimeConnection;

// One joined channel of one connection.
struct RealtimeChannel
{
    RealtimeConnection *connection = nullptr;
    QString topic; // as the client names it: "realtime:<name>"
    QString name; // the part after "realtime:"
    bool isPrivate = false;
    QString joinRef;
    bool broadcastSelf = false;
    bool broadcastAck = false;
    QList<RealtimePostgresSubscription> postgresChanges;
    RealtimeGrant grant;
    QString accessToken; // the token the grant came from, to skip refreshes that change nothing
    std::unique_ptr<QTimer> expiryTimer;

    // Public and private channels of one name are different topics.
    QString routeKey() const { return (isPrivate ? QStringLiteral("private:") : QStringLiteral("public:")) + name; }
};

} // namespace wenu::devstack
