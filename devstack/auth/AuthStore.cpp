/*
 * Keeps users, sessions, refresh tokens, PKCE flow states and one-time tokens in the database's
 * auth schema. The statements all pass through run, which binds the values and turns a database
 * error into an empty optional. A sign-in goes from createSession to issueRefreshToken, and
 * rotateRefreshToken then replaces that token on each refresh. A PKCE flow goes from
 * createFlowState to issueAuthCode, then flowStateByAuthCode and consumeFlowState. Secrets are
 * looked up by hashing what the client presents, so the clear text exists only in the value handed
 * out.
 */
#include "devstack/auth/AuthStore.h"

#include "base/Log.h"
#include "devstack/auth/AuthTokens.h"
#include "devstack/core/DevContext.h"

#include <QJsonDocument>
#include <QSqlError>
#include <QUuid>

namespace wenu::devstack {

namespace {

// As the hosted service: an auth code lives five minutes, an e-mail link an hour.
constexpr int flowStateLifetimeSeconds = 300;
constexpr int emailLinkLifetimeSeconds = 3600;

// Empty text becomes a typed SQL NULL. Bound as it is, an empty string would make a ?::uuid cast
// fail.
QVariant nullableText(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The all-zero UUID counts as no id as well, since fromString gives the null UUID for unreadable
// text.
bool isUuid(const QString &text)
{
    return !QUuid::fromString(text).isNull();
}

// Text that is not a JSON object, NULL included, gives an empty object.
QJsonObject jsonObject(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

AuthStore::AuthStore(DevContext &context)
    : m_context(context)
{ }

// Values are bound by position, so their order must follow the question marks in the SQL. The
// returned query stands before its first row: callers need next() before value(). An empty
// optional means the statement failed, while a statement that matched no row still returns a
// query.
std::optional<QSqlQuery> AuthStore::run(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(m_context.adminDatabase());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        // The database's text may quote the values (a password among them):
        // only the error's code goes to the log.
        logLine(QStringLiteral("❌"), QStringLiteral("Auth"),
                QStringLiteral("Database error (SQLSTATE %1)").arg(query.lastError().nativeErrorCode()));
        return std::nullopt;
    }
    return query;
}

// The condition is pasted into the SQL, so it must be fixed text with exactly one placeholder; the
// value itself is bound. The column order has to match the value indexes below. No match and a
// failed query look the same to the caller.
std::optional<AuthUser> AuthStore::userWhere(const QString &condition, const QVariant &value) const
{
    auto query = run(QStringLiteral("SELECT id::text, email, email_confirmed_at IS NOT NULL, raw_app_meta_data::text, "
                                    "coalesce(raw_user_meta_data, '{}'::jsonb)::text FROM auth.users WHERE ")
                         + condition,
                     {value});
    if (!query || !query->next())
        return std::nullopt;
    return AuthUser{query->value(0).toString(), query->value(1).toString(), query->value(2).toBool(),
                    jsonObject(query->value(3)), jsonObject(query->value(4))};
}

std::optional<AuthUser> AuthStore::userById(const QString &id) const
{
    // PostgreSQL raises an error when it casts malformed text to uuid. Testing first makes a bad
    // id an ordinary miss instead of a logged database error.
    if (!isUuid(id))
        return std::nullopt;
    return userWhere(QStringLiteral("id = ?::uuid"), id);
}

std::optional<AuthUser> AuthStore::userByEmail(const QString &email) const
{
    return userWhere(QStringLiteral("lower(email) = lower(?)"), email);
}

std::optional<QString> AuthStore::createUser(const QString &email, const QString &password, const QJsonObject &metadata,
                                             bool confirmed)
{
    auto query = run(QStringLiteral("SELECT auth.create_user(?, ?, ?::jsonb, ?)::text"),
                     {email, password, jsonText(metadata), confirmed});
    if (!query || !query->next())
        return std::nullopt;
    return query->value(0).toString();
}

bool AuthStore::passwordMatches(const QString &userId, const QString &password) const
{
    auto query = run(QStringLiteral("SELECT auth.password_matches(?::uuid, ?)"), {userId, password});
    // A failed query, no row and a NULL result all count as a mismatch.
    return query && query->next() && query->value(0).toBool();
}

bool AuthStore::setPassword(const QString &userId, const QString &password)
{
    // True says that the statement ran without an error; its result is not read.
    return run(QStringLiteral("SELECT auth.set_password(?::uuid, ?)"), {userId, password}).has_value();
}

bool AuthStore::confirmEmail(const QString &userId)
{
    return run(QStringLiteral("SELECT auth.confirm_email(?::uuid)"), {userId}).has_value();
}

bool AuthStore::noteEmailSent(const QString &userId, const QString &kind)
{
    // A column name cannot be bound as a value, so it is chosen from two constants. Any kind other
    // than "recovery" stamps the confirmation column.
    const QString column =
        kind == QLatin1String("recovery") ? QStringLiteral("recovery_sent_at") : QStringLiteral("confirmation_sent_at");
    return run(QStringLiteral("UPDATE auth.users SET %1 = now() WHERE id = ?::uuid").arg(column), {userId}).has_value();
}

QJsonObject AuthStore::userJson(const QString &userId) const
{
    auto query = run(QStringLiteral("SELECT auth.user_json(?::uuid)::text"), {userId});
    // The empty object stands for failure, and AuthSessions::resume relies on that to refuse a
    // token.
    if (!query || !query->next())
        return {};
    return jsonObject(query->value(0));
}

std::optional<QString> AuthStore::googleUser(const QString &googleSub, const QString &email)
{
    auto query = run(QStringLiteral("SELECT auth.devstack_google_user(?, ?)::text"), {googleSub, email});
    if (!query || !query->next())
        return std::nullopt;
    return query->value(0).toString();
}

std::optional<QString> AuthStore::createSession(const QString &userId)
{
    auto query =
        run(QStringLiteral("INSERT INTO auth.sessions (user_id) VALUES (?::uuid) RETURNING id::text"), {userId});
    if (!query || !query->next())
        return std::nullopt;
    const QString sessionId = query->value(0).toString();
    // The id is handed out only when the sign-in time was stored as well.
    if (!run(QStringLiteral("UPDATE auth.users SET last_sign_in_at = now() WHERE id = ?::uuid"), {userId}))
        return std::nullopt;
    return sessionId;
}

bool AuthStore::sessionEnded(const QString &sessionId) const
{
    if (!isUuid(sessionId))
        return false;
    auto query = run(QStringLiteral("SELECT 1 FROM auth.ended_sessions WHERE id = ?::uuid"), {sessionId});
    return query && query->next();
}

bool AuthStore::endSessions(const QString &userId, const QString &scope, const QString &currentSessionId)
{
    // Deleting the sessions and recording them as ended is a single statement, so a session cannot
    // vanish without its id reaching ended_sessions, where sessionEnded looks for it.
    QString sql = QStringLiteral("WITH ended AS (DELETE FROM auth.sessions WHERE user_id = ?::uuid");
    QVariantList values{userId};
    if (scope != QLatin1String("global")) {
        // A token without a session id has no current session: "local" ends
        // nothing, "others" ends them all.
        sql += scope == QLatin1String("local") ? QStringLiteral(" AND id = ?::uuid")
                                               : QStringLiteral(" AND id IS DISTINCT FROM ?::uuid");
        // The NULL gives both scopes their meaning without a current session: "id = NULL" is true
        // for no row, while "id IS DISTINCT FROM NULL" is true for every row with an id. It is
        // appended after the user id to match the placeholder order.
        values.append(isUuid(currentSessionId) ? QVariant(currentSessionId) : QVariant(QMetaType::fromType<QString>()));
    }
    sql += QStringLiteral(
        " RETURNING id, user_id) INSERT INTO auth.ended_sessions (id, user_id) SELECT id, user_id FROM ended");
    if (!run(sql, values))
        return false;
    // The caller's own session ends too, even when its token was minted outside this service.
    if (scope == QLatin1String("others") || !isUuid(currentSessionId))
        return true;
    // For a session that had a row, the statement above has already recorded this id, hence ON
    // CONFLICT DO NOTHING.
    return run(QStringLiteral(
                   "INSERT INTO auth.ended_sessions (id, user_id) VALUES (?::uuid, ?::uuid) ON CONFLICT DO NOTHING"),
               {currentSessionId, userId})
        .has_value();
}

std::optional<QString> AuthStore::issueRefreshToken(const QString &userId, const QString &sessionId,
                                                    const QString &parentHash)
{
    // The token leaves in clear only through the return value; the table gets its hash. parentHash
    // is already a hash and is stored as given, or as NULL for the first token of a session.
    const QString token = AuthTokens::randomSecret();
    if (!run(QStringLiteral("INSERT INTO auth.refresh_tokens (token_hash, parent_hash, user_id, session_id) "
                            "VALUES (?, ?, ?::uuid, ?::uuid)"),
             {AuthTokens::hashOf(token), nullableText(parentHash), userId, sessionId}))
        return std::nullopt;
    return token;
}

AuthStore::RotationResult AuthStore::rotateRefreshToken(const QString &refreshToken)
{
    // The update both tests and spends the token. When two requests present the same token at
    // once, the row lock lets only one of them see "NOT revoked" and get the row back.
    const QString hash = AuthTokens::hashOf(refreshToken);
    auto revoked = run(QStringLiteral("UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
                                      "WHERE token_hash = ? AND NOT revoked RETURNING user_id::text, session_id::text"),
                       {hash});
    // A default RotationResult carries the outcome "failed", which keeps a database error apart
    // from an unknown token.
    if (!revoked)
        return {};
    if (revoked->next()) {
        RotationResult result{Rotation::rotated, revoked->value(0).toString(), revoked->value(1).toString(), {}};
        // The spent token's hash becomes the successor's parent, which links the tokens of a
        // session into a chain.
        const auto successor = issueRefreshToken(result.userId, result.sessionId, hash);
        if (!successor
            || !run(QStringLiteral("UPDATE auth.sessions SET refreshed_at = now() WHERE id = ?::uuid"),
                    {result.sessionId}))
            return {};
        result.refreshToken = *successor;
        return result;
    }

    // Either unknown, or spent before: a replayed token may have been stolen,
    // so nothing of its session stays usable.
    auto spent =
        run(QStringLiteral("UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
                           "WHERE session_id = (SELECT session_id FROM auth.refresh_tokens WHERE token_hash = ?) "
                           "RETURNING 1"),
            {hash});
    if (!spent)
        return {};
    // An unknown hash makes the subquery NULL, which equals no session, so no row returns and the
    // outcome is notFound. A known one returns at least its own row, even if it was revoked
    // before. With a chain A, B, C, presenting A again revokes C too.
    return {spent->next() ? Rotation::alreadyUsed : Rotation::notFound, {}, {}, {}};
}

std::optional<QString> AuthStore::createFlowState(const QString &userId, const PkceChallenge &challenge,
                                                  const QString &providerType, const QString &authenticationMethod)
{
    auto query =
        run(QStringLiteral("INSERT INTO auth.flow_state (user_id, code_challenge, code_challenge_method, "
                           "provider_type, authentication_method) VALUES (?::uuid, ?, ?, ?, ?) RETURNING id::text"),
            {nullableText(userId), challenge.challenge, challenge.method, providerType, authenticationMethod});
    // The user id may be empty, for a flow that has no user yet. It is stored as NULL, and
    // flowStateByAuthCode turns it back into empty text.
    if (!query || !query->next())
        return std::nullopt;
    return query->value(0).toString();
}

std::optional<QString> AuthStore::issueAuthCode(const QString &flowStateId)
{
    // A second code for the same flow state overwrites the first one's hash, so the earlier code
    // no longer matches, and the lifetime starts again.
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto query = run(QStringLiteral("UPDATE auth.flow_state SET auth_code_hash = ?, auth_code_issued_at = now(), "
                                    "updated_at = now() WHERE id = ?::uuid RETURNING 1"),
                     {AuthTokens::hashOf(code), flowStateId});
    // RETURNING 1 makes a missing flow state visible: an update that matches nothing succeeds but
    // has no row.
    if (!query || !query->next())
        return std::nullopt;
    return code;
}

std::optional<FlowState> AuthStore::flowStateByAuthCode(const QString &authCode) const
{
    auto query =
        run(QStringLiteral("SELECT id::text, coalesce(user_id::text, ''), code_challenge, code_challenge_method, "
                           "authentication_method, coalesce(auth_code_issued_at, created_at) "
                           "< now() - make_interval(secs => ?) FROM auth.flow_state WHERE auth_code_hash = ?"),
            {flowStateLifetimeSeconds, AuthTokens::hashOf(authCode)});
    // Expiry is reported, not filtered out, so the caller can tell an old code from an unknown
    // one. The limit is strict: a code issued at 12:00:00 is still good at 12:05:00 and expired a
    // second later. This lookup leaves the row in place; consumeFlowState spends it.
    if (!query || !query->next())
        return std::nullopt;
    return FlowState{query->value(0).toString(), query->value(1).toString(),
                     PkceChallenge{query->value(2).toString(), query->value(3).toString()}, query->value(4).toString(),
                     query->value(5).toBool()};
}

bool AuthStore::consumeFlowState(const QString &flowStateId)
{
    // Of two simultaneous calls only one deletes the row and gets true. A failed query also gives
    // false.
    auto query = run(QStringLiteral("DELETE FROM auth.flow_state WHERE id = ?::uuid RETURNING 1"), {flowStateId});
    return query && query->next();
}

bool AuthStore::storeOneTimeToken(const QString &userId, const QString &tokenType, const QString &token,
                                  const QString &flowStateId)
{
    // There is one row per user and token type, so a new recovery link voids the previous one but
    // leaves a pending confirmation alone. Resetting created_at gives the new link its full hour.
    return run(QStringLiteral(
                   "INSERT INTO auth.one_time_tokens (user_id, token_type, token_hash, flow_state_id) "
                   "VALUES (?::uuid, ?, ?, ?::uuid) ON CONFLICT (user_id, token_type) DO UPDATE SET "
                   "token_hash = EXCLUDED.token_hash, flow_state_id = EXCLUDED.flow_state_id, created_at = now()"),
               {userId, tokenType, AuthTokens::hashOf(token), nullableText(flowStateId)})
        .has_value();
}

std::optional<OneTimeToken> AuthStore::consumeOneTimeToken(const QString &token, const QString &tokenType)
{
    // Reading and deleting are one step, so a link works once. An expired token is removed too and
    // returned with its flag set; a second try finds nothing. A token presented under the wrong
    // type matches no row and stays usable under its own.
    auto query = run(QStringLiteral("DELETE FROM auth.one_time_tokens WHERE token_hash = ? AND token_type = ? "
                                    "RETURNING user_id::text, coalesce(flow_state_id::text, ''), "
                                    "created_at < now() - make_interval(secs => ?)"),
                     {AuthTokens::hashOf(token), tokenType, emailLinkLifetimeSeconds});
    if (!query || !query->next())
        return std::nullopt;
    return OneTimeToken{query->value(0).toString(), query->value(1).toString(), query->value(2).toBool()};
}

} // namespace wenu::devstack
