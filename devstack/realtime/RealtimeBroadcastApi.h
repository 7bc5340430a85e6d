#pragma once

#include <QHttpServerResponse>

class QHttpServer;
class QHttpServerRequest;

namespace wenu::devstack {

class DevContext;
class RealtimeHub;

// POST /realtime/v1/api/broadcast {"messages": [{topic, event, payload, private?}]}:
// the broadcasts clients send without a socket, with the access rules of a
// join; 202 once every message is on its way, none sent when one is refused.
class RealtimeBroadcastApi
{
public:
    RealtimeBroadcastApi(DevContext &context, RealtimeHub &hub);
    void registerRoutes(QHttpServer &server);

    QHttpServerResponse handle(const QHttpServerRequest &request);

private:
    DevContext &m_context;
    RealtimeHub &m_hub;
};

} // namespace wenu::devstack
