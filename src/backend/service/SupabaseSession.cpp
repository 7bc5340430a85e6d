/*
 * Holds the signed-in session and the network clients built on it, and sends table queries with
 * the session's token. The auth client is the one source of the session: the lookups ask it for
 * the current one and derive a user, an id or a token, while its signals keep the realtime
 * client's token up to date. Lookups that use a member after an await first check that the object
 * still exists. Stopping realtime and announcing changes are left to functions set from outside,
 * and do nothing until these are set.
 */
#include "backend/service/SupabaseSession.h"

#include "backend/auth/AuthClient.h"
#include "backend/realtime/RealtimeClient.h"
#include "backend/rest/RestClient.h"
#include "base/Log.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace wenu {

// Builds the clients in order of need: the address first, then the network manager, then the
// clients that are given both. An address that cannot be parsed ends the program through qFatal,
// so m_url is valid in the other methods.
SupabaseSession::SupabaseSession(const BackendSettings &settings, SessionStore *store, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    const std::optional<QUrl> url = settings.parsedBackendUrl();
    if (!url)
        qFatal("Invalid Supabase URL: %s", qUtf8Printable(settings.backendUrl));
    m_url = *url;
    m_network = new QNetworkAccessManager(this);
    // Whatever goes out through this manager (the assistant's requests too)
    // carries keys or tokens, which a redirect would hand to another host.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_auth = new AuthClient(m_url, settings.anonKey, store, m_network, this);
    m_rest = new RestClient(m_url, settings.anonKey, m_network, this);
    RealtimeClient::Options realtimeOptions;
    realtimeOptions.heartbeatInterval = std::chrono::seconds(25);
    realtimeOptions.reconnectDelay = std::chrono::seconds(7);
    realtimeOptions.timeout = std::chrono::seconds(10);
    realtimeOptions.quickRetries = 5;
    realtimeOptions.maxReconnectDelay = std::chrono::seconds(60);
    realtimeOptions.disconnectOnSessionLoss = true;
    m_realtime = new RealtimeClient(m_url, settings.anonKey, realtimeOptions, Clock::current(), this);
    // A changed session is read back from the auth client, since it may be gone altogether; a
    // refreshed token is passed straight on by the signal.
    connect(m_auth, &AuthClient::sessionChanged, this, &SupabaseSession::adoptRealtimeToken);
    connect(m_auth, &AuthClient::tokenRefreshed, m_realtime, &RealtimeClient::setAccessToken);
    logLine(QStringLiteral("✅"),
            QStringLiteral("Supabase client initialized with URL: ") + escapedForLog(settings.backendUrl));
}

// Left to QObject, the children would be deleted in the order they were added, which puts the
// manager first. A child deleted by hand leaves its parent's list, so it is not deleted twice.
SupabaseSession::~SupabaseSession()
{
    // The clients go before the network access manager they send through.
    delete m_realtime;
    delete m_rest;
    delete m_auth;
}

RealtimeClient *SupabaseSession::realtime()
{
    // A session read from the store at launch comes without a change signal.
    adoptRealtimeToken();
    return m_realtime;
}

// Without a session the token becomes a null string, so the realtime client does not keep the one
// of a user who signed out.
void SupabaseSession::adoptRealtimeToken()
{
    const std::optional<AuthSession> session = m_auth->session();
    m_realtime->setAccessToken(session ? session->accessToken : QString());
}

void SupabaseSession::setRealtimeStopper(std::function<QCoro::Task<>()> stopper)
{
    m_realtimeStopper = std::move(stopper);
}

// Never refreshes: a session at its end counts as no user, and getAccessToken is the lookup that
// renews it. Nothing of this object is used after the await, so no check for its destruction is
// needed.
QCoro::Task<std::optional<AuthUser>> SupabaseSession::getCurrentUser()
{
    const auto current = co_await m_auth->currentSession();
    if (!current) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Error getting current user: ") + escapedForLog(current.error().description()));
        co_return std::nullopt;
    }
    if (!current.value())
        co_return std::nullopt;
    // A session with less time left than the margin already counts as expired, so that it does not
    // run out during the request that follows.
    if (current.value()->secondsUntilExpiry(Clock::current().now()) < AuthClient::expiryMargin.count()) {
        logLine(QStringLiteral("⚠️"), QStringLiteral("Session is expired"));
        co_return std::nullopt;
    }
    co_return current.value()->user;
}

