/*
 * Issues the token answer for a sign-in and checks the bearer tokens that come back. start creates
 * the session and its first refresh token in the store, then hands over to resume, which signs the
 * access token and builds the answer for a refreshed session as well. caller goes the other way,
 * from the request header through the JWT check to the user and session records. The class holds
 * only references, so the context and the store must outlive it.
 */
#include "devstack/auth/AuthSessions.h"

#include "devstack/auth/AuthStore.h"
#include "devstack/core/DevContext.h"

#include <QDateTime>
#include <QHttpServerRequest>

namespace wenu::devstack {

namespace {

AuthError badJwt(const QString &message)
{
    return {403, QStringLiteral("bad_jwt"), message, {}};
}

} // namespace

AuthSessions::AuthSessions(DevContext &context, AuthStore &store)
    : m_context(context)
    , m_store(store)
{ }

std::optional<QJsonObject> AuthSessions::start(const QString &userId, const QString &issuer)
{
    // The session comes first because the refresh token is stored with its id.
    const auto sessionId = m_store.createSession(userId);
    if (!sessionId)
        return std::nullopt;
    const auto refreshToken = m_store.issueRefreshToken(userId, *sessionId);
    if (!refreshToken)
        return std::nullopt;
    return resume(userId, *sessionId, *refreshToken, issuer);
}

std::optional<QJsonObject> AuthSessions::resume(const QString &userId, const QString &sessionId,
                                                const QString &refreshToken, const QString &issuer) const
{
    // The user is read anew for each answer, so a refreshed token carries the current e-mail and
    // metadata. An empty object means no such user or a failed query, and no token is signed.
    const QJsonObject user = m_store.userJson(userId);
    if (user.isEmpty())
        return std::nullopt;
    // One clock reading feeds all the times, so the token and the answer agree: at 1000 with a
    // lifetime of 3600, both "exp" and "expires_at" are 4600.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const int lifetime = m_context.settings().accessTokenLifetimeSeconds;
    const QJsonObject claims{
        {QStringLiteral("iss"), issuer},
        {QStringLiteral("sub"), userId},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("exp"), now + lifetime},
        {QStringLiteral("iat"), now},
        {QStringLiteral("email"), user.value(QStringLiteral("email"))},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("app_metadata"), user.value(QStringLiteral("app_metadata"))},
        {QStringLiteral("user_metadata"), user.value(QStringLiteral("user_metadata"))},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("aal"), QStringLiteral("aal1")},
        {QStringLiteral("session_id"), sessionId},
        {QStringLiteral("is_anonymous"), false},
    };
    return QJsonObject{
        {QStringLiteral("access_token"), QString::fromLatin1(m_context.jwt().sign(claims))},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
        {QStringLiteral("expires_in"), lifetime},
        {QStringLiteral("expires_at"), now + lifetime},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("user"), user},
    };
}

std::variant<SignedInCaller, AuthError> AuthSessions::caller(const QHttpServerRequest &request) const
{
    const QByteArray header = request.value("Authorization");
    if (!header.toLower().startsWith("bearer "))
        return AuthError::noAuthorization();
    // The scheme is matched in any case, but the token is cut from the original header, since
    // lower-casing would corrupt its base64url text. "bearer " is 7 characters long.
    const QByteArray token = header.mid(7).trimmed();
    if (token.isEmpty())
        return AuthError::noAuthorization();

    const auto claims = m_context.jwt().verify(token, QDateTime::currentSecsSinceEpoch());
    if (!claims) {
        // This second check only picks the wording: a token whose signature still verifies is
        // reported as expired. Both cases are refused with 403 bad_jwt.
        const bool expired = m_context.jwt().verifySignature(token).has_value();
        return badJwt(
            expired ? QStringLiteral(
                "invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired")
                    : QStringLiteral("invalid JWT: unable to parse or verify signature, token signature is invalid"));
    }
    const QString subject = claims->value(QStringLiteral("sub")).toString();
    if (subject.isEmpty())
        return badJwt(QStringLiteral("invalid claim: missing sub claim"));
    // The store answers a subject that is not a UUID with no user, so a malformed id ends in
    // user_not_found too.
    const auto user = m_store.userById(subject);
    if (!user)
        return AuthError{
            403, QStringLiteral("user_not_found"), QStringLiteral("User from sub claim in JWT does not exist"), {}};
    const QString sessionId = claims->value(QStringLiteral("session_id")).toString();
    // The question is whether an ending was recorded, not whether a session row exists, because
    // tokens minted outside this service may have no row.
    if (!sessionId.isEmpty() && m_store.sessionEnded(sessionId))
        return AuthError{403,
                         QStringLiteral("session_not_found"),
                         QStringLiteral("Session from session_id claim in JWT does not exist"),
                         {}};
    return SignedInCaller{user->id, sessionId};
}

} // namespace wenu::devstack
