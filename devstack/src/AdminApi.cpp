/*
 * Serves the admin and control routes of the development stack: creating users, reading or
 * clearing the request log, reading the mailbox, changing settings and dropping realtime
 * connections. registerRoutes ties each path to a handler that first asks refusal for an error
 * response and goes on only when there is none. createUser writes through the admin database, then
 * reads the new row back through userJson for its reply. updateSettings changes the settings held
 * in the shared DevContext, so other users of that context see the new values.
 */
#include "AdminApi.h"

#include "DevContext.h"
#include "RealtimeHub.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using StatusCode = QHttpServerResponse::StatusCode;

// The auth service's error shape.
QHttpServerResponse authError(StatusCode status, const QString &errorCode, const QString &message)
{
    // The status goes out twice, as the HTTP status and as code in the body, so a 403 reply also
    // carries 403 in its JSON.
    return jsonResponse(QJsonObject{{QStringLiteral("code"), int(status)},
                                    {QStringLiteral("error_code"), errorCode},
                                    {QStringLiteral("msg"), message}},
                        status);
}

// SQL NULL becomes JSON null and an object stays an object. Anything else goes through array(), so
// text that does not parse comes out as an empty array.
QJsonValue jsonColumn(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue::Null;
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// Converts to UTC with milliseconds, so 12:00 at UTC+2 is written as T10:00:00.000Z. SQL NULL
// stays a JSON null instead of an empty string.
QJsonValue timestampColumn(const QVariant &value)
{
    if (value.isNull())
        return QJsonValue::Null;
    return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// Both references are used while requests are handled, so the context and the hub must outlive
// this object.
AdminApi::AdminApi(DevContext &context, RealtimeHub &realtime, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_realtime(realtime)
{
}

// The handlers capture this, so the object must live for as long as the server can still call
// them.
void AdminApi::registerRoutes(QHttpServer &server)
{
    using Method = QHttpServerRequest::Method;
    server.route(QStringLiteral("/auth/v1/admin/users"), Method::Post, [this](const QHttpServerRequest &request) {
        // A value here means the request stops. QHttpServerResponse cannot be copied, so it is
        // moved out of the optional.
        if (auto refused = refusal(request))
            return std::move(*refused);
        return createUser(request);
    });
    server.route(QStringLiteral("/devstack/v1/requests"), Method::Get | Method::Delete,
                 [this](const QHttpServerRequest &request) {
                     if (auto refused = refusal(request))
                         return std::move(*refused);
                     // One handler serves both methods: DELETE empties the log and answers 204,
                     // GET falls through to return it.
                     if (request.method() == Method::Delete) {
                         m_context.requestLog().clear();
                         // The type is spelled out because all returns of a lambda without a
                         // declared return type must deduce the same one.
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
    server.route(QStringLiteral("/devstack/v1/realtime/drop"), Method::Post, [this](const QHttpServerRequest &request) {
        if (auto refused = refusal(request))
            return std::move(*refused);
        m_realtime.dropAllConnections();
        return QHttpServerResponse(StatusCode::NoContent);
    });
}

// Returns nullopt to let the request through. An unknown caller gets the response left by
// authenticate, a known one without the service role gets a 403.
std::optional<QHttpServerResponse> AdminApi::refusal(const QHttpServerRequest &request) const
{
    // Starts as a bare 401. authenticate gets its address and may replace it, and whatever it then
    // holds is sent when no caller is found.
    QHttpServerResponse error(StatusCode::Unauthorized);
    const auto caller = m_context.authenticate(request, &error);
    if (!caller)
        return error;
    if (caller->role != Caller::Role::serviceRole)
        return authError(StatusCode::Forbidden, QStringLiteral("not_admin"), QStringLiteral("User not allowed"));
    return std::nullopt;
}

// Checks the input before touching the database. Bad input gives 400, an address already in use
// 422, and a failed insert or reload 500.
QHttpServerResponse AdminApi::createUser(const QHttpServerRequest &request)
{
    // A body that is not a JSON object becomes an empty object here, so it is refused by the email
    // check below.
    const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    const QString password = body.value(QStringLiteral("password")).toString();
    if (email.isEmpty() || !email.contains(QLatin1Char('@')))
        return authError(StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("Unable to validate email address: invalid format"));
    if (password.isEmpty())
        return authError(StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("Password is required"));

    QSqlDatabase db = m_context.adminDatabase();
    QSqlQuery existing(db);
    // Both sides are lowered, so addresses that differ only in case count as the same user.
    existing.prepare(QStringLiteral("SELECT 1 FROM auth.users WHERE lower(email) = lower(?)"));
    existing.addBindValue(email);
    if (existing.exec() && existing.next())
        return authError(StatusCode::UnprocessableEntity, QStringLiteral("email_exists"),
                         QStringLiteral("A user with this email address has already been registered"));

    QSqlQuery insert(db);
    // Calling the function in a SELECT brings the new user's id back as a row, which next() must
    // reach before value(0) is read.
    insert.prepare(QStringLiteral("SELECT auth.create_user(?, ?, ?::jsonb, ?)"));
    insert.addBindValue(email);
    insert.addBindValue(password);
    // Metadata that is absent or not an object is sent as {}, which keeps the jsonb cast valid.
    insert.addBindValue(QString::fromUtf8(
        QJsonDocument(body.value(QStringLiteral("user_metadata")).toObject()).toJson(QJsonDocument::Compact)));
    // Only a JSON true confirms the address; an absent key or the string "true" counts as false.
    insert.addBindValue(body.value(QStringLiteral("email_confirm")).toBool());
    if (!insert.exec() || !insert.next())
        return authError(StatusCode::InternalServerError, QStringLiteral("unexpected_failure"),
                         insert.lastError().databaseText());
    // The reply is built from the stored row, so it shows the database's own timestamps and
    // metadata.
    const auto user = userJson(insert.value(0).toString());
    if (!user)
        return authError(StatusCode::InternalServerError, QStringLiteral("unexpected_failure"),
                         QStringLiteral("Database error loading user"));
    return jsonResponse(*user);
}

// A partial update: an absent key leaves its setting alone. Both values are checked before either
// is written, so a lifetime of 60 sent with a confirmation of "yes" gives 400 and changes nothing.
QHttpServerResponse AdminApi::updateSettings(const QHttpServerRequest &request)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body(), &parseError);
    // This covers text that does not parse as well as valid JSON of another kind, such as an
    // array.
    if (!document.isObject())
        return authError(StatusCode::BadRequest, QStringLiteral("bad_json"),
                         QStringLiteral("Could not parse request body as JSON"));
    const QJsonObject body = document.object();
    const QJsonValue lifetime = body.value(QStringLiteral("access_token_lifetime_seconds"));
    const QJsonValue confirmation = body.value(QStringLiteral("email_confirmation"));
    // toInt gives 0 for a number that is not whole or does not fit an int, so 1.5 is refused just
    // like 0 and -5. An explicit null is refused too, since it is not undefined.
    const bool lifetimeOk = lifetime.isUndefined() || (lifetime.isDouble() && lifetime.toInt() > 0);
    if (!lifetimeOk || (!confirmation.isUndefined() && !confirmation.isBool()))
        return authError(StatusCode::BadRequest, QStringLiteral("validation_failed"),
                         QStringLiteral("access_token_lifetime_seconds must be a positive number, email_confirmation a boolean"));
    if (lifetime.isDouble())
        m_context.settings().accessTokenLifetimeSeconds = lifetime.toInt();
    if (confirmation.isBool())
        m_context.settings().emailConfirmation = confirmation.toBool();
    return QHttpServerResponse(StatusCode::NoContent);
}

// Returns nullopt when no row has this id and also when the query fails, for instance on text that
// is not a UUID.
std::optional<QJsonObject> AdminApi::userJson(const QString &id) const
{
    QSqlQuery query(m_context.adminDatabase());
    // The columns are read by position below, so a change of order here must be matched there. The
    // text casts give jsonColumn something to parse.
    query.prepare(QStringLiteral("SELECT id, email, email_confirmed_at, raw_user_meta_data::text, "
                                 "raw_app_meta_data::text, created_at, updated_at, last_sign_in_at "
                                 "FROM auth.users WHERE id = ?::uuid"));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return std::nullopt;
    // Feeds both email_confirmed_at and confirmed_at, so the two agree; null means the address is
    // not confirmed.
    const QJsonValue confirmedAt = timestampColumn(query.value(2));
    // aud, role, phone and is_anonymous are constants, and the single email identity is derived
    // from the user's own id and address.
    return QJsonObject{
        {QStringLiteral("id"), query.value(0).toString()},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("email"), query.value(1).toString()},
        {QStringLiteral("email_confirmed_at"), confirmedAt},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("confirmed_at"), confirmedAt},
        {QStringLiteral("last_sign_in_at"), timestampColumn(query.value(7))},
        {QStringLiteral("app_metadata"), jsonColumn(query.value(4))},
        {QStringLiteral("user_metadata"), jsonColumn(query.value(3))},
        {QStringLiteral("identities"), QJsonArray{QJsonObject{
                                           {QStringLiteral("id"), query.value(0).toString()},
                                           {QStringLiteral("user_id"), query.value(0).toString()},
                                           {QStringLiteral("provider"), QStringLiteral("email")},
                                           {QStringLiteral("identity_data"),
                                            QJsonObject{{QStringLiteral("sub"), query.value(0).toString()},
                                                        {QStringLiteral("email"), query.value(1).toString()}}},
                                       }}},
        {QStringLiteral("created_at"), timestampColumn(query.value(5))},
        {QStringLiteral("updated_at"), timestampColumn(query.value(6))},
        {QStringLiteral("is_anonymous"), false},
    };
}
