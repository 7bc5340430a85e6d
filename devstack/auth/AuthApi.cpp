/*
 * Answers the HTTP requests of an auth service: each route runs through guarded, then a handler
 * that checks its input, works on the store and returns JSON or a redirect. Sessions begin in two
 * ways. Sign-up and the password and PKCE grants return one as JSON, while the browser routes
 * verify and authorize send the browser back to the app with either a one-time code or the session
 * itself in the URL. A PKCE challenge given at sign-up, recovery or authorize is kept as a flow
 * state, which the later code exchange must match. Store and sessions are shared by all handlers.
 */
#include "devstack/auth/AuthApi.h"

#include "devstack/auth/AuthHttp.h"
#include "devstack/auth/AuthTokens.h"
#include "devstack/auth/EmailAddress.h"
#include "devstack/core/DevContext.h"
#include "devstack/core/RequestText.h"

#include <QHttpServer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace wenu::devstack {

namespace {

using StatusCode = QHttpServerResponse::StatusCode;
using Pairs = AuthHttp::Pairs;

// The one account that "Sign in with Google" signs in here.
const QString googleSubject = QStringLiteral("100000000000000000001");
const QString googleEmail = QStringLiteral("google.user@devstack.local");

// Both limits count UTF-8 bytes, not characters, so three "é" (two bytes each) already reach the
// minimum of 6.
constexpr int minimumPasswordBytes = 6;
constexpr int maximumPasswordBytes = 72; // bcrypt ignores everything beyond

// The shared answer for a store or session step that did not succeed. The message stays general,
// so the caller does not learn which step it was.
AuthError unexpectedFailure()
{
    return {500,
            QStringLiteral("unexpected_failure"),
            QStringLiteral("Unexpected failure, please check server logs for more information"),
            {}};
}

// Returns an error to send, or nullopt when the request may go on. *result is written only for a
// complete, valid challenge; a caller that finds it still empty follows the implicit flow instead
// of PKCE.
std::optional<AuthError> readChallenge(const QString &challenge, const QString &method,
                                       std::optional<PkceChallenge> *result)
{
    // Neither value given is not an error: the app simply did not ask for PKCE. One without the
    // other is refused below, since a challenge cannot be checked without knowing its method.
    if (challenge.isEmpty() && method.isEmpty())
        return std::nullopt;
    if (challenge.isEmpty() || method.isEmpty())
        return AuthError::validation(QStringLiteral("PKCE flow requires code_challenge_method and code_challenge"));
    // Lower-cased so that "S256" and "s256" are stored alike and the later exchange meets a single
    // spelling.
    const QString normalised = method.toLower();
    if (normalised != QLatin1String("s256") && normalised != QLatin1String("plain"))
        return AuthError::validation(QStringLiteral("Unsupported code challenge method"));
    // The range is that of the PKCE standard. An S256 challenge is a 32-byte hash in unpadded
    // base64url, which comes to exactly 43 characters, so the usual challenge sits right on the
    // lower bound.
    if (challenge.size() < 43 || challenge.size() > 128)
        return AuthError::validation(QStringLiteral("code challenge has to be between 43 and 128 characters"));
    *result = PkceChallenge{challenge, normalised};
    return std::nullopt;
}

// Used for sign-up and for a password change, so both keep the same limits. An empty password
// counts as 0 bytes and is reported as weak; signUp catches that case earlier with its own
// message.
std::optional<AuthError> checkNewPassword(const QString &password)
{
    // Measured after encoding because bcrypt works on bytes: 40 times "é" is 40 characters but 80
    // bytes, and is refused.
    const qsizetype bytes = password.toUtf8().size();
    if (bytes < minimumPasswordBytes)
        return AuthError::weakPassword();
    if (bytes > maximumPasswordBytes)
        return AuthError{422,
                         QStringLiteral("validation_failed"),
                         QStringLiteral("Password cannot be longer than 72 characters"),
                         {}};
    return std::nullopt;
}

// Callers trim the address and turn away an empty one first, as each has its own wording for a
// missing e-mail.
std::optional<AuthError> checkEmail(const QString &email)
{
    if (!EmailAddress::isValid(email))
        return AuthError::badRequest(QStringLiteral("email_address_invalid"),
                                     QStringLiteral("Unable to validate email address: invalid format"));
    return std::nullopt;
}

// The implicit flow hands the session over in the fragment, keys in the
// hosted service's (alphabetical) order.
Pairs sessionFragment(const QJsonObject &session, const QString &type)
{
    // The two expiry values are JSON numbers and must be turned into text for the URL; toInteger
    // reads them as 64-bit integers, so a time in seconds is not cut short.
    Pairs pairs{
        {QStringLiteral("access_token"), session.value(QStringLiteral("access_token")).toString()},
        {QStringLiteral("expires_at"), QString::number(session.value(QStringLiteral("expires_at")).toInteger())},
        {QStringLiteral("expires_in"), QString::number(session.value(QStringLiteral("expires_in")).toInteger())},
        {QStringLiteral("refresh_token"), session.value(QStringLiteral("refresh_token")).toString()},
        {QStringLiteral("token_type"), QStringLiteral("bearer")},
    };
    // verify passes "signup" or "recovery" here, which lets the app tell a recovery link from a
    // confirmation. The Google sign-in passes an empty type and the pair is left out.
    if (!type.isEmpty())
        pairs.append({QStringLiteral("type"), type});
    return pairs;
}

// A failed e-mail link returns to the app with the error in the fragment (and,
// in the PKCE flow, in the query too).
QString errorRedirect(const QString &url, const AuthError &error, bool pkce)
{
    // The status picks the general "error" word, while code and message are passed on as they are.
    // An expired link (403) gives error=access_denied, error_code=otp_expired and its description.
    // A status outside these cases, such as 422, gets no "error" pair.
    Pairs pairs;
    if (error.status == 403)
        pairs.append({QStringLiteral("error"), QStringLiteral("access_denied")});
    else if (error.status == 400)
        pairs.append({QStringLiteral("error"), QStringLiteral("invalid_request")});
    else if (error.status >= 500)
        pairs.append({QStringLiteral("error"), QStringLiteral("server_error")});
    pairs.append({QStringLiteral("error_code"), error.code});
    pairs.append({QStringLiteral("error_description"), error.message});
    // The query is added before the fragment because everything after "#" belongs to the fragment.
    return AuthHttp::withFragment(pkce ? AuthHttp::withQuery(url, pairs) : url, pairs);
}

// What a sign-up with a taken address answers while confirmation is on: a
// plausible unconfirmed user, so the answer does not tell who has an account.
QJsonObject decoyUser(const QString &email, const QJsonObject &metadata)
{
    // Taken once, so that the three times in the answer are identical.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // The id is new on each call and is not stored, so it leads to no account. Address and
    // metadata are the caller's own input; nothing is taken from the existing account.
    return QJsonObject{
        {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("email"), email},
        {QStringLiteral("phone"), QString()},
        {QStringLiteral("confirmation_sent_at"), now},
        {QStringLiteral("app_metadata"),
         QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")},
                     {QStringLiteral("providers"), QJsonArray{QStringLiteral("email")}}}},
        {QStringLiteral("user_metadata"), metadata},
        {QStringLiteral("identities"), QJsonArray()},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
        {QStringLiteral("is_anonymous"), false},
    };
}

} // namespace

