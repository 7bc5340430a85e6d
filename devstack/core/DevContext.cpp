#include "devstack/core/DevContext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QUuid>

namespace wenu::devstack {

namespace {

QHttpServerResponse gatewayError(const QString &message, const QString &hint)
{
    return jsonResponse(QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("hint"), hint}},
                        QHttpServerResponse::StatusCode::Unauthorized);
}

// The REST service's answer to a token it cannot accept.
QHttpServerResponse tokenError(const char *code, const QString &message)
{
    auto response = jsonResponse(
        QJsonObject{
            {QStringLiteral("code"), QLatin1String(code)},
            {QStringLiteral("details"), QJsonValue::Null},
            {QStringLiteral("hint"), QJsonValue::Null},
            {QStringLiteral("message"), message},
        },
        QHttpServerResponse::StatusCode::Unauthorized);
    response.setHeader("WWW-Authenticate",
                       QByteArrayLiteral("Bearer error=\"invalid_token\", error_description=\"") + message.toUtf8()
                           + '"');
    return response;
}

QByteArray bearerToken(const QHttpServerRequest &request)
{
    const QByteArray authorization = request.value("Authorization").trimmed();
    if (authorization.size() < 7 || authorization.left(7).toLower() != "bearer ")
        return {};
    return authorization.mid(7).trimmed();
}

const char *roleName(Caller::Role role)
{
    switch (role) {
    case Caller::Role::anon: return "anon";
    case Caller::Role::authenticated: return "authenticated";
    case Caller::Role::serviceRole: return "service_role";
    }
    return "anon";
}

// Enough for the requests of a few clients at once; each is a backend process.
constexpr int poolSize = 4;

// set_config(…, true) holds until the transaction ends, as SET LOCAL does.
QString settingsSql(bool restSession)
{
    QString sql =
        QStringLiteral("SELECT set_config('role', ?, true), set_config('request.jwt.claims', ?, true), "
                       "set_config('request.jwt.claim.sub', ?, true), set_config('request.jwt.claim.role', ?, true)");
    // Timestamps leave as the hosted service prints them: in UTC, "+00:00".
    // JIT costs more than it saves on a request's statement.
    if (restSession)
        sql += QStringLiteral(", set_config('TimeZone', 'UTC', true), set_config('jit', 'off', true)");
    return sql;
}

// The values of settingsSql's parameters. The role name is one of three
// constants, never request text.
QList<QByteArray> settingsValues(const Caller &caller)
{
    QByteArray claimsText = caller.claimsText;
    if (claimsText.isEmpty() || !caller.claims.contains(QStringLiteral("role"))) {
        QJsonObject claims = caller.claims;
        if (!claims.contains(QStringLiteral("role")))
            claims.insert(QStringLiteral("role"), QLatin1String(roleName(caller.role)));
        claimsText = QJsonDocument(claims).toJson(QJsonDocument::Compact);
    }
    return {QByteArray(roleName(caller.role)), claimsText, caller.userId.toUtf8(), QByteArray(roleName(caller.role))};
}

} // namespace

