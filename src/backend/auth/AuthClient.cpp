#include "backend/auth/AuthClient.h"

#include "backend/auth/AuthCallback.h"
#include "backend/auth/SessionStore.h"

#include <QNetworkAccessManager>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include <algorithm>

namespace wenu {

using namespace std::chrono_literals;

// A refresh in flight, which later callers join instead of spending the same
// refresh token a second time (the service rotates it on first use).
class PendingAuthRefresh : public QObject
{
    Q_OBJECT
public:
    std::optional<AuthResult<AuthSession>> result;
Q_SIGNALS:
    void finished();
};

namespace {

// A running session is refreshed this long before it expires (or halfway, for
// shorter lifetimes), so it never reaches the expiry margin. A refresh that
// found no answer, or whose new session is due again at once, is followed by
// a pause that doubles each time, so that a bad expiry or a dead service
// cannot make it spin.
constexpr auto autoRefreshLead = 60s;
constexpr auto refreshBackoffFirst = 15s;
constexpr auto refreshBackoffLast = 10min;

Clock::Duration refreshBackoff(int streak)
{
    const Clock::Duration first = refreshBackoffFirst;
    if (streak <= 0)
        return Clock::Duration(0);
    const int doublings = std::min(streak - 1, 10);
    return std::min<Clock::Duration>(first * (1 << doublings), refreshBackoffLast);
}

const QString codeChallengeMethod = QStringLiteral("s256");
const QByteArray get = QByteArrayLiteral("GET");
const QByteArray post = QByteArrayLiteral("POST");
const QByteArray put = QByteArrayLiteral("PUT");

// The service no longer knows the session: as good as signed out.
bool alreadySignedOut(const AuthError &error)
{
    return error.kind == AuthError::Kind::api
        && (error.httpStatus == 401 || error.httpStatus == 403 || error.httpStatus == 404);
}

bool refused(const AuthError &error)
{
    return error.kind == AuthError::Kind::api && error.httpStatus >= 400 && error.httpStatus <= 499;
}

} // namespace

const QString AuthClient::sessionKey = QStringLiteral("wenu.auth.session");
const QString AuthClient::pkceKey = QStringLiteral("wenu.auth.pkce-verifier");

AuthClient::AuthClient(const QUrl &baseUrl, const QString &anonKey, SessionStore *store, QNetworkAccessManager *network,
                       QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_network(network ? network : new QNetworkAccessManager(this))
    , m_transport(baseUrl, anonKey, m_network)
{ }

AuthClient::~AuthClient()
{
    if (m_refreshTimer)
        m_refreshTimer->cancel();
}

QCoro::Task<AuthResult<std::optional<AuthSession>>> AuthClient::currentSession()
{
    const QPointer<AuthClient> self(this);
    const auto loaded = co_await loadSession();
    if (!self)
        co_return AuthError::cancelled();
    if (!loaded)
        co_return loaded.error();
    // A second round only when a sign-in or sign-out replaced the session
    // while its refresh was under way.
    for (int round = 0;; ++round) {
        if (!m_session)
            co_return std::optional<AuthSession>();
        // A copy: QCoro's co_return moves from any lvalue that is not the exact result type.
        if (m_session->secondsUntilExpiry(now()) >= expiryMargin.count())
            co_return std::optional<AuthSession>(*m_session);
        const QString refreshToken = m_session->refreshToken;
        const auto refreshed = co_await refreshWith(refreshToken);
        if (!self)
            co_return AuthError::cancelled();
        if (refreshed)
            co_return std::optional<AuthSession>(refreshed.value());
        if (round == 0 && m_session && m_session->refreshToken != refreshToken)
            continue;
        if (refused(refreshed.error()) || refreshed.error().kind == AuthError::Kind::sessionMissing)
            co_return std::optional<AuthSession>();
        co_return refreshed.error();
    }
}

QCoro::Task<AuthResult<AuthSession>> AuthClient::refreshSession()
{
    const QPointer<AuthClient> self(this);
    const auto loaded = co_await loadSession();
    if (!self)
        co_return AuthError::cancelled();
    if (!loaded)
        co_return loaded.error();
    if (!m_session)
        co_return AuthError::sessionMissing();
    co_return co_await refreshWith(m_session->refreshToken);
}

QCoro::Task<AuthResult<AuthSession>> AuthClient::signInWithPassword(QString email, QString password)
{
    const QPointer<AuthClient> self(this);
    const AuthTransport::Query query{{QStringLiteral("grant_type"), QStringLiteral("password")}};
    const QJsonObject body{{QLatin1String("email"), email}, {QLatin1String("password"), password}};
    const auto answer = co_await m_transport.send(post, QStringLiteral("/token"), query, body, std::nullopt);
    if (!self)
        co_return AuthError::cancelled();
    const auto session = sessionFrom(answer);
    if (!session)
        co_return session;
    const auto stored = co_await adoptSession(session.value());
    if (!stored)
        co_return stored.error();
    co_return session;
}

QCoro::Task<AuthResult<SignUpResult>> AuthClient::signUp(QString email, QString password, QJsonObject metadata)
{
    const QPointer<AuthClient> self(this);
    // The confirmation link comes back with a code for this verifier.
    const PkceFlow flow = startFlow(AuthFlow::signIn);
    const QJsonObject body{{QLatin1String("email"), email},
                           {QLatin1String("password"), password},
                           {QLatin1String("data"), metadata},
                           {QLatin1String("code_challenge"), flow.challenge()},
                           {QLatin1String("code_challenge_method"), codeChallengeMethod}};
    const auto answer = co_await m_transport.send(post, QStringLiteral("/signup"), {}, body, std::nullopt);
    if (!self)
        co_return AuthError::cancelled();
    if (!answer)
        co_return answer.error();
    if (answer.value().contains(QLatin1String("access_token"))) {
        // Active at once: no link will come back for the verifier.
        const auto session = sessionFrom(answer);
        if (!session)
            co_return session.error();
        const auto stored = co_await adoptSession(session.value());
        if (!stored)
            co_return stored.error();
        co_return SignUpResult{session.value(), session.value().user};
    }
    // Without a session the answer is the user itself (older services wrap it in "user").
    const QJsonObject wrapped = answer.value().value(QLatin1String("user")).toObject();
    const auto user = AuthUser::fromJson(wrapped.isEmpty() ? answer.value() : wrapped);
    if (!user)
        co_return AuthError::invalidResponse(QStringLiteral("The auth service's sign-up answer holds no user"));
    // The account exists and its e-mail is on its way; a verifier the store
    // refused is still kept for this run.
    (void)co_await keepFlow(flow);
    co_return SignUpResult{std::nullopt, *user};
}

QCoro::Task<AuthResult<AuthUser>> AuthClient::fetchUser(std::optional<QString> accessToken)
{
    const QPointer<AuthClient> self(this);
    if (!accessToken) {
        const auto current = co_await currentSession();
        if (!self)
            co_return AuthError::cancelled();
        if (!current)
            co_return current.error();
        if (!current.value())
            co_return AuthError::sessionMissing();
        accessToken = current.value()->accessToken;
    }
    const auto answer = co_await m_transport.send(get, QStringLiteral("/user"), {}, std::nullopt, accessToken);
    if (!answer)
        co_return answer.error();
    const auto user = AuthUser::fromJson(answer.value());
    if (!user)
        co_return AuthError::invalidResponse(QStringLiteral("The auth service's answer holds no user"));
    co_return *user;
}

QCoro::Task<AuthResult<AuthUser>> AuthClient::updatePassword(QString password)
{
    const QPointer<AuthClient> self(this);
    const auto current = co_await currentSession();
    if (!self)
        co_return AuthError::cancelled();
    if (!current)
        co_return current.error();
    if (!current.value())
        co_return AuthError::sessionMissing();
    const QJsonObject body{{QLatin1String("password"), password}};
    const auto answer = co_await m_transport.send(put, QStringLiteral("/user"), {}, body, current.value()->accessToken);
    if (!answer)
        co_return answer.error();
    // Nothing the session keeps of its user changes with the password.
    const auto user = AuthUser::fromJson(answer.value());
    if (!user)
        co_return AuthError::invalidResponse(QStringLiteral("The auth service's answer holds no user"));
    co_return *user;
}

QCoro::Task<AuthResult<Done>> AuthClient::resetPasswordForEmail(QString email)
{
    const QPointer<AuthClient> self(this);
    const PkceFlow flow = startFlow(AuthFlow::recovery);
    const AuthTransport::Query query{{QStringLiteral("redirect_to"), AuthCallback::address().toString()}};
    const QJsonObject body{{QLatin1String("email"), email},
                           {QLatin1String("code_challenge"), flow.challenge()},
                           {QLatin1String("code_challenge_method"), codeChallengeMethod}};
    const auto answer = co_await m_transport.send(post, QStringLiteral("/recover"), query, body, std::nullopt);
    if (!self)
        co_return AuthError::cancelled();
    if (!answer)
        co_return answer.error();
    // The e-mail is on its way; a verifier the store refused is still kept for this run.
    (void)co_await keepFlow(flow);
    co_return Done{};
}

QCoro::Task<AuthResult<QUrl>> AuthClient::oauthSignInUrl(QString provider)
{
    const QPointer<AuthClient> self(this);
    // Kept before the browser opens, which may come back at once.
    const PkceFlow flow = startFlow(AuthFlow::signIn);
    const auto kept = co_await keepFlow(flow);
    if (!self)
        co_return AuthError::cancelled();
    if (!kept)
        co_return kept.error();
    const AuthTransport::Query query{{QStringLiteral("provider"), provider},
                                     {QStringLiteral("redirect_to"), AuthCallback::address().toString()},
                                     {QStringLiteral("code_challenge"), flow.challenge()},
                                     {QStringLiteral("code_challenge_method"), codeChallengeMethod}};
    co_return m_transport.url(QStringLiteral("/authorize"), query);
}

QCoro::Task<AuthResult<CallbackResult>> AuthClient::sessionFromCallback(QUrl url)
{
    const QPointer<AuthClient> self(this);
    const auto code = AuthCallback::code(url);
    if (!code)
        co_return code.error();
    const auto loaded = co_await loadFlows();
    if (!self)
        co_return AuthError::cancelled();
    if (!loaded)
        co_return loaded.error();
    if (m_flows.isEmpty())
        co_return AuthError::invalidCallback(QStringLiteral("No sign-in of this app is waiting for a callback"));

    // A copy: flows may come and go while an exchange is under way.
    const QList<PkceFlow> pending = m_flows.flows();
    std::optional<AuthError> failure;
    for (const PkceFlow &flow : pending) {
        const AuthTransport::Query query{{QStringLiteral("grant_type"), QStringLiteral("pkce")}};
        const QJsonObject body{{QLatin1String("auth_code"), code.value()},
                               {QLatin1String("code_verifier"), flow.verifier}};
        const auto answer = co_await m_transport.send(post, QStringLiteral("/token"), query, body, std::nullopt);
        if (!self)
            co_return AuthError::cancelled();
        // A failed exchange keeps the verifier, so that a stray callback cannot spoil
        // the round trip still under way.
        const auto session = sessionFrom(answer);
        if (!session) {
            failure = session.error();
            if (failure->code == QLatin1String("bad_code_verifier"))
                continue; // the code belongs to another of our round trips
            co_return *failure;
        }
        // The code is spent; a verifier left behind after a failed removal buys nothing.
        co_await forgetFlow(flow.verifier);
        if (!self)
            co_return AuthError::cancelled();
        const auto adopted = co_await adoptSession(session.value());
        if (!adopted)
            co_return adopted.error();
        co_return CallbackResult{session.value(), flow.flow};
    }
    co_return *failure;
}

QCoro::Task<AuthResult<Done>> AuthClient::signOut()
{
    const QPointer<AuthClient> self(this);
    std::optional<AuthError> failure;
    const auto current = co_await currentSession();
    if (!self)
        co_return AuthError::cancelled();
    if (!current) {
        failure = current.error();
    } else if (current.value()) {
        const AuthTransport::Query query{{QStringLiteral("scope"), QStringLiteral("global")}};
        const auto answer = co_await m_transport.send(post, QStringLiteral("/logout"), query, std::nullopt,
                                                      current.value()->accessToken);
        if (!self)
            co_return AuthError::cancelled();
        if (!answer && !alreadySignedOut(answer.error()))
            failure = answer.error();
    }
    // Whatever the service said, this device is signed out.
    const auto removed = co_await forgetSession();
    if (failure)
        co_return *failure;
    if (!removed)
        co_return removed.error();
    co_return Done{};
}

QCoro::Task<AuthResult<Done>> AuthClient::loadSession()
{
    const QPointer<AuthClient> self(this);
    if (m_loaded)
        co_return Done{};
    const auto stored = co_await m_store->retrieve(sessionKey);
    if (!self)
        co_return AuthError::cancelled();
    if (m_loaded) // set meanwhile by a sign-in or a concurrent load
        co_return Done{};
    if (!stored)
        co_return AuthError::storage(stored.error());
    m_loaded = true;
    if (stored.value())
        m_session = AuthSession::fromText(*stored.value(), now());
    scheduleAutoRefresh();
    co_return Done{};
}

QCoro::Task<AuthResult<AuthSession>> AuthClient::refreshWith(QString refreshToken)
{
    if (m_pendingRefresh) {
        const auto pending = m_pendingRefresh;
        co_await qCoro(pending.get(), &PendingAuthRefresh::finished);
        co_return AuthResult<AuthSession>(*pending->result); // a copy, as every waiter reads it
    }
    const auto pending = std::make_shared<PendingAuthRefresh>();
    m_pendingRefresh = pending;

    const AuthTransport::Query query{{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}};
    const QJsonObject body{{QLatin1String("refresh_token"), refreshToken}};
    const QPointer<AuthClient> self(this);
    // Waiters that joined this refresh learn its end even when the client is gone.
    const auto cancelled = [pending] {
        pending->result = AuthError::cancelled();
        Q_EMIT pending->finished();
        return *pending->result;
    };
    const auto answer = co_await m_transport.send(post, QStringLiteral("/token"), query, body, std::nullopt);
    if (!self)
        co_return cancelled();
    AuthResult<AuthSession> result = sessionFrom(answer);
    if (!isCurrent(refreshToken)) {
        // Signed out or signed in anew meanwhile: the answer belongs to a
        // session that is no longer this device's, and must not come back.
        result = AuthError::sessionMissing();
    } else if (result) {
        const auto stored = co_await adoptSession(result.value(), refreshToken);
        if (!self)
            co_return cancelled();
        if (!stored)
            result = stored.error();
        else
            Q_EMIT tokenRefreshed(result.value().accessToken);
    } else if (refused(result.error())) {
        (void)co_await forgetSession(); // the refused session is gone either way
    }

    pending->result = result;
    if (self && m_pendingRefresh == pending)
        m_pendingRefresh.reset();
    Q_EMIT pending->finished();
    co_return result;
}

bool AuthClient::isCurrent(const QString &refreshToken) const
{
    return m_session && m_session->refreshToken == refreshToken;
}

QCoro::Task<AuthResult<Done>> AuthClient::adoptSession(AuthSession session, std::optional<QString> replacing)
{
    const QPointer<AuthClient> self(this);
    const auto stored = co_await m_store->store(sessionKey, session.toText());
    if (!self)
        co_return AuthError::cancelled();
    if (replacing && !isCurrent(*replacing)) {
        // The session changed while the refreshed one was being saved: put
        // back what is current now rather than the stale account.
        if (m_session)
            (void)co_await m_store->store(sessionKey, m_session->toText());
        else
            (void)co_await m_store->remove(sessionKey);
        co_return AuthError::sessionMissing();
    }
    // A refresh spent the old token, so its session is kept even when it cannot be saved.
    if (!stored && !replacing)
        co_return AuthError::storage(stored.error());
    if (!replacing)
        m_refreshStreak = 0;
    m_session = session;
    m_loaded = true;
    scheduleAutoRefresh();
    Q_EMIT sessionChanged();
    if (!stored)
        co_return AuthError::storage(stored.error());
    co_return Done{};
}

QCoro::Task<AuthResult<Done>> AuthClient::forgetSession()
{
    const bool hadSession = m_session.has_value();
    m_session.reset();
    m_loaded = true;
    m_refreshStreak = 0;
    scheduleAutoRefresh();
    if (hadSession)
        Q_EMIT sessionChanged();
    const auto removed = co_await m_store->remove(sessionKey);
    if (!removed)
        co_return AuthError::storage(removed.error());
    co_return Done{};
}

PkceFlow AuthClient::startFlow(AuthFlow flow) const
{
    return PkceFlow::start(flow, now().toSecsSinceEpoch());
}

QCoro::Task<AuthResult<Done>> AuthClient::loadFlows()
{
    const QPointer<AuthClient> self(this);
    if (!m_flowsLoaded) {
        const auto stored = co_await m_store->retrieve(pkceKey);
        if (!self)
            co_return AuthError::cancelled();
        if (!stored)
            co_return AuthError::storage(stored.error());
        if (!m_flowsLoaded) { // not read meanwhile by a concurrent load
            m_flowsLoaded = true;
            PendingFlows merged =
                PendingFlows::fromText(stored.value().value_or(QByteArray()), now().toSecsSinceEpoch());
            // Flows kept while the store could not be read are newer than those it holds.
            for (auto flow = m_flows.flows().crbegin(); flow != m_flows.flows().crend(); ++flow) {
                merged.remove(flow->verifier);
                merged.add(*flow);
            }
            m_flows = merged;
        }
    }
    if (m_flows.dropExpired(now().toSecsSinceEpoch()))
        (void)co_await persistFlows(); // the expired ones go from the store too when it can
    co_return Done{};
}

QCoro::Task<AuthResult<Done>> AuthClient::keepFlow(PkceFlow flow)
{
    const QPointer<AuthClient> self(this);
    // Read first, so that the write below does not drop the flows stored before.
    (void)co_await loadFlows(); // unreadable: this flow is kept all the same
    if (!self)
        co_return AuthError::cancelled();
    m_flows.add(std::move(flow));
    co_return co_await persistFlows();
}

QCoro::Task<> AuthClient::forgetFlow(QString verifier)
{
    if (m_flows.remove(verifier))
        (void)co_await persistFlows(); // a verifier left in the store expires with its link
}

QCoro::Task<AuthResult<Done>> AuthClient::persistFlows()
{
    const QPointer<AuthClient> self(this);
    m_flowsDirty = true;
    if (m_flowsWriting)
        co_return Done{}; // the write under way writes this state after its own
    m_flowsWriting = true;
    AuthResult<Done> result = Done{};
    while (m_flowsDirty) {
        m_flowsDirty = false;
        SessionStore::Result<Done> written = Done{};
        if (m_flows.isEmpty())
            written = co_await m_store->remove(pkceKey);
        else
            written = co_await m_store->store(pkceKey, m_flows.toText());
        if (!self)
            co_return AuthError::cancelled();
        result = written ? AuthResult<Done>(Done{}) : AuthResult<Done>(AuthError::storage(written.error()));
    }
    m_flowsWriting = false;
    co_return result;
}

AuthResult<AuthSession> AuthClient::sessionFrom(const AuthResult<QJsonObject> &answer) const
{
    if (!answer)
        return answer.error();
    const auto session = AuthSession::fromJson(answer.value(), now());
    if (!session)
        return AuthError::invalidResponse(QStringLiteral("The auth service's answer holds no session"));
    return *session;
}

void AuthClient::scheduleAutoRefresh()
{
    if (m_refreshTimer)
        m_refreshTimer->cancel();
    m_refreshTimer.reset();
    if (!m_session)
        return;
    const Clock::Duration delay = std::max(dueIn(*m_session), refreshBackoff(m_refreshStreak));
    m_refreshTimer = Clock::current().singleShot(delay, this, [this] { autoRefresh(); });
}

Clock::Duration AuthClient::dueIn(const AuthSession &session) const
{
    // Expiries are clamped when read, so these seconds cannot overflow as milliseconds.
    const qint64 remaining = std::max<qint64>(0, session.secondsUntilExpiry(now())) * 1000;
    const qint64 lead = std::min<qint64>(std::chrono::milliseconds(autoRefreshLead).count(), remaining / 2);
    return Clock::Duration(remaining - lead);
}

QCoro::Task<> AuthClient::autoRefresh()
{
    if (!m_session)
        co_return;
    const QPointer<AuthClient> self(this);
    const auto refreshed = co_await refreshWith(m_session->refreshToken);
    if (!self || !m_session)
        co_return;
    if (refreshed) {
        const bool dueAtOnce = dueIn(refreshed.value()) < Clock::Duration(refreshBackoffFirst);
        m_refreshStreak = dueAtOnce ? m_refreshStreak + 1 : 0;
    } else if (refreshed.error().isRetryable()) {
        ++m_refreshStreak;
    } else {
        co_return;
    }
    scheduleAutoRefresh();
}

} // namespace wenu

#include "AuthClient.moc"
