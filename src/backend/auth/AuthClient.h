#pragma once

#include "backend/api/AuthError.h"
#include "backend/auth/AuthSession.h"
#include "backend/auth/AuthTransport.h"
#include "backend/auth/PendingFlows.h"
#include "backend/auth/PkceFlow.h"
#include "base/Clock.h"
#include "base/Outcome.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace wenu {

class PendingAuthRefresh;
class SessionStore;

template <typename T>
using AuthResult = Outcome<T, AuthError>;

// A session obtained from a callback address, and which round trip it completed.
struct CallbackResult
{
    AuthSession session;
    AuthFlow flow = AuthFlow::signIn;

    bool operator==(const CallbackResult &) const = default;
};

// The client of the backend's auth service: password and PKCE sign-in, sign-up,
// token refresh, the user, password recovery and sign-out. The session lives in
// the given store (one item, JSON text) and in memory; the PKCE verifiers of the
// browser round trips under way are kept in memory and in the store under their
// own key, each until its code comes back or its link expires.
// While a session is known it is refreshed before it expires, on Clock::current().
// Main thread only.
class AuthClient : public QObject
{
    Q_OBJECT

public:
    // A session expiring within this margin counts as expired when read.
    static constexpr std::chrono::seconds expiryMargin{30};
    // Store keys of the session and of the pending PKCE verifiers.
    static const QString sessionKey;
    static const QString pkceKey;

    // store must outlive the client; network may be shared, else the client makes its own.
    AuthClient(const QUrl &baseUrl, const QString &anonKey, SessionStore *store,
               QNetworkAccessManager *network = nullptr, QObject *parent = nullptr);
    ~AuthClient() override;

    // The session, refreshed first with its refresh token when it has expired or
    // expires within the margin. Nothing when nobody is signed in or the service
    // refused the refresh (the stored session is then removed); an error when the
    // store or, for a due refresh, the network failed.
    QCoro::Task<AuthResult<std::optional<AuthSession>>> currentSession();
    // Bounds every auth request; see RequestLimits for the defaults.
    void setLimits(const RequestLimits &limits) { m_transport.setLimits(limits); }

    // Trades the stored refresh token for a new session (the old token is spent).
    // A refresh answered after the session was signed out or replaced is
    // dropped and gives sessionMissing.
    QCoro::Task<AuthResult<AuthSession>> refreshSession();
    // The session held in memory as last loaded, set or refreshed: no store
    // read, no refresh. Nothing before the first read of the store.
    std::optional<AuthSession> session() const { return m_session; }

    QCoro::Task<AuthResult<AuthSession>> signInWithPassword(QString email, QString password);
    // The metadata object is sent even when empty, with the PKCE challenge of a
    // verifier kept for the confirmation link once the service asks for one.
    QCoro::Task<AuthResult<SignUpResult>> signUp(QString email, QString password, QJsonObject metadata);

    // The user as the service has it now, for the given token or the current session's.
    QCoro::Task<AuthResult<AuthUser>> fetchUser(std::optional<QString> accessToken = std::nullopt);
    // Sets the signed-in user's password; gives the updated user.
    QCoro::Task<AuthResult<AuthUser>> updatePassword(QString password);

    // Asks the service to send the password-reset e-mail, whose link returns to
    // AuthCallback::address() with a code for a verifier kept once the service
    // took the request. A refused request leaves every other flow as it was.
    QCoro::Task<AuthResult<Done>> resetPasswordForEmail(QString email);
    // The provider's sign-in address to open in the browser; it returns to
    // AuthCallback::address() with a code for the verifier kept here.
    QCoro::Task<AuthResult<QUrl>> oauthSignInUrl(QString provider);
    // Exchanges the code of a callback address for a session, only for
    // AuthCallback::address() and only while a verifier of ours is pending. The
    // address does not say which round trip it ends, so the verifiers are tried
    // newest first while the service answers that the verifier does not match.
    // The matching verifier is removed once the exchange succeeded.
    QCoro::Task<AuthResult<CallbackResult>> sessionFromCallback(QUrl url);

    // Ends every session of the user on the service (scope global) and always
    // removes the local session, also when the service could not be reached; such
    // a failure is still reported.
    QCoro::Task<AuthResult<Done>> signOut();

Q_SIGNALS:
    // The session was set, refreshed, updated or removed.
    void sessionChanged();
    // A refresh gave a new access token (for open realtime channels).
    void tokenRefreshed(const QString &accessToken);

private:
    QDateTime now() const { return Clock::current().now(); }
    QCoro::Task<AuthResult<Done>> loadSession();
    QCoro::Task<AuthResult<AuthSession>> refreshWith(QString refreshToken);
    // Persists session and makes it the current one. A sign-in's session that
    // cannot be saved is reported and not used; a refresh's (replacing the
    // session of that refresh token) is kept, and dropped when that session is
    // no longer the current one.
    QCoro::Task<AuthResult<Done>> adoptSession(AuthSession session, std::optional<QString> replacing = std::nullopt);
    bool isCurrent(const QString &refreshToken) const;
    // When the automatic refresh of session is due.
    Clock::Duration dueIn(const AuthSession &session) const;
    QCoro::Task<AuthResult<Done>> forgetSession();
    PkceFlow startFlow(AuthFlow flow) const;
    // The pending flows as stored, read once; expired ones dropped.
    QCoro::Task<AuthResult<Done>> loadFlows();
    // Keeps flow in memory and in the store. Only a failure to store is reported;
    // the flow is kept in memory even then.
    QCoro::Task<AuthResult<Done>> keepFlow(PkceFlow flow);
    QCoro::Task<> forgetFlow(QString verifier);
    // Writes the pending flows; a write asked for while one runs follows it, so
    // the last state always lands last.
    QCoro::Task<AuthResult<Done>> persistFlows();
    AuthResult<AuthSession> sessionFrom(const AuthResult<QJsonObject> &answer) const;

    void scheduleAutoRefresh();
    QCoro::Task<> autoRefresh();

    SessionStore *m_store;
    QNetworkAccessManager *m_network;
    AuthTransport m_transport;
    std::optional<AuthSession> m_session;
    bool m_loaded = false;
    PendingFlows m_flows;
    bool m_flowsLoaded = false;
    bool m_flowsWriting = false;
    bool m_flowsDirty = false;
    std::shared_ptr<PendingAuthRefresh> m_pendingRefresh;
    Clock::TimerPtr m_refreshTimer;
    // Automatic refreshes in a row that failed or left a session due at once.
    int m_refreshStreak = 0;
};

} // namespace wenu
