#pragma once

#include "backend/api/AuthUser.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

// A signed-in session: the bearer token for requests, the refresh token that buys
// the next one (each is good for one refresh), when the access token expires and
// the user.
struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    qint64 expiresAt = 0;   // seconds since 1970, UTC
    AuthUser user;

    // Seconds from now until the access token expires (negative once it has).
    qint64 secondsUntilExpiry(const QDateTime &now) const;

    // The service's session object. Without "expires_at", expiry is now plus
    // "expires_in". Nothing when a token or the user is missing.
    static std::optional<AuthSession> fromJson(const QJsonObject &json, const QDateTime &now);
    QJsonObject toJson() const;

    // The persisted form: compact JSON text of toJson().
    QByteArray toText() const;
    static std::optional<AuthSession> fromText(const QByteArray &text, const QDateTime &now);

    bool operator==(const AuthSession &) const = default;
};

// What a sign-up gives: a session when the account is active at once, else only
// the user, whose confirmation e-mail is pending.
struct SignUpResult
{
    std::optional<AuthSession> session;
    AuthUser user;

    bool operator==(const SignUpResult &) const = default;
};

} // namespace wenu
