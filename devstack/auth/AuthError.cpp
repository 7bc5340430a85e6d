/*
 * Turns a failed auth request into the JSON answer a client expects. The factories fill an
 * AuthError with status, code, message and optional password reasons, and toResponse words that
 * same value for one request, reading the version header to choose the body's shape. The error
 * itself stays unaware of the client.
 */
#include "devstack/auth/AuthError.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace wenu::devstack {

namespace {

// Dates compare as text: "2024-01-01" and later select the newer body shape.
bool wantsVersionedShape(const QHttpServerRequest &request)
{
    // A missing header reads as empty and so selects the older shape. The length test keeps the
    // text comparison between equal forms: without it a bare "3" would sort after "2024-01-01".
    const QByteArray version = request.value("X-Supabase-Api-Version").trimmed();
    return version.size() == 10 && version >= "2024-01-01";
}

} // namespace

AuthError AuthError::weakPassword()
{
    return {422,
            QStringLiteral("weak_password"),
            QStringLiteral("Password should be at least 6 characters."),
            {QStringLiteral("length")}};
}

AuthError AuthError::noAuthorization()
{
    return {401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a valid Bearer token"), {}};
}

QHttpServerResponse AuthError::toResponse(const QHttpServerRequest &request) const
{
    QJsonObject body;
    if (wantsVersionedShape(request)) {
        body.insert(QStringLiteral("code"), code);
        body.insert(QStringLiteral("message"), message);
    } else {
        // Here "code" is the numeric status, while the newer shape uses that key for the text
        // code: 422 against "weak_password".
        body.insert(QStringLiteral("code"), status);
        body.insert(QStringLiteral("error_code"), code);
        body.insert(QStringLiteral("msg"), message);
    }
    if (!weakPasswordReasons.isEmpty()) {
        body.insert(QStringLiteral("weak_password"),
                    QJsonObject{{QStringLiteral("reasons"), QJsonArray::fromStringList(weakPasswordReasons)}});
    }
    QHttpServerResponse response(QByteArrayLiteral("application/json"),
                                 QJsonDocument(body).toJson(QJsonDocument::Compact),
                                 static_cast<QHttpServerResponse::StatusCode>(status));
    response.setHeader(QByteArrayLiteral("x-sb-error-code"), code.toUtf8());
    return response;
}

} // namespace wenu::devstack