// Members are initialised in the order of their declaration, so m_store must stay declared before
// m_sessions, which is built with it. The context is held by reference and has to outlive this
// object.
AuthApi::AuthApi(DevContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_store(context)
    , m_sessions(context, m_store)
{ }

// The handlers capture this, so the object must live as long as the server may call them. A new
// route should go through guarded too, or it loses the query check and the 503 answer. The inner
// lambdas may borrow the request by reference because guarded returns the finished response before
// the request goes out of scope.
void AuthApi::registerRoutes(QHttpServer &server)
{
    using Method = QHttpServerRequest::Method;
    server.route(QStringLiteral("/auth/v1/signup"), Method::Post, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return signUp(request); });
    });
    server.route(QStringLiteral("/auth/v1/token"), Method::Post, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return token(request); });
    });
    // The same path is registered twice, told apart by method: GET reads the user, PUT changes it.
    server.route(QStringLiteral("/auth/v1/user"), Method::Get,
                 [this](const QHttpServerRequest &request) { return guarded(request, [&] { return user(request); }); });
    server.route(QStringLiteral("/auth/v1/user"), Method::Put, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return updateUser(request); });
    });
    server.route(QStringLiteral("/auth/v1/recover"), Method::Post, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return recover(request); });
    });
    server.route(QStringLiteral("/auth/v1/logout"), Method::Post, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return logout(request); });
    });
    // Opened by a browser (an e-mail link, the Google button), which sends no apikey.
    server.route(QStringLiteral("/auth/v1/verify"), Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return verify(request); });
    });
    server.route(QStringLiteral("/auth/v1/authorize"), Method::Get, [this](const QHttpServerRequest &request) {
        return guarded(request, [&] { return authorize(request); });
    });
}

