/*
 * Registers the HTTP routes through which tests create users and steer the devstack, with one gate
 * in front of them all: each handler calls refusal first and goes on only when it returns nothing.
 * Handlers that can answer at once return a response; the two that drop realtime connections take
 * the responder instead and answer from a callback. Request fields are checked before anything is
 * changed, so a 400 leaves users, settings and refusals as they were.
 */
#include "devstack/core/AdminApi.h"

#include "base/Log.h"
#include "devstack/auth/AuthError.h"
#include "devstack/auth/AuthStore.h"
#include "devstack/auth/EmailAddress.h"
#include "devstack/core/DevContext.h"
#include "devstack/realtime/RealtimeHub.h"

#include <QHttpServer>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>

namespace wenu::devstack {

namespace {

using StatusCode = QHttpServerResponse::StatusCode;

// The auth service's error shape.
QHttpServerResponse authError(const QHttpServerRequest &request, StatusCode status, const QString &code,
                              const QString &message)
{
    return AuthError{int(status), code, message, {}}.toResponse(request);
}

} // namespace

// Both references are kept and the registered handlers capture this object, so the context and the
// hub must outlive it, and it must stay alive while the server can call the handlers.
AdminApi::AdminApi(DevContext &context, RealtimeHub &realtime, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_realtime(realtime)
{ }

void AdminApi::registerRoutes(QHttpServer &server)
{
    using Method = QHttpServerRequest::Method;
    server.route(QStringLiteral("/auth/v1/admin/users"), Method::Post, [this](const QHttpServerRequest &request) {
        // The response type is move-only, so it has to be moved out of the optional.
        if (auto refused = refusal(request))
            return std::move(*refused);
        // The key check comes before this, so a caller without the service key gets its refusal
        // rather than the 503.
        return m_context.whileDatabaseUp(
            [&] { return createUser(request); },
            [&request] {
                return authError(request, StatusCode::ServiceUnavailable, QStringLiteral("service_unavailable"),
                                 QStringLiteral("Service temporarily unavailable, please try again"));
            });
    });
    server.route(QStringLiteral("/devstack/v1/requests"), Method::Get | Method::Delete,
                 [this](const QHttpServerRequest &request) {
                     if (auto refused = refusal(request))
                         return std::move(*refused);
                     if (request.method() == Method::Delete) {
                         m_context.requestLog().clear();
                         return QHttpServerResponse(StatusCode::NoContent);
                     }
                     return jsonResponse(m_context.requestLog().toJson());
                 });
    server.route(QStringLiteral("/devstack/v1/emails"), Method::Get, [this](const QHttpServerRequest &request) {
        if (auto refused = refusal(request))
            return std::move(*refused);
        return jsonResponse(m_context.mailbox().toJson());
    });
    server.route(QStringLiteral("/devstack/v1/settings"), Method::Put, [this](const QHttpServerRequest &request) {
        if (auto refused = refusal(request))
            return std::move(*refused);
        return updateSettings(request);
    });
    server.route(QStringLiteral("/devstack/v1/refusals"), Method::Post, [this](const QHttpServerRequest &request) {
        if (auto refused = refusal(request))
            return std::move(*refused);
        return addRefusal(request);
    });
    server.route(QStringLiteral("/devstack/v1/realtime/drop"), Method::Post,
                 [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     // With a responder, nothing is sent by returning: each way out must write to
                     // it or hand it on, once.
                     if (auto refused = refusal(request)) {
                         refused->write(std::move(responder));
                         return;
                     }
                     answerOnceRealtimeClosed(std::move(responder));
                 });
    server.route(QStringLiteral("/devstack/v1/reset"), Method::Post,
                 [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                     if (auto refused = refusal(request)) {
                         refused->write(std::move(responder));
                         return;
                     }
                     QString error;
                     // The database goes first: when its reset fails, the realtime connections are
                     // not dropped here, and the caller gets a 500 with a general message while
                     // the detail goes to the log.
                     if (!m_context.reset(&error)) {
                         logLine(QStringLiteral("⚠️"), QStringLiteral("Devstack"),
                                 QStringLiteral("Could not reset the database: %1").arg(escapedForLog(error)));
                         authError(request, StatusCode::InternalServerError, QStringLiteral("unexpected_failure"),
                                   QStringLiteral("Could not reset the database"))
                             .write(std::move(responder));
                         return;
                     }
                     answerOnceRealtimeClosed(std::move(responder));
                 });
}

// Both the drop and the reset route end here. The responder can only be moved, so a shared pointer
// holds it for the callback and keeps it alive until the hub has called back and let go of it.
void AdminApi::answerOnceRealtimeClosed(QHttpServerResponder &&responder)
{
    // The caller may have gone by then, and its socket with it.
    auto waiting = std::make_shared<QHttpServerResponder>(std::move(responder));
    m_realtime.dropAllConnections([waiting, socket = QPointer<QTcpSocket>(waiting->socket())] {
        if (socket)
            waiting->write(QHttpServerResponder::StatusCode::NoContent);
    });
}

// Tells 401 from 403: a caller that cannot be authenticated gets the error handed to authenticate,
// which starts out as a bare 401, and one authenticated in another role gets 403 not_admin.
std::optional<QHttpServerResponse> AdminApi::refusal(const QHttpServerRequest &request)
{
    QHttpServerResponse error(StatusCode::Unauthorized);
    const auto caller = m_context.authenticate(request, &error);
    if (!caller)
        return error;
    if (caller->role != Caller::Role::serviceRole)
        return authError(request, StatusCode::Forbidden, QStringLiteral("not_admin"),
                         QStringLiteral("User not allowed"));
    return std::nullopt;
}

QHttpServerResponse AdminApi::createUser(const QHttpServerRequest &request)
{
    // A body that is not a JSON object becomes an empty one, so its e-mail reads as empty, has no
    // @ and is answered by the first validation error below.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    const QString password = body.value(QStringLiteral("password")).toString();
    if (!EmailAddress::isValid(email))
        return authError(request, StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("Unable to validate email address: invalid format"));
    if (password.isEmpty())
        return authError(request, StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("Password is required"));

    AuthStore store(m_context);
    // Looked up before creating, so that a taken address gets a 422 of its own.
    if (store.userByEmail(email))
        return authError(request, StatusCode::UnprocessableEntity, QStringLiteral("email_exists"),
                         QStringLiteral("A user with this email address has already been registered"));
    // Left out, user_metadata becomes an empty object and email_confirm false.
    const auto id = store.createUser(email, password, body.value(QStringLiteral("user_metadata")).toObject(),
                                     body.value(QStringLiteral("email_confirm")).toBool());
    // An empty object stands for both failures, no id and a user whose JSON comes back empty, so
    // one test covers them.
    const QJsonObject user = id ? store.userJson(*id) : QJsonObject();
    if (user.isEmpty())
        return authError(request, StatusCode::InternalServerError, QStringLiteral("unexpected_failure"),
                         QStringLiteral("Database error creating new user"));
    return jsonResponse(user);
}

// Both fields are optional, and both are checked before either is stored, so a refused request
// changes nothing. An empty object is accepted and changes nothing either.
QHttpServerResponse AdminApi::updateSettings(const QHttpServerRequest &request)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &parseError);
    if (!document.isObject())
        return authError(request, StatusCode::BadRequest, QStringLiteral("bad_json"),
                         QStringLiteral("Could not parse request body as JSON"));
    const QJsonObject body = document.object();
    const QJsonValue lifetime = body.value(QStringLiteral("access_token_lifetime_seconds"));
    const QJsonValue confirmation = body.value(QStringLiteral("email_confirmation"));
    // toInt gives 0 for a number that is not whole or does not fit an int, so 1.5 and 3000000000
    // are refused along with 0 and negatives. An explicit null is neither undefined nor a number
    // and is refused too.
    const bool lifetimeOk = lifetime.isUndefined() || (lifetime.isDouble() && lifetime.toInt() > 0);
    if (!lifetimeOk || (!confirmation.isUndefined() && !confirmation.isBool()))
        return authError(
            request, StatusCode::BadRequest, QStringLiteral("validation_failed"),
            QStringLiteral("access_token_lifetime_seconds must be a positive number, email_confirmation a boolean"));
    if (lifetime.isDouble())
        m_context.settings().accessTokenLifetimeSeconds = lifetime.toInt();
    if (confirmation.isBool())
        m_context.settings().emailConfirmation = confirmation.toBool();
    return QHttpServerResponse(StatusCode::NoContent);
}

