/*
 * Secrets are drawn from the system's random generator and handed out as base64url text, while
 * SHA-256 serves both the stored form of a secret and the PKCE check, which compares through
 * sameBytes.
 */
#include "devstack/auth/AuthTokens.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace wenu::devstack {

namespace {

const auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Compares without an early exit, so timing tells nothing about the prefix.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString AuthTokens::randomSecret(int bytes)
{
    // The default 24 bytes become 32 characters; 16 would become 22, the two padding signs being
    // left off.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (char &byte : raw)
        byte = static_cast<char>(generator->bounded(256));
    return QString::fromLatin1(raw.toBase64(base64Url));
}

QString AuthTokens::hashOf(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool AuthTokens::pkceMatches(const QString &challenge, const QString &method, const QString &verifier)
{
    // Without this, an empty challenge under plain would match an empty verifier.
    if (verifier.isEmpty())
        return false;
    if (method == QLatin1String("plain"))
        return sameBytes(challenge.toUtf8(), verifier.toUtf8());
    // Every method other than plain lands here, an empty one included.
    const QByteArray transformed =
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256).toBase64(base64Url);
    return sameBytes(challenge.toUtf8(), transformed);
}

} // namespace wenu::devstack