// Wraps a handler with the checks that do not depend on the route. The query check comes first, so
// a malformed query gets its validation error even while the database is down.
QHttpServerResponse AuthApi::guarded(const QHttpServerRequest &request,
                                     const std::function<QHttpServerResponse()> &handler)
{
    // Taken fully encoded so that the check sees the percent escapes; a NUL, for example, is still
    // visible as "%00".
    const QByteArray query = request.url().query(QUrl::FullyEncoded).toUtf8();
    if (const auto field = RequestText::badQueryParameter(query))
        return AuthError::validation(QStringLiteral("%1 must be UTF-8 text without NUL characters").arg(*field))
            .toResponse(request);
    return m_context.whileDatabaseUp(handler, [&request] {
        return AuthError{503,
                         QStringLiteral("service_unavailable"),
                         QStringLiteral("Service temporarily unavailable, please try again"),
                         {}}
            .toResponse(request);
    });
}

// Returns nothing when the request may go on, otherwise the response to send. Handlers therefore
// read it as "is there a refusal?" and move the response out, as it cannot be copied.
std::optional<QHttpServerResponse> AuthApi::refuseWithoutApiKey(const QHttpServerRequest &request)
{
    // The header wins; the query parameter is read only when the header is missing or empty.
    QString key = QString::fromUtf8(request.value("apikey"));
    if (key.isEmpty())
        key = AuthHttp::queryValue(request, QStringLiteral("apikey"));
    // Either project key opens these routes. The empty check keeps a request without a key from
    // matching a setting that is itself empty.
    const DevSettings &settings = m_context.settings();
    if (!key.isEmpty() && (key == settings.anonKey || key == settings.serviceKey))
        return std::nullopt;
    // The shared check words the gateway's refusal; its bearer rules are not the auth service's.
    QHttpServerResponse refusal(StatusCode::Unauthorized);
    // The refusal starts as a bare 401 and is handed over to be filled in. Should the shared check
    // accept the request after all, it is let through.
    if (m_context.authenticate(request, &refusal))
        return std::nullopt;
    return refusal;
}

// Takes the result of starting or resuming a session as it is, so the grants need no failure
// branch of their own: an empty result becomes the general 500.
QHttpServerResponse AuthApi::sessionResponse(const QHttpServerRequest &request,
                                             const std::optional<QJsonObject> &session) const
{
    if (!session)
        return unexpectedFailure().toResponse(request);
    return jsonResponse(*session);
}

// The mail is recorded last, after each store write has succeeded, so the mailbox holds no link
// whose token was not saved. False tells the caller to answer with the general failure.
bool AuthApi::sendLink(const AuthUser &user, const QString &kind, const std::optional<PkceChallenge> &challenge,
                       const QHttpServerRequest &request)
{
    // Anything other than "recovery" is handled as a sign-up confirmation. The kind also becomes
    // the link's type, and verify accepts just "recovery" and "signup", so a new kind needs a
    // change there as well.
    const bool recovery = kind == QLatin1String("recovery");
    QString flowStateId;
    // Created before the token because the token is stored with the flow state's id. That is how
    // verify, opened later from the link, finds the challenge again. Without a challenge the id
    // stays empty.
    if (challenge) {
        const auto created = m_store.createFlowState(
            user.id, *challenge, recovery ? QStringLiteral("recovery") : QStringLiteral("email"),
            recovery ? QStringLiteral("recovery") : QStringLiteral("email/signup"));
        if (!created)
            return false;
        flowStateId = *created;
    }
    // As on the hosted service, a PKCE link's token says so, so that even a
    // failed link returns its error the PKCE way.
    const QString token = (challenge ? QStringLiteral("pkce_") : QString()) + AuthTokens::randomSecret();
    // The sending is noted only if the token was stored, as || stops at the first failure.
    if (!m_store.storeOneTimeToken(user.id,
                                   recovery ? QStringLiteral("recovery_token") : QStringLiteral("confirmation_token"),
                                   token, flowStateId)
        || !m_store.noteEmailSent(user.id, kind))
        return false;
    // The link points at the address this request came in on, and the app's return target travels
    // inside it, because the browser opens the link as a separate request that knows nothing of
    // this one.
    const QString link = AuthHttp::baseUrl(request) + QStringLiteral("/auth/v1/verify?")
        + AuthHttp::formEncode({{QStringLiteral("token"), token},
                                {QStringLiteral("type"), kind},
                                {QStringLiteral("redirect_to"),
                                 AuthHttp::redirectTarget(request, m_context.settings())}});
    m_context.mailbox().append(RecordedEmail{user.email, kind, link});
    return true;
}

