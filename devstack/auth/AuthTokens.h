#pragma once

#include <QString>

namespace wenu::devstack {

// The secrets the auth service hands out and how it checks them.
class AuthTokens
{
public:
    // A fresh random secret, base64url without padding (refresh tokens, e-mail tokens).
    static QString randomSecret(int bytes = 24);
    // What the database keeps instead of a secret.
    static QString hashOf(const QString &secret);
    // RFC 7636: the verifier's S256 (or plain) transform equals the stored challenge.
    static bool pkceMatches(const QString &challenge, const QString &method, const QString &verifier);
};

} // namespace wenu::devstack
