#pragma once

#include "devstack/auth/AuthError.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

class QHttpServerRequest;

namespace wenu::devstack {

class AuthStore;
class DevContext;

// Who a bearer token names, once the token, its user and its session check out.
struct SignedInCaller
{
    QString userId;
    QString sessionId; // empty for a token issued without one
    bool operator==(const SignedInCaller &) const = default;
};

// Sessions as the clients see them: the token endpoint's answer going out,
// bearer access tokens coming back.
class AuthSessions
{
public:
    AuthSessions(DevContext &context, AuthStore &store);

    // Starts a session: {access_token, token_type, expires_in, expires_at, refresh_token, user}.
    std::optional<QJsonObject> start(const QString &userId, const QString &issuer);
    // The same answer for a running session whose refresh token was just rotated.
    std::optional<QJsonObject> resume(const QString &userId, const QString &sessionId, const QString &refreshToken,
                                      const QString &issuer) const;
    std::variant<SignedInCaller, AuthError> caller(const QHttpServerRequest &request) const;

private:
    DevContext &m_context;
    AuthStore &m_store;
};

} // namespace wenu::devstack