// Input is checked in full before the store is touched, so a refused sign-up leaves no account
// behind. After that the answer depends on two things: whether the address is taken and whether
// confirmation is on. Only a new account with confirmation off gets a session at once.
QHttpServerResponse AuthApi::signUp(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    QJsonObject body;
    if (auto error = AuthHttp::parseBody(request, &body))
        return error->toResponse(request);

    const QString email = body.value(QStringLiteral("email")).toString().trimmed().toLower();
    const QString password = body.value(QStringLiteral("password")).toString();
    const QJsonObject metadata = body.value(QStringLiteral("data")).toObject();
    if (email.isEmpty())
        return AuthError::validation(QStringLiteral("To signup, please provide your email")).toResponse(request);
    if (auto error = checkEmail(email))
        return error->toResponse(request);
    if (password.isEmpty())
        return AuthError{
            422, QStringLiteral("validation_failed"), QStringLiteral("Signup requires a valid password"), {}}
            .toResponse(request);
    if (auto error = checkNewPassword(password))
        return error->toResponse(request);
    // Read even when no confirmation is needed and the challenge goes unused: a malformed one is
    // refused in either mode.
    std::optional<PkceChallenge> challenge;
    if (auto error = readChallenge(body.value(QStringLiteral("code_challenge")).toString(),
                                   body.value(QStringLiteral("code_challenge_method")).toString(), &challenge))
        return error->toResponse(request);

    const bool confirmationRequired = m_context.settings().emailConfirmation;
    // With confirmation off a taken address is reported openly. With it on, a confirmed account
    // gets the decoy and an unconfirmed one a new link; the password and metadata of this request
    // are dropped in both cases.
    if (const auto existing = m_store.userByEmail(email)) {
        if (!confirmationRequired)
            return AuthError{422, QStringLiteral("user_already_exists"), QStringLiteral("User already registered"), {}}
                .toResponse(request);
        if (existing->confirmed)
            return jsonResponse(decoyUser(email, metadata));
        // Unconfirmed: the confirmation goes out again; the account is left as it was.
        if (!sendLink(*existing, QStringLiteral("signup"), challenge, request))
            return unexpectedFailure().toResponse(request);
        return jsonResponse(m_store.userJson(existing->id));
    }

    // The last argument says whether the account starts out confirmed, hence the negation. The
    // user is then read back, since sendLink needs the whole record and not just the id.
    const auto userId = m_store.createUser(email, password, metadata, !confirmationRequired);
    const auto created = userId ? m_store.userById(*userId) : std::nullopt;
    if (!created)
        return unexpectedFailure().toResponse(request);
    if (!confirmationRequired)
        return sessionResponse(request, m_sessions.start(created->id, AuthHttp::issuer(request)));
    if (!sendLink(*created, QStringLiteral("signup"), challenge, request))
        return unexpectedFailure().toResponse(request);
    return jsonResponse(m_store.userJson(created->id));
}

// Checks key and body once for the three grants, which rely on that and do not repeat it. The
// grant type comes from the query, not the body, and is looked at last: a malformed body is
// reported before an unknown grant type.
QHttpServerResponse AuthApi::token(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    QJsonObject body;
    if (auto error = AuthHttp::parseBody(request, &body))
        return error->toResponse(request);
    const QString grantType = AuthHttp::queryValue(request, QStringLiteral("grant_type"));
    if (grantType == QLatin1String("password"))
        return passwordGrant(request, body);
    if (grantType == QLatin1String("refresh_token"))
        return refreshTokenGrant(request, body);
    if (grantType == QLatin1String("pkce"))
        return pkceGrant(request, body);
    return AuthError::validation(QStringLiteral("unsupported_grant_type")).toResponse(request);
}

