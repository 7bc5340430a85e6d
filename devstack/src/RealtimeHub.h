#pragma once

#include <QObject>

class DevContext;
class QHttpServer;

// The realtime service: Phoenix channels over a websocket at /realtime/v1/websocket.
class RealtimeHub : public QObject
{
    Q_OBJECT
public:
    explicit RealtimeHub(DevContext &context, QObject *parent = nullptr);
    // Registers the websocket path and takes the server's upgraded sockets.
    void attach(QHttpServer &server);
    // Drops every connection (tests use it to provoke a reconnect).
    void dropAllConnections();

private:
    DevContext &m_context;
};
