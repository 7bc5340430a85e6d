#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace wenu {

// Which browser round trip a code belongs to. With PKCE the recovery redirect
// carries only "?code=", so the pending verifier has to remember it.
enum class AuthFlow { signIn, recovery };

// A browser round trip started by the program and not yet completed: the PKCE
// code verifier (kept secret until the code exchange), its flow and when it
// started.
struct PkceFlow
{
    QString verifier;
    AuthFlow flow = AuthFlow::signIn;
    // Seconds since the epoch; 0 when not known (kept by an older version).
    qint64 startedAt = 0;

    // A new verifier: 86 characters of base64url from the system's random source.
    static PkceFlow start(AuthFlow flow, qint64 startedAt = 0);

    // base64url(SHA-256(verifier)) without padding, sent with method "s256".
    QString challenge() const;

    // The persisted form: {"code_verifier": "…", "flow": "sign_in" | "recovery",
    // "started_at": seconds}; "started_at" may be missing.
    QJsonObject toJson() const;
    static std::optional<PkceFlow> fromJson(const QJsonObject &json);
    QByteArray toText() const;
    static std::optional<PkceFlow> fromText(const QByteArray &text);

    bool operator==(const PkceFlow &) const = default;
};

} // namespace wenu
