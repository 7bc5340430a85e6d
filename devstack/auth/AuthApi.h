#pragma once

#include "devstack/auth/AuthSessions.h"
#include "devstack/auth/AuthStore.h"

#include <QObject>

#include <functional>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponse;

namespace wenu::devstack {

class DevContext;

// The auth service under /auth/v1: sign-up, the password, refresh-token and PKCE
// grants, the signed-in user, password recovery by e-mail link, sign-out and the
// Google sign-in (which, having no Google here, signs in a fixed stand-in account).
class AuthApi : public QObject
{
    Q_OBJECT
public:
    explicit AuthApi(DevContext &context, QObject *parent = nullptr);
    void registerRoutes(QHttpServer &server);

private:
    QHttpServerResponse signUp(const QHttpServerRequest &request);
    QHttpServerResponse token(const QHttpServerRequest &request);
    QHttpServerResponse passwordGrant(const QHttpServerRequest &request, const QJsonObject &body);
    QHttpServerResponse refreshTokenGrant(const QHttpServerRequest &request, const QJsonObject &body);
    QHttpServerResponse pkceGrant(const QHttpServerRequest &request, const QJsonObject &body);
    QHttpServerResponse user(const QHttpServerRequest &request);
    QHttpServerResponse updateUser(const QHttpServerRequest &request);
    QHttpServerResponse recover(const QHttpServerRequest &request);
    QHttpServerResponse verify(const QHttpServerRequest &request);
    QHttpServerResponse logout(const QHttpServerRequest &request);
    QHttpServerResponse authorize(const QHttpServerRequest &request);

    // The gateway's answer when the apikey is missing or wrong.
    std::optional<QHttpServerResponse> refuseWithoutApiKey(const QHttpServerRequest &request);
    // Refuses unclean query text up front and answers 503 while the database is down.
    QHttpServerResponse guarded(const QHttpServerRequest &request, const std::function<QHttpServerResponse()> &handler);
    // Records the e-mail (and its one-time token) that a sign-up or recovery sends.
    bool sendLink(const AuthUser &user, const QString &kind, const std::optional<PkceChallenge> &challenge,
                  const QHttpServerRequest &request);
    QHttpServerResponse sessionResponse(const QHttpServerRequest &request,
                                        const std::optional<QJsonObject> &session) const;

    DevContext &m_context;
    AuthStore m_store;
    AuthSessions m_sessions;
};

} // namespace wenu::devstack
