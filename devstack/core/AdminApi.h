#pragma once

#include <QObject>

#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QHttpServerResponse;

namespace wenu::devstack {

class DevContext;
class RealtimeHub;

// Endpoints for tests and scripts, all behind the service key: creating users
// as the hosted admin API does, and the stand-in's own /devstack/v1 controls
// (request log, recorded e-mails, settings, refusing chosen REST requests,
// dropping realtime connections).
class AdminApi : public QObject
{
    Q_OBJECT
public:
    AdminApi(DevContext &context, RealtimeHub &realtime, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    // Nothing when the request carries the service key; the refusal otherwise.
    std::optional<QHttpServerResponse> refusal(const QHttpServerRequest &request);
    QHttpServerResponse createUser(const QHttpServerRequest &request);
    QHttpServerResponse updateSettings(const QHttpServerRequest &request);
    QHttpServerResponse addRefusal(const QHttpServerRequest &request);
    // Drops every realtime connection and answers 204 once their sockets are closed.
    void answerOnceRealtimeClosed(QHttpServerResponder &&responder);

    DevContext &m_context;
    RealtimeHub &m_realtime;
};

} // namespace wenu::devstack
