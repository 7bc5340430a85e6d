/*
 * Builds every kind of auth failure and answers questions about it. Server answers go through
 * fromResponse, which merges several body shapes into one code and one message; the other
 * factories fill in fixed or given texts with status 0, except redirect, which keeps its status.
 * description, isRetryable and isSpentLink then work from those fields alone. The factories fill
 * the struct by position, so a new field placed before the existing ones would shift their values.
 */
#include "backend/api/AuthError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace wenu {

namespace {

QString firstText(const QJsonObject &body, std::initializer_list<QLatin1String> keys)
{
    for (const QLatin1String key : keys) {
        // Numbers are skipped as well as empty texts: for {"code": 400, "msg": "Bad"} the code
        // stays empty and a later source can supply it.
        const QJsonValue value = body.value(key);
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return {};
}

} // namespace

QString AuthError::description() const
{
    // callbackError without a message uses the code as its message, so "access_denied" is shown
    // once and not as "access_denied (access_denied)".
    if (code.isEmpty() || message.contains(code))
        return message;
    // Both texts are filled in by one call, so a "%2" inside the server's message is left as it
    // is.
    return QStringLiteral("%1 (%2)").arg(message, code);
}

bool AuthError::isRetryable() const
{
    // Timeouts count too, as timeout() builds on network(). Of the api kind, 503 is retryable
    // while 429 and a 302 from redirect() are not.
    return kind == Kind::network || (kind == Kind::api && httpStatus >= 500);
}

bool AuthError::isSpentLink() const
{
    static const QLatin1String spentCodes[] = {QLatin1String("otp_expired"), QLatin1String("flow_state_not_found"),
                                               QLatin1String("flow_state_expired"), QLatin1String("bad_code_verifier")};
    if (kind == Kind::invalidCallback)
        return true;
    // Only these two kinds take their code from the service, so only their codes are compared with
    // the list.
    if (kind != Kind::api && kind != Kind::callbackError)
        return false;
    return std::find(std::begin(spentCodes), std::end(spentCodes), code) != std::end(spentCodes);
}

AuthError AuthError::fromResponse(int httpStatus, const QByteArray &body, const QByteArray &errorCodeHeader)
{
    // A body that is not a JSON object gives an empty object here, so the header and the status
    // text below still fill the error.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    AuthError error{Kind::api, httpStatus, {}, {}};
    error.message = firstText(
        object,
        {QLatin1String("message"), QLatin1String("msg"), QLatin1String("error_description"), QLatin1String("error")});
    // "code" is the code in the newer body and the HTTP status in the older one.
    error.code = firstText(object, {QLatin1String("error_code"), QLatin1String("code")});
    // With error_description present, "error" holds the code: {"error": "invalid_grant",
    // "error_description": "Expired"} gives code "invalid_grant" and message "Expired". Without
    // it, "error" has already served as the message.
    if (error.code.isEmpty() && object.contains(QLatin1String("error_description")))
        error.code = firstText(object, {QLatin1String("error")});
    if (error.code.isEmpty())
        error.code = QString::fromUtf8(errorCodeHeader).trimmed();
    if (error.message.isEmpty())
        error.message = QStringLiteral("The auth service answered with status %1").arg(httpStatus);
    return error;
}

AuthError AuthError::network(const QString &problem)
{
    return {Kind::network, 0, {}, QStringLiteral("Network error: ") + problem};
}

AuthError AuthError::timeout()
{
    return network(QStringLiteral("The request timed out."));
}

AuthError AuthError::redirect(int httpStatus)
{
    return {Kind::api,
            httpStatus,
            {},
            QStringLiteral("The auth service answered with a redirect (status %1), which is not followed.")
                .arg(httpStatus)};
}

AuthError AuthError::invalidResponse(const QString &problem)
{
    return {Kind::invalidResponse, 0, {}, problem};
}

AuthError AuthError::sessionMissing()
{
    return {Kind::sessionMissing, 0, {}, QStringLiteral("Auth session missing!")};
}

AuthError AuthError::invalidCallback(const QString &problem)
{
    return {Kind::invalidCallback, 0, {}, problem};
}

AuthError AuthError::callbackError(const QString &code, const QString &message)
{
    return {Kind::callbackError, 0, code, message.isEmpty() ? code : message};
}

AuthError AuthError::storage(const KeychainError &error)
{
    // The reason is kept beside the text so that callers can tell keyring failures apart without
    // parsing the message.
    return {Kind::storage, 0, {}, error.description(), error.reason};
}

AuthError AuthError::cancelled()
{
    return {Kind::cancelled, 0, {}, QStringLiteral("The request was cancelled because the auth client was closed.")};
}

} // namespace wenu
