#include "backend/auth/AuthSession.h"

#include <QJsonDocument>

#include <algorithm>
#include <cstdlib>

namespace wenu {

namespace {

// The service's expires_at counts on its clock; when it disagrees with
// expires_in on ours by more than this, the local clock is off and expires_in wins.
constexpr qint64 clockSkewTolerance = 60;
// No access token lives longer than a week; anything beyond is clamped to it.
constexpr qint64 longestLifetime = 7 * 24 * 3600;

// A whole number of seconds within ±2^52, or nothing (9.2e18 and 1e300 are not).
std::optional<qint64> seconds(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    constexpr double limit = 4503599627370496.0;
    if (!(number > -limit && number < limit))
        return std::nullopt;
    return qint64(number);
}

} // namespace

qint64 AuthSession::secondsUntilExpiry(const QDateTime &now) const
{
    return expiresAt - now.toSecsSinceEpoch();
}

std::optional<AuthSession> AuthSession::fromJson(const QJsonObject &json, const QDateTime &now)
{
    AuthSession session;
    session.accessToken = json.value(QLatin1String("access_token")).toString();
    session.refreshToken = json.value(QLatin1String("refresh_token")).toString();
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    const QJsonValue expiresAtValue = json.value(QLatin1String("expires_at"));
    const QJsonValue expiresInValue = json.value(QLatin1String("expires_in"));
    if (!expiresAtValue.isDouble() && !expiresInValue.isDouble())
        return std::nullopt;
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    const std::optional<qint64> expiresAt = seconds(expiresAtValue);
    const std::optional<qint64> expiresIn = seconds(expiresInValue);
    const std::optional<qint64> byLocalClock = expiresIn
        ? std::optional<qint64>(nowSeconds + std::clamp<qint64>(*expiresIn, 0, longestLifetime))
        : std::nullopt;
    if (expiresAt && (!byLocalClock || std::abs(*expiresAt - *byLocalClock) <= clockSkewTolerance))
        session.expiresAt = *expiresAt;
    else
        session.expiresAt = byLocalClock.value_or(nowSeconds); // an unreadable expiry counts as expired
    // A past expiry is kept (the session is due for a refresh), never one
    // before 1970 or beyond the longest lifetime.
    session.expiresAt = std::clamp<qint64>(session.expiresAt, 0, nowSeconds + longestLifetime);
    const auto user = AuthUser::fromJson(json.value(QLatin1String("user")).toObject());
    if (!user)
        return std::nullopt;
    session.user = *user;
    return session;
}

QJsonObject AuthSession::toJson() const
{
    return QJsonObject{
        {QLatin1String("access_token"), accessToken}, {QLatin1String("token_type"), QLatin1String("bearer")},
        {QLatin1String("expires_at"), expiresAt},     {QLatin1String("refresh_token"), refreshToken},
        {QLatin1String("user"), user.toJson()},
    };
}

QByteArray AuthSession::toText() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<AuthSession> AuthSession::fromText(const QByteArray &text, const QDateTime &now)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    return fromJson(document.object(), now);
}

} // namespace wenu