QHttpServerResponse AuthApi::passwordGrant(const QHttpServerRequest &request, const QJsonObject &body)
{
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    const QString password = body.value(QStringLiteral("password")).toString();
    // An empty address skips the lookup and ends in the same answer as an unknown one.
    const auto account = email.isEmpty() ? std::nullopt : m_store.userByEmail(email);
    // An unknown address and a wrong password look the same from outside.
    if (!account || !m_store.passwordMatches(account->id, password))
        return AuthError::badRequest(QStringLiteral("invalid_credentials"), QStringLiteral("Invalid login credentials"))
            .toResponse(request);
    // Comes after the password check on purpose: only a caller who knows the password is told that
    // the account still waits for confirmation.
    if (!account->confirmed)
        return AuthError::badRequest(QStringLiteral("email_not_confirmed"), QStringLiteral("Email not confirmed"))
            .toResponse(request);
    return sessionResponse(request, m_sessions.start(account->id, AuthHttp::issuer(request)));
}

QHttpServerResponse AuthApi::refreshTokenGrant(const QHttpServerRequest &request, const QJsonObject &body)
{
    const QString refreshToken = body.value(QStringLiteral("refresh_token")).toString();
    if (refreshToken.isEmpty())
        return AuthError::validation(QStringLiteral("refresh_token required")).toResponse(request);
    // The store decides and rotates in one call, so the token is not looked up here first. The
    // outcome says which fields count; user, session and new token are read only for "rotated".
    const AuthStore::RotationResult rotation = m_store.rotateRefreshToken(refreshToken);
    switch (rotation.outcome) {
    case AuthStore::Rotation::rotated:
        // Resumed with the existing session id, not started anew, so the client stays in the same
        // session and receives the replacement refresh token.
        return sessionResponse(
            request,
            m_sessions.resume(rotation.userId, rotation.sessionId, rotation.refreshToken, AuthHttp::issuer(request)));
    case AuthStore::Rotation::notFound:
        return AuthError::badRequest(QStringLiteral("refresh_token_not_found"),
                                     QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"))
            .toResponse(request);
    case AuthStore::Rotation::alreadyUsed:
        return AuthError::badRequest(QStringLiteral("refresh_token_already_used"),
                                     QStringLiteral("Invalid Refresh Token: Already Used"))
            .toResponse(request);
    // Leaves the switch for the general 500 below. There is no default case, so a compiler can
    // warn when a new outcome is not handled.
    case AuthStore::Rotation::failed: break;
    }
    return unexpectedFailure().toResponse(request);
}

// Exchanges the code that verify or authorize put in the redirect for a session. The order
// matters: the flow state must exist, be in time and match the verifier before it is consumed, so
// a failed attempt with a wrong verifier does not use up the code.
QHttpServerResponse AuthApi::pkceGrant(const QHttpServerRequest &request, const QJsonObject &body)
{
    const QString authCode = body.value(QStringLiteral("auth_code")).toString();
    const QString verifier = body.value(QStringLiteral("code_verifier")).toString();
    if (authCode.isEmpty() || verifier.isEmpty())
        return AuthError::validation(
                   QStringLiteral("invalid request: both auth code and code verifier should be non-empty"))
            .toResponse(request);
    // Shared by two cases: a code that was not found, and one whose flow state could not be
    // consumed at the end.
    const AuthError notFound{404,
                             QStringLiteral("flow_state_not_found"),
                             QStringLiteral("invalid flow state, no valid flow state found"),
                             {}};
    const auto flow = m_store.flowStateByAuthCode(authCode);
    if (!flow || flow->userId.isEmpty())
        return notFound.toResponse(request);
    if (flow->expired)
        return AuthError{
            422, QStringLiteral("flow_state_expired"), QStringLiteral("invalid flow state, flow state has expired"), {}}
            .toResponse(request);
    // The verifier is compared with the challenge given when the flow began, which ties the code
    // to the app that asked for it.
    if (!AuthTokens::pkceMatches(flow->challenge.challenge, flow->challenge.method, verifier))
        return AuthError::badRequest(QStringLiteral("bad_code_verifier"),
                                     QStringLiteral("code challenge does not match previously saved code verifier"))
            .toResponse(request);
    // Spent here, so a second exchange of the same code finds nothing.
    if (!m_store.consumeFlowState(flow->id))
        return notFound.toResponse(request);
    return sessionResponse(request, m_sessions.start(flow->userId, AuthHttp::issuer(request)));
}

QHttpServerResponse AuthApi::user(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    // Holds either an error or the signed-in caller. The error has to be ruled out first, because
    // std::get throws when the variant holds the other type.
    const auto caller = m_sessions.caller(request);
    if (const auto *error = std::get_if<AuthError>(&caller))
        return error->toResponse(request);
    return jsonResponse(m_store.userJson(std::get<SignedInCaller>(caller).userId));
}

// Only "password" is acted on. A body without it changes nothing and still gets the current user
// as its answer.
QHttpServerResponse AuthApi::updateUser(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    const auto caller = m_sessions.caller(request);
    if (const auto *error = std::get_if<AuthError>(&caller))
        return error->toResponse(request);
    const QString userId = std::get<SignedInCaller>(caller).userId;
    QJsonObject body;
    if (auto error = AuthHttp::parseBody(request, &body))
        return error->toResponse(request);

    // Tests for the key, not for a non-empty value: {"password": ""} must be refused as weak and
    // not pass as "no change". A value that is not a string, such as 123456 without quotes, reads
    // as empty and is refused the same way.
    if (body.contains(QStringLiteral("password"))) {
        const QString password = body.value(QStringLiteral("password")).toString();
        if (auto error = checkNewPassword(password))
            return error->toResponse(request);
        // Has to run before the new password is stored; afterwards it would always match.
        if (m_store.passwordMatches(userId, password))
            return AuthError{422,
                             QStringLiteral("same_password"),
                             QStringLiteral("New password should be different from the old password."),
                             {}}
                .toResponse(request);
        if (!m_store.setPassword(userId, password))
            return unexpectedFailure().toResponse(request);
    }
    return jsonResponse(m_store.userJson(userId));
}

QHttpServerResponse AuthApi::recover(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    QJsonObject body;
    if (auto error = AuthHttp::parseBody(request, &body))
        return error->toResponse(request);
    const QString email = body.value(QStringLiteral("email")).toString().trimmed();
    if (email.isEmpty())
        return AuthError{
            422, QStringLiteral("validation_failed"), QStringLiteral("Password recovery requires an email"), {}}
            .toResponse(request);
    if (auto error = checkEmail(email))
        return error->toResponse(request);
    // Checked before the account is looked up, so a malformed challenge gets the same error for
    // known and unknown addresses.
    std::optional<PkceChallenge> challenge;
    if (auto error = readChallenge(body.value(QStringLiteral("code_challenge")).toString(),
                                   body.value(QStringLiteral("code_challenge_method")).toString(), &challenge))
        return error->toResponse(request);

    // The same empty answer whether or not the address has an account.
    if (const auto account = m_store.userByEmail(email)) {
        if (!sendLink(*account, QStringLiteral("recovery"), challenge, request))
            return unexpectedFailure().toResponse(request);
    }
    return jsonResponse(QJsonObject());
}

// Opened from the e-mail link. Until token and type are known to be present, errors are plain
// responses; from then on each outcome is a redirect, so the user lands back in the app even when
// the link fails.
QHttpServerResponse AuthApi::verify(const QHttpServerRequest &request)
{
    const QString token = AuthHttp::queryValue(request, QStringLiteral("token"));
    const QString type = AuthHttp::queryValue(request, QStringLiteral("type"));
    if (token.isEmpty())
        return AuthError::validation(QStringLiteral("Verify requires a token or a token hash")).toResponse(request);
    if (type != QLatin1String("recovery") && type != QLatin1String("signup"))
        return AuthError::validation(QStringLiteral("Verify requires a verification type")).toResponse(request);

    const QString target = AuthHttp::redirectTarget(request, m_context.settings());
    // Read from the token's own prefix, set in sendLink, and not from the store: a token that is
    // no longer found must still return its error in the right form.
    const bool pkce = token.startsWith(QLatin1String("pkce_"));
    // 303 makes the browser fetch the target with GET.
    const auto failed = [&](const AuthError &error) {
        return AuthHttp::redirect(errorRedirect(target, error, pkce), 303);
    };

    // The type selects the same token kind that sendLink stored, so a link whose type was changed
    // does not find its token. The token is spent before anything else happens.
    const auto spent = m_store.consumeOneTimeToken(
        token,
        type == QLatin1String("recovery") ? QStringLiteral("recovery_token") : QStringLiteral("confirmation_token"));
    if (!spent || spent->expired)
        return failed({403, QStringLiteral("otp_expired"), QStringLiteral("Email link is invalid or has expired"), {}});
    // Following either link proves the address.
    if (!m_store.confirmEmail(spent->userId))
        return failed(unexpectedFailure());

    // No session is started here in the PKCE flow. The app gets a code and trades it, together
    // with its verifier, at the token route, which keeps the session's tokens out of the URL. A
    // token stored without a flow state cannot lead to a code and ends in the error.
    if (pkce) {
        const auto code = spent->flowStateId.isEmpty() ? std::nullopt : m_store.issueAuthCode(spent->flowStateId);
        if (!code)
            return failed(AuthError::badRequest(QStringLiteral("flow_state_not_found"),
                                                QStringLiteral("No associated flow state found.")));
        return AuthHttp::redirect(AuthHttp::withQuery(target, {{QStringLiteral("code"), *code}}), 303);
    }
    const auto session = m_sessions.start(spent->userId, AuthHttp::issuer(request));
    if (!session)
        return failed(unexpectedFailure());
    return AuthHttp::redirect(AuthHttp::withFragment(target, sessionFragment(*session, type)), 303);
}

QHttpServerResponse AuthApi::logout(const QHttpServerRequest &request)
{
    if (auto refusal = refuseWithoutApiKey(request))
        return std::move(*refusal);
    const auto caller = m_sessions.caller(request);
    if (const auto *error = std::get_if<AuthError>(&caller))
        return error->toResponse(request);
    // No scope means "global". Any other word is refused before a session is touched.
    QString scope = AuthHttp::queryValue(request, QStringLiteral("scope"));
    if (scope.isEmpty())
        scope = QStringLiteral("global");
    if (scope != QLatin1String("global") && scope != QLatin1String("local") && scope != QLatin1String("others"))
        return AuthError::validation(QStringLiteral("Unsupported logout scope \"%1\"").arg(scope)).toResponse(request);
    const auto &signedIn = std::get<SignedInCaller>(caller);
    // The caller's session id goes along because "local" and "others" only make sense relative to
    // it.
    if (!m_store.endSessions(signedIn.userId, scope, signedIn.sessionId))
        return unexpectedFailure().toResponse(request);
    // Sent only after the sessions were ended in the store, so a failed sign-out is not announced.
    // Listeners receive the user id but not the scope.
    Q_EMIT m_context.sessionsEnded(signedIn.userId);
    return QHttpServerResponse(StatusCode::NoContent);
}

// Signs the fixed account in at once, with no consent page in between. Errors are plain responses
// here, not redirects as in verify.
QHttpServerResponse AuthApi::authorize(const QHttpServerRequest &request)
{
    if (AuthHttp::queryValue(request, QStringLiteral("provider")) != QLatin1String("google"))
        return AuthError::validation(QStringLiteral("Unsupported provider: provider is not enabled"))
            .toResponse(request);
    std::optional<PkceChallenge> challenge;
    if (auto error = readChallenge(AuthHttp::queryValue(request, QStringLiteral("code_challenge")),
                                   AuthHttp::queryValue(request, QStringLiteral("code_challenge_method")), &challenge))
        return error->toResponse(request);

    const QString target = AuthHttp::redirectTarget(request, m_context.settings());
    const auto userId = m_store.googleUser(googleSubject, googleEmail);
    if (!userId)
        return unexpectedFailure().toResponse(request);
    // The flow state is created and its code issued in one go, as no e-mail step lies between
    // them. The code is then exchanged in pkceGrant just like one from a link.
    if (challenge) {
        const auto flowStateId =
            m_store.createFlowState(*userId, *challenge, QStringLiteral("google"), QStringLiteral("oauth"));
        const auto code = flowStateId ? m_store.issueAuthCode(*flowStateId) : std::nullopt;
        if (!code)
            return unexpectedFailure().toResponse(request);
        return AuthHttp::redirect(AuthHttp::withQuery(target, {{QStringLiteral("code"), *code}}), 302);
    }
    const auto session = m_sessions.start(*userId, AuthHttp::issuer(request));
    if (!session)
        return unexpectedFailure().toResponse(request);
    return AuthHttp::redirect(AuthHttp::withFragment(target, sessionFragment(*session, {})), 302);
}

} // namespace wenu::devstack