QCoro::Task<std::optional<QString>> SupabaseSession::getCurrentUserId()
{
    const std::optional<AuthUser> user = co_await getCurrentUser();
    if (!user)
        co_return std::nullopt;
    // resolveUserId lowers the id as well, so both give the same text for filters and comparisons.
    co_return user->id.toLower();
}

// Gives a token with at least the margin left, refreshing the session when needed. A missing
// session gives nullopt without a log line; a failed read or refresh is logged.
QCoro::Task<std::optional<QString>> SupabaseSession::getAccessToken()
{
    const QPointer<SupabaseSession> self(this);
    const auto current = co_await m_auth->currentSession();
    if (!self)
        co_return std::nullopt;
    if (!current) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Error getting access token: ") + escapedForLog(current.error().description()));
        co_return std::nullopt;
    }
    if (!current.value())
        co_return std::nullopt;
    // The counterpart of the test in getCurrentUser: time left equal to the margin is still enough
    // in both.
    if (current.value()->secondsUntilExpiry(Clock::current().now()) >= AuthClient::expiryMargin.count())
        co_return current.value()->accessToken;

    logLine(QStringLiteral("⚠️"), QStringLiteral("Session is expired, refreshing for API request..."));
    const auto refreshed = co_await m_auth->refreshSession();
    if (!refreshed) {
        logLine(QStringLiteral("❌"),
                QStringLiteral("Failed to refresh session for API request: ")
                    + escapedForLog(refreshed.error().description()));
        co_return std::nullopt;
    }
    logLine(QStringLiteral("✅"), QStringLiteral("Session refreshed for API request"));
    co_return refreshed.value().accessToken;
}

// Takes the id from the session at hand without looking at its expiry, and asks the server only
// when there is none or it could not be read.
QCoro::Task<ServiceResult<QString>> SupabaseSession::resolveUserId()
{
    const QPointer<SupabaseSession> self(this);
    const auto current = co_await m_auth->currentSession();
    if (!self)
        co_return ServiceError::cancelled();
    if (current && current.value())
        co_return current.value()->user.id.toLower();
    const auto fetched = co_await m_auth->fetchUser();
    if (fetched)
        co_return fetched.value().id.toLower();
    // The error of the failed request is dropped; callers see one kind of failure for an unknown
    // user.
    co_return ServiceError(SupabaseError::notAuthenticated());
}

// Joins two lookups: getCurrentUser turns down a missing or expired session, which resolveUserId
// alone would not, and resolveUserId then supplies the id as a result.
QCoro::Task<ServiceResult<QString>> SupabaseSession::signedInUserId()
{
    const QPointer<SupabaseSession> self(this);
    const std::optional<AuthUser> user = co_await getCurrentUser();
    if (!self)
        co_return ServiceError::cancelled();
    if (!user)
        co_return ServiceError(SupabaseError::notAuthenticated());
    co_return co_await resolveUserId();
}

// Sends a query with the current session's token, and fails before any request when there is no
// session. The stream is used only together with a digest; without one it is ignored.
QCoro::Task<ServiceReply> SupabaseSession::send(TableQuery query, WorkerNetwork::Digest digest,
                                                WorkerNetwork::Stream stream)
{
    const QPointer<SupabaseSession> self(this);
    const auto current = co_await m_auth->currentSession();
    if (!self)
        co_return ServiceError::cancelled();
    if (!current || !current.value())
        co_return ServiceError(SupabaseError::notAuthenticated());
    const QString token = current.value()->accessToken;
    // Only the chosen branch is evaluated, so the query is moved once.
    RestResult result =
        co_await (digest ? m_rest->sendAway(std::move(query), token, std::move(digest), std::move(stream))
                         : m_rest->send(std::move(query), token));
    // Even a reply that arrived is given up as cancelled if the session object is gone by now.
    if (!self)
        co_return ServiceError::cancelled();
    if (!result)
        co_return ServiceError(result.error());
    co_return std::move(result).value();
}

// Completes at once when no stopper has been set.
QCoro::Task<> SupabaseSession::stopRealtime()
{
    if (m_realtimeStopper)
        co_await m_realtimeStopper();
}

void SupabaseSession::setChangeBroadcaster(std::function<QCoro::Task<>(QString table)> broadcaster)
{
    m_changeBroadcaster = std::move(broadcaster);
}

// Lets callers announce a changed table without knowing whether anyone broadcasts it.
QCoro::Task<> SupabaseSession::announce(QString table)
{
    if (m_changeBroadcaster)
        co_await m_changeBroadcaster(std::move(table));
}

} // namespace wenu
