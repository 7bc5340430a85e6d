#pragma once

#include "backend/api/AuthUser.h"
#include "backend/api/ServiceError.h"
#include "backend/rest/WorkerNetwork.h"
#include "backend/service/BackendSettings.h"
#include "backend/service/ServiceRows.h"
#include "backend/service/SessionUser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace wenu {

class AuthClient;
class RealtimeClient;
class RestClient;
class SessionStore;

// The signed-in session every store works through: the auth, REST and
// realtime clients over one network access manager (configured from
// BackendSettings), who is signed in, and asUser(), the one way a store sends
// a request. Main thread only.
class SupabaseSession : public QObject
{
    Q_OBJECT

public:
    // store must outlive the session. An unusable backend URL stops the program.
    SupabaseSession(const BackendSettings &settings, SessionStore *store, QObject *parent = nullptr);
    ~SupabaseSession() override;

    const BackendSettings &settings() const { return m_settings; }
    QUrl supabaseUrl() const { return m_url; }
    AuthClient *auth() const { return m_auth; }
    RestClient *rest() const { return m_rest; }
    // The realtime connection, carrying the current session's access token (the
    // anonymous key while signed out); sign-in, refresh and sign-out reach its channels.
    RealtimeClient *realtime();
    QNetworkAccessManager *network() const { return m_network; }

    // Installed by the realtime service: sign-out awaits it before the session
    // goes away. Without one, stopRealtime() does nothing.
    void setRealtimeStopper(std::function<QCoro::Task<>()> stopper);
    QCoro::Task<> stopRealtime();
    // Installed by the realtime service: announces a changed table to the
    // user's other devices after a write. Without one, nothing is announced.
    void setChangeBroadcaster(std::function<QCoro::Task<>(QString table)> broadcaster);

    // Signed-in user and access token. A session expiring within
    // AuthClient::expiryMargin counts as none for getCurrentUser.
    QCoro::Task<std::optional<AuthUser>> getCurrentUser();
    // The user's id in lower case, as the user_id columns hold it.
    QCoro::Task<std::optional<QString>> getCurrentUserId();
    // A token good for at least the margin, refreshed first when needed.
    QCoro::Task<std::optional<QString>> getAccessToken();
    // The session's user id without a margin, else the auth server's user; else notAuthenticated.
    QCoro::Task<ServiceResult<QString>> resolveUserId();

    // Runs body(user, args...) as the signed-in user: without one it fails
    // notAuthenticated before any request, and it gives the cancelled error
    // when the session went while it waited. Bodies are free functions, so
    // nothing of a store is touched once a request is under way.
    template <typename T, typename... Params, typename... Args>
    QCoro::Task<ServiceResult<T>> asUser(QCoro::Task<ServiceResult<T>> (*body)(SessionUser, Params...), Args... args);

private:
    friend class SessionUser;

    // A user (else notAuthenticated) and the id to filter by.
    QCoro::Task<ServiceResult<QString>> signedInUserId();
    // Sends query with the current session's token; notAuthenticated without
    // one, so that no read goes out anonymous and "succeeds" with no rows.
    // With a digest the request is sent and read on the REST client's worker
    // thread, where digest gets a successful answer (RestClient::sendAway()),
    // and stream, if any, its pieces as they are read.
    QCoro::Task<ServiceReply> send(TableQuery query, WorkerNetwork::Digest digest = {},
                                   WorkerNetwork::Stream stream = {});
    // Announces table through the installed broadcaster; never fails.
    QCoro::Task<> announce(QString table);
    void adoptRealtimeToken();

    BackendSettings m_settings;
    QUrl m_url;
    QNetworkAccessManager *m_network = nullptr;
    AuthClient *m_auth = nullptr;
    RestClient *m_rest = nullptr;
    RealtimeClient *m_realtime = nullptr;
    std::function<QCoro::Task<>()> m_realtimeStopper;
    std::function<QCoro::Task<>(QString)> m_changeBroadcaster;
};

template <typename T, typename... Params, typename... Args>
QCoro::Task<ServiceResult<T>> SupabaseSession::asUser(QCoro::Task<ServiceResult<T>> (*body)(SessionUser, Params...),
                                                      Args... args)
{
    const QPointer<SupabaseSession> self(this);
    const ServiceResult<QString> userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    co_return co_await body(SessionUser(this, userId.value()), std::move(args)...);
}

} // namespace wenu
