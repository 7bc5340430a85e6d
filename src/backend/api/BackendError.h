#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wenu {

// A failed REST request. For an answer from the backend the fields are those
// of its error body ({"code", "message", "details", "hint"}) with the HTTP
// status; a request that never got an answer carries status 0.
struct BackendError
{
    enum class Kind {
        http, // the backend answered with an error status
        network, // no usable answer: connection refused, DNS, TLS, aborted, too large
        timeout, // no progress within the client's time-out, or past its deadline
        invalidRequest, // the query was refused before sending
        cancelled, // its client was closed while the request was under way
    };

    Kind kind = Kind::http;
    int httpStatus = 0;
    QString code;
    QString message;
    std::optional<QString> details;
    std::optional<QString> hint;

    // What the app shows after "Failed to …: ": the server's message.
    QString description() const { return message; }

    // Reads the backend's error body; a body that is not such an object still
    // gives an error with a message naming the status.
    static BackendError fromResponse(int httpStatus, const QByteArray &body, const QString &reasonPhrase = {});
    static BackendError network(const QString &message);
    static BackendError timeout();
    // An answer beyond maxBytes, abandoned before it was read whole.
    static BackendError tooLarge(qint64 maxBytes);
    // A 3xx answer: redirects are never followed, as they would carry the keys elsewhere.
    static BackendError redirect(int httpStatus);
    static BackendError invalidRequest(const QString &problem);
    // What an operation gives when its client or service was destroyed while it waited.
    static BackendError cancelled();

    bool operator==(const BackendError &) const = default;
};

} // namespace wenu