DevContext::DevContext(DevSettings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_initialSettings(m_settings)
    , m_connections(m_settings)
    , m_pool(m_settings, poolSize)
{
    m_jwt.setSecret(m_settings.jwtSecret);
    m_requestLog.setMaximumBytes(m_settings.limits.requestLogBytes);
}

DevContext::~DevContext() = default;

bool DevContext::openDatabase(QString *error)
{
    return m_connections.open(error);
}

QSqlDatabase DevContext::adminDatabase()
{
    using Purpose = DatabaseConnections::Purpose;
    return m_connections.connection(Purpose::admin).value_or(m_connections.current(Purpose::admin));
}

QHttpServerResponse DevContext::whileDatabaseUp(const std::function<QHttpServerResponse()> &handler,
                                                const std::function<QHttpServerResponse()> &unavailable)
{
    using Purpose = DatabaseConnections::Purpose;
    if (!m_connections.connection(Purpose::admin) || !m_connections.connection(Purpose::caller))
        return unavailable();
    QHttpServerResponse response = handler();
    if (!m_connections.healthy())
        return unavailable();
    return response;
}

QHttpServerResponse DevContext::sessionEndedResponse()
{
    return tokenError("PGRST301", QStringLiteral("JWT session has ended"));
}

std::optional<Caller> DevContext::authenticate(const QHttpServerRequest &request, QHttpServerResponse *error,
                                               bool checkSession)
{
    const auto fail = [error](QHttpServerResponse response) -> std::optional<Caller> {
        if (error)
            *error = std::move(response);
        return std::nullopt;
    };

    // Like the hosted gateway, the key may also come as a query parameter
    // (websocket clients cannot set headers).
    QString apiKey = QString::fromUtf8(request.value("apikey"));
    if (apiKey.isEmpty())
        apiKey = request.query().queryItemValue(QStringLiteral("apikey"), QUrl::FullyDecoded);
    if (apiKey.isEmpty())
        return fail(gatewayError(QStringLiteral("No API key found in request"),
                                 QStringLiteral("No `apikey` request header or url param was found.")));
    if (apiKey != m_settings.anonKey && apiKey != m_settings.serviceKey)
        return fail(gatewayError(QStringLiteral("Invalid API key"),
                                 QStringLiteral("Double check your Supabase `anon` or `service_role` API key.")));

    const QByteArray bearer = bearerToken(request);
    Caller caller;
    if (bearer.isEmpty() || bearer == m_settings.anonKey.toUtf8()) {
        caller.claims = QJsonObject{{QStringLiteral("role"), QStringLiteral("anon")}};
        return caller;
    }
    if (bearer == m_settings.serviceKey.toUtf8()) {
        caller.role = Caller::Role::serviceRole;
        caller.claims = QJsonObject{{QStringLiteral("role"), QStringLiteral("service_role")}};
        return caller;
    }

    const auto claims = m_jwt.verify(bearer, QDateTime::currentSecsSinceEpoch());
    if (!claims) {
        if (m_jwt.verifySignature(bearer))
            return fail(tokenError("PGRST303", QStringLiteral("JWT expired")));
        return fail(tokenError("PGRST301", QStringLiteral("JWSError JWSInvalidSignature")));
    }
    caller.claims = *claims;
    caller.claimsText = m_jwt.claimsText(bearer);
    const QString role = claims->value(QStringLiteral("role")).toString();
    if (role == QLatin1String("service_role")) {
        caller.role = Caller::Role::serviceRole;
    } else if (role == QLatin1String("authenticated")) {
        caller.role = Caller::Role::authenticated;
        caller.userId = claims->value(QStringLiteral("sub")).toString().toLower();
        if (caller.userId.isEmpty())
            return fail(tokenError("PGRST301", QStringLiteral("JWT has no subject")));
        if (checkSession && sessionEnded(*claims))
            return fail(sessionEndedResponse());
    } else if (role != QLatin1String("anon")) {
        // Any other role would switch the database session to it; the hosted
        // service has no further roles a client may use.
        return fail(tokenError("PGRST301", QStringLiteral("JWT role is not permitted")));
    }
    return caller;
}

DatabaseStatement DevContext::callerSettings(const Caller &caller)
{
    // Left to right: the session is checked before the role changes.
    static const QByteArray sql =
        numberedParameters(settingsSql(true).replace(QLatin1String("SELECT "),
                                                     QLatin1String("SELECT auth.require_active_session(?::uuid), ")))
            .toUtf8();
    DatabaseStatement statement{sql, {}};
    const QString sessionId = caller.claims.value(QStringLiteral("session_id")).toString();
    statement.parameters.append(QUuid::fromString(sessionId).isNull() ? std::nullopt
                                                                      : std::optional<QByteArray>(sessionId.toUtf8()));
    for (const QByteArray &value : settingsValues(caller))
        statement.parameters.append(value);
    return statement;
}

bool DevContext::asCaller(const Caller &caller, const std::function<bool(QSqlDatabase &db)> &work, bool restSession)
{
    auto connection = m_connections.connection(DatabaseConnections::Purpose::caller);
    if (!connection)
        return false;
    QSqlDatabase &db = *connection;
    if (!db.transaction())
        return false;

    bool ok = false;
    {
        QSqlQuery setup(db);
        setup.prepare(settingsSql(restSession));
        for (const QByteArray &value : settingsValues(caller))
            setup.addBindValue(QString::fromUtf8(value));
        ok = setup.exec();
    }

    if (ok && work(db))
        return db.commit();
    db.rollback();
    // A statement that failed inside the transaction could not be deallocated
    // there (Qt warns "Unable to free statement"); without this the connection
    // would collect them for good.
    QSqlQuery(db).exec(QStringLiteral("DEALLOCATE ALL"));
    return false;
}

bool DevContext::sessionEnded(const QJsonObject &claims)
{
    const QString sessionId = claims.value(QStringLiteral("session_id")).toString();
    if (QUuid::fromString(sessionId).isNull())
        return false;
    QSqlQuery query(adminDatabase());
    query.prepare(QStringLiteral("SELECT 1 FROM auth.ended_sessions WHERE id = ?::uuid"));
    query.addBindValue(sessionId);
    // When it cannot be told, the token is not taken.
    return !query.exec() || query.next();
}

bool DevContext::userExists(const QString &userId)
{
    if (QUuid::fromString(userId).isNull())
        return false;
    QSqlQuery query(adminDatabase());
    query.prepare(QStringLiteral("SELECT 1 FROM auth.users WHERE id = ?::uuid"));
    query.addBindValue(userId);
    return query.exec() && query.next();
}

bool DevContext::reset(QString *error)
{
    const QString truncateAll = QStringLiteral(
        "DO $$ DECLARE tables text; BEGIN "
        "SELECT string_agg(format('%I.%I', schemaname, tablename), ', ') INTO tables FROM pg_tables "
        "WHERE schemaname IN ('public', 'auth', 'assistant', 'realtime'); "
        "IF tables IS NOT NULL THEN EXECUTE 'TRUNCATE ' || tables || ' RESTART IDENTITY CASCADE'; END IF; "
        "END $$");
    // A request still running from before the reset may hold a lock the truncate waits for while
    // waiting on one the truncate took; PostgreSQL then cancels the truncate, which is safe to
    // run again once the request has ended.
    const QString deadlockDetected = QStringLiteral("40P01");
    constexpr int attempts = 5;
    QSqlQuery query(adminDatabase());
    bool ok = query.exec(truncateAll);
    for (int retry = 1; !ok && retry < attempts && query.lastError().nativeErrorCode() == deadlockDetected; ++retry)
        ok = query.exec(truncateAll);
    if (!ok) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    m_requestLog.clear();
    m_mailbox.clear();
    m_refusals.clear();
    // The two that /devstack/v1/settings may change.
    m_settings.accessTokenLifetimeSeconds = m_initialSettings.accessTokenLifetimeSeconds;
    m_settings.emailConfirmation = m_initialSettings.emailConfirmation;
    Q_EMIT wasReset();
    return true;
}

QHttpServerResponse jsonResponse(const QJsonValue &body, QHttpServerResponse::StatusCode status)
{
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A scalar: encode it inside an array and strip the brackets.
        text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        text = text.mid(1, text.size() - 2);
    }
    return QHttpServerResponse(QByteArrayLiteral("application/json; charset=utf-8"), text, status);
}

} // namespace wenu::devstack
