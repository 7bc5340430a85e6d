/*
 * Builds the error value for each way a REST request can fail. fromResponse reads the server's
 * JSON body and falls back step by step until there is a message, because description() shows
 * nothing else. The other factories set a kind and a message and leave code, details and hint
 * empty; of these only redirect carries an HTTP status.
 */
#include "backend/api/BackendError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wenu {

namespace {

// details and hint are text or null in the backend's bodies; anything else
// is kept as its JSON text rather than dropped.
std::optional<QString> optionalText(const QJsonValue &value)
{
    // An empty text is returned as a present value; only null and a missing key reach the end and
    // give nothing.
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return std::nullopt;
}

} // namespace

BackendError BackendError::fromResponse(int httpStatus, const QByteArray &body, const QString &reasonPhrase)
{
    BackendError error;
    error.kind = Kind::http;
    error.httpStatus = httpStatus;
    // An HTML page or a JSON array gives an empty object, so every lookup below finds nothing and
    // the status message is used.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    const QJsonValue code = object.value(QStringLiteral("code"));
    // toString gives an empty text for a number, so a numeric code is converted by itself: 404
    // becomes "404".
    error.code = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
    error.message = object.value(QStringLiteral("message")).toString();
    if (error.message.isEmpty()) // the API gateway's and the auth service's shapes
        error.message = object.value(QStringLiteral("msg")).toString();
    error.details = optionalText(object.value(QStringLiteral("details")));
    error.hint = optionalText(object.value(QStringLiteral("hint")));
    if (error.message.isEmpty()) {
        // The reason phrase is inserted last, so a percent sign followed by a digit in it is not
        // taken for a placeholder.
        error.message = reasonPhrase.isEmpty()
            ? QStringLiteral("The server answered with status %1.").arg(httpStatus)
            : QStringLiteral("The server answered with status %1 (%2).").arg(httpStatus).arg(reasonPhrase);
    }
    return error;
}

BackendError BackendError::network(const QString &message)
{
    BackendError error;
    error.kind = Kind::network;
    error.message = message;
    return error;
}

BackendError BackendError::timeout()
{
    BackendError error;
    error.kind = Kind::timeout;
    error.message = QStringLiteral("The request timed out.");
    return error;
}

BackendError BackendError::tooLarge(qint64 maxBytes)
{
    // Whole megabytes, rounded down: 10485760 bytes read as 10, and a limit below 1048576 would
    // read as 0. The kind is network, so callers cannot tell it from a lost connection by kind.
    return network(QStringLiteral("The server's answer is larger than %1 MB.").arg(maxBytes / (1024 * 1024)));
}

BackendError BackendError::redirect(int httpStatus)
{
    // The kind is http although no body is read, so code stays empty and the status alone
    // identifies the answer.
    BackendError error;
    error.kind = Kind::http;
    error.httpStatus = httpStatus;
    error.message =
        QStringLiteral("The server answered with a redirect (status %1), which is not followed.").arg(httpStatus);
    return error;
}

BackendError BackendError::invalidRequest(const QString &problem)
{
    BackendError error;
    error.kind = Kind::invalidRequest;
    error.message = problem;
    return error;
}

BackendError BackendError::cancelled()
{
    BackendError error;
    error.kind = Kind::cancelled;
    error.message = QStringLiteral("The request was cancelled because its client was closed.");
    return error;
}

} // namespace wenu
