#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

namespace wenu::devstack {

// HS256 JSON Web Tokens, as the hosted auth service issues them.
class Jwt
{
public:
    void setSecret(QByteArray secret) { m_secret = std::move(secret); }
    QByteArray sign(const QJsonObject &claims) const;
    // The claims of a token whose signature is valid and whose exp lies in the
    // future (nowSeconds: Unix time); nothing otherwise.
    std::optional<QJsonObject> verify(const QByteArray &token, qint64 nowSeconds) const;
    // The claims of a token whose signature is valid, expired or not (to tell
    // an expired token from a forged one).
    std::optional<QJsonObject> verifySignature(const QByteArray &token) const;

private:
    QByteArray m_secret;
};

} // namespace wenu::devstack
