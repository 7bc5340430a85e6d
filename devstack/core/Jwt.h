#pragma once

#include <QByteArray>
#include <QCache>
#include <QJsonObject>

#include <optional>

namespace wenu::devstack {

// HS256 JSON Web Tokens, as the hosted auth service issues them.
class Jwt
{
public:
    void setSecret(QByteArray secret);
    QByteArray sign(const QJsonObject &claims) const;
    // The claims of a token whose signature is valid and whose exp lies in the
    // future (nowSeconds: Unix time); nothing otherwise.
    std::optional<QJsonObject> verify(const QByteArray &token, qint64 nowSeconds) const;
    // The claims of a token whose signature is valid, expired or not (to tell
    // an expired token from a forged one).
    std::optional<QJsonObject> verifySignature(const QByteArray &token) const;
    // The claims of a token verified before, as compact JSON; empty otherwise.
    QByteArray claimsText(const QByteArray &token) const;

private:
    struct Verified
    {
        QJsonObject claims;
        QByteArray text;
    };

    QByteArray m_secret;
    // A client sends the same token with every request until it refreshes it:
    // the signature is checked once, not on each request. Only tokens whose
    // signature held get in, so forged ones cannot crowd out real ones.
    mutable QCache<QByteArray, Verified> m_verified{1024};
};

} // namespace wenu::devstack