QHttpServerResponse AdminApi::addRefusal(const QHttpServerRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body());
    const QJsonObject body = document.object();
    const QString method = body.value(QStringLiteral("method")).toString();
    const QString path = body.value(QStringLiteral("path")).toString();
    const QJsonValue times = body.value(QStringLiteral("times"));
    static const QStringList methods{QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PATCH"),
                                     QStringLiteral("DELETE")};
    constexpr int mostTimes = 100;
    // Absent is fine; otherwise 1 and 100 pass, 0 and 101 do not, and 2.5 reads as 0 and fails.
    const bool timesOk = times.isUndefined() || (times.isDouble() && times.toInt() >= 1 && times.toInt() <= mostTimes);
    // All four conditions share one answer. Methods are matched by exact case, so "get" fails, and
    // a body that is not an object is caught here, after its fields were read as empty above.
    if (!document.isObject() || !methods.contains(method) || !path.startsWith(QLatin1String("/rest/v1/")) || !timesOk)
        return authError(request, StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("method must be GET, POST, PATCH or DELETE, path start with /rest/v1/, "
                                        "times be a number from 1 to 100"));
    // Without times, the refusal is added with a count of 1.
    m_context.refusals().add(method, path, times.toInt(1));
    return QHttpServerResponse(StatusCode::NoContent);
}

} // namespace wenu::devstack
