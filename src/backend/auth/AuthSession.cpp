#include "backend/auth/AuthSession.h"

#include <QJsonDocument>

namespace wenu {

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
    const QJsonValue expiresAt = json.value(QLatin1String("expires_at"));
    const QJsonValue expiresIn = json.value(QLatin1String("expires_in"));
    if (expiresAt.isDouble())
        session.expiresAt = expiresAt.toInteger();
    else if (expiresIn.isDouble())
        session.expiresAt = now.toSecsSinceEpoch() + expiresIn.toInteger();
    else
        return std::nullopt;
    const auto user = AuthUser::fromJson(json.value(QLatin1String("user")).toObject());
    if (!user)
        return std::nullopt;
    session.user = *user;
    return session;
}

QJsonObject AuthSession::toJson() const
{
    return QJsonObject{
        {QLatin1String("access_token"), accessToken},
        {QLatin1String("token_type"), QLatin1String("bearer")},
        {QLatin1String("expires_at"), expiresAt},
        {QLatin1String("refresh_token"), refreshToken},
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
