#pragma once

#include "devstack/core/DevContext.h"

#include <QHttpServer>
#include <QObject>

namespace wenu::devstack {

class AdminApi;
class AssistantApi;
class AuthApi;
class RealtimeHub;
class RestApi;

// The stand-in: every service on one HTTP port over one database.
class Server : public QObject
{
    Q_OBJECT
public:
    explicit Server(DevSettings settings, QObject *parent = nullptr);
    ~Server() override;

    // Opens the database and listens; false with a message on failure.
    bool start(QString *error);
    quint16 port() const { return m_port; }
    DevContext &context() { return m_context; }

private:
    void logEveryRequest();

    DevContext m_context;
    QHttpServer m_http;
    RestApi *m_rest;
    AuthApi *m_auth;
    AssistantApi *m_assistant;
    RealtimeHub *m_realtime;
    AdminApi *m_admin;
    quint16 m_port = 0;
};

} // namespace wenu::devstack
