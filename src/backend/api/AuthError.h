#pragma once

#include "backend/api/KeychainError.h"

#include <QByteArray>
#include <QString>

namespace wenu {

// A failed auth operation. For an answer of the auth service the fields are
// those of its error body (message and, when given, the error code such as
// "invalid_credentials") with the HTTP status; other kinds carry status 0.
struct AuthError
{
    enum class Kind {
        api, // the auth service refused the request
        network, // no answer: connection refused, DNS, TLS, aborted
        invalidResponse, // an answer that is not what the service promises
        sessionMissing, // the operation needs a signed-in session and there is none
        invalidCallback, // a callback address that is not ours, carries no code, or was not asked for
        callbackError, // the callback address reports the service's error
        storage, // the session store failed
        cancelled, // the auth client was closed while the operation was under way
    };

    Kind kind = Kind::api;
    int httpStatus = 0;
    QString code;
    QString message;
    // For the storage kind: what the session store told of the keyring.
    KeychainError::Reason keyring = KeychainError::Reason::unknown;

    // The message, followed by the code in parentheses when there is one:
    // "Invalid login credentials (invalid_credentials)". The sign-in screens match
    // on either part.
    QString description() const;

    // Worth trying again later: no answer, or a server-side failure.
    bool isRetryable() const;
    // A callback that can no longer sign anybody in: its link expired or was
    // used, or it ends a round trip this program no longer waits for. Only a
    // new link helps.
    bool isSpentLink() const;

    // Reads every error body shape the service uses ({code, message},
    // {code, error_code, msg}, {error, error_description}); errorCodeHeader is the
    // x-sb-error-code header, used when the body names no code.
    static AuthError fromResponse(int httpStatus, const QByteArray &body, const QByteArray &errorCodeHeader = {});
    static AuthError network(const QString &problem);
    // A request abandoned for want of progress or past its deadline: retryable.
    static AuthError timeout();
    // A 3xx answer: never followed, as it would re-send the credentials elsewhere.
    static AuthError redirect(int httpStatus);
    static AuthError invalidResponse(const QString &problem);
    static AuthError sessionMissing();
    static AuthError invalidCallback(const QString &problem);
    static AuthError callbackError(const QString &code, const QString &message);
    static AuthError storage(const KeychainError &error);
    // What an operation gives when its client was destroyed while it waited; not retryable.
    static AuthError cancelled();

    bool operator==(const AuthError &) const = default;
};

} // namespace wenu
