/*
 * Signs and checks tokens of three base64url parts: header, claims and signature. verify() adds
 * the expiry test to verifySignature(), which caches the claims of tokens whose signature held.
 * claimsText() reads that cache alone, so it depends on an earlier successful check. Changing the
 * secret empties the cache.
 */
#include "devstack/core/Jwt.h"

#include <QJsonDocument>
#include <QList>
#include <QMessageAuthenticationCode>

namespace wenu::devstack {

namespace {

constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray signature(const QByteArray &secret, const QByteArray &signingInput)
{
    return QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256).toBase64(base64Url);
}

// Compares in time independent of where the texts differ, so the signature
// check leaks nothing about how much of a forged signature was right.
bool equalInConstantTime(const QByteArray &a, const QByteArray &b)
{
    // The expected length is no secret: 32 bytes of HMAC-SHA256 always make 43 characters here.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // Any differing bit stays set in the result, and the loop runs to the end regardless.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

std::optional<QJsonObject> decodeObject(const QByteArray &part)
{
    // Without the abort flag, Qt would skip invalid characters and decode the rest.
    const auto decoded =
        QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

void Jwt::setSecret(QByteArray secret)
{
    m_secret = std::move(secret);
    // These entries were checked against the old secret and would otherwise still be accepted.
    m_verified.clear();
}

QByteArray Jwt::sign(const QJsonObject &claims) const
{
    static const QByteArray header = QByteArrayLiteral(R"({"alg":"HS256","typ":"JWT"})").toBase64(base64Url);
    const QByteArray signingInput =
        header + '.' + QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(base64Url);
    return signingInput + '.' + signature(m_secret, signingInput);
}

std::optional<QJsonObject> Jwt::verify(const QByteArray &token, qint64 nowSeconds) const
{
    auto claims = verifySignature(token);
    if (!claims)
        return std::nullopt;
    const QJsonValue exp = claims->value(QStringLiteral("exp"));
    // A missing or non-numeric exp counts as expired, and so does one equal to now: at 1000, exp
    // 1000 fails and 1001 passes.
    if (!exp.isDouble() || exp.toDouble() <= static_cast<double>(nowSeconds))
        return std::nullopt;
    return claims;
}

std::optional<QJsonObject> Jwt::verifySignature(const QByteArray &token) const
{
    if (m_secret.isEmpty())
        return std::nullopt;
    // A hit says nothing about expiry, which verify() tests on every call.
    if (const Verified *known = m_verified.object(token))
        return known->claims;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    // Only HS256: accepting the token's own choice ("none", another algorithm)
    // would let a forger pick how it is checked.
    const auto header = decodeObject(parts[0]);
    if (!header || header->value(QStringLiteral("alg")).toString() != QLatin1String("HS256"))
        return std::nullopt;
    // The signature covers the parts as received, not re-encoded JSON, whose key order or spacing
    // could differ.
    if (!equalInConstantTime(signature(m_secret, parts[0] + '.' + parts[1]), parts[2]))
        return std::nullopt;
    auto claims = decodeObject(parts[1]);
    // The cache owns the new object and may delete it on a later insert, so callers get copies and
    // never the pointer.
    if (claims)
        m_verified.insert(token, new Verified{*claims, QJsonDocument(*claims).toJson(QJsonDocument::Compact)});
    return claims;
}

QByteArray Jwt::claimsText(const QByteArray &token) const
{
    const Verified *known = m_verified.object(token);
    // A verified token that has since been evicted gives an empty text too.
    return known ? known->text : QByteArray();
}

} // namespace wenu::devstack
