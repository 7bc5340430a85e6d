#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wenu {

// Which browser round trip a code belongs to. With PKCE the recovery redirect
// carries only "?code=", so the pending verifier has to remember it.
enum class AuthFlow { signIn, recovery };

// A browser round trip started by the program and not yet completed: the PKCE
// code verifier (kept secret until the code exchange) and its flow.
struct PkceFlow
{
    QString verifier;
    AuthFlow flow = AuthFlow::signIn;

    // A new verifier: 86 characters of base64url from the system's random source.
    static PkceFlow start(AuthFlow flow);

    // base64url(SHA-256(verifier)) without padding, sent with method "s256".
    QString challenge() const;

    // The persisted form: {"code_verifier": "…", "flow": "sign_in" | "recovery"}.
    QByteArray toText() const;
    static std::optional<PkceFlow> fromText(const QByteArray &text);

    bool operator==(const PkceFlow &) const = default;
};

} // namespace wenu
