#pragma once

#include <QString>
#include <QStringList>

class QHttpServerRequest;
class QHttpServerResponse;

namespace wenu::devstack {

// A failure as the hosted auth service reports it: the HTTP status, the
// machine-readable error code and the human message.
struct AuthError
{
    int status = 400;
    QString code; // e.g. "invalid_credentials"
    QString message; // e.g. "Invalid login credentials"
    QStringList weakPasswordReasons;
    bool operator==(const AuthError &) const = default;

    // The body in the shape the client asked for: {code, message} when it sends
    // X-Supabase-Api-Version 2024-01-01 or later, {code: status, error_code, msg}
    // otherwise; both with the x-sb-error-code header.
    QHttpServerResponse toResponse(const QHttpServerRequest &request) const;

    static AuthError badRequest(const QString &code, const QString &message) { return {400, code, message, {}}; }
    static AuthError validation(const QString &message)
    {
        return badRequest(QStringLiteral("validation_failed"), message);
    }
    static AuthError weakPassword();
    static AuthError noAuthorization();
};

} // namespace wenu::devstack
