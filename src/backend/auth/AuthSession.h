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
    qint64 expiresAt = 0; // seconds since 1970, UTC
    AuthUser user;

    // Seconds from now until the access token expires (negative once it has).
    qint64 secondsUntilExpiry(const QDateTime &now) const;

    // The service's session object. The expiry is "expires_at", unless
    // "expires_in" counted from now disagrees with it by over a minute (the
    // local clock is off) or it is missing; it is clamped to at most a week
    // from now and never before 1970. Nothing when a token, the user or both
    // expiry fields are missing.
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
