#pragma once

#include "AuthClient.h"
#include "BackendSettings.h"
#include "RestClient.h"
#include "RowCodec.h"
#include "ServiceError.h"
#include "SupabaseServiceProtocol.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class RealtimeClient;
class SessionStore;

// The one gateway to the hosted backend: its auth client (the signed-in
// session, kept in a SessionStore) and its REST client, configured from
// BackendSettings. The program uses shared(); tests make their own instance
// over an InMemorySessionStore. Main thread only.
//
// Failures come back as ServiceResult values, never as exceptions; the auth
// operations pass the auth client's AuthError on unchanged inside them. Log
// lines carry e-mail addresses and user ids, never a password, token or code.
class SupabaseService : public QObject, public SupabaseServiceProtocol
{
    Q_OBJECT

public:
    // store must outlive the service. An unusable backend URL stops the program.
    SupabaseService(const BackendSettings &settings, SessionStore *store, QObject *parent = nullptr);
    ~SupabaseService() override;

    // The process-wide instance over the Secret Service store, made on first use
    // from BackendSettings::fromEnvironment() and never destroyed.
    static SupabaseService &shared();

    // "wenudesktop://auth/callback": the redirect of the Google sign-in and of
    // the password-reset e-mail.
    static QUrl authCallbackURL();

    const BackendSettings &settings() const { return m_settings; }
    QUrl supabaseUrl() const { return m_url; }
    AuthClient *auth() const { return m_auth; }
    RestClient *rest() const { return m_rest; }
    // The realtime connection, carrying the current session's access token (the
    // anonymous key while signed out); sign-in, refresh and sign-out reach its channels.
    RealtimeClient *realtime();
    QNetworkAccessManager *network() const { return m_network; }

    // Installed by the realtime service: signOut awaits it before the session
    // goes away. Without one, signOut skips that step.
    void setRealtimeStopper(std::function<QCoro::Task<>()> stopper);

    // Signed-in user and access token. A session expiring within
    // AuthClient::expiryMargin counts as none for getCurrentUser.
    QCoro::Task<std::optional<AuthUser>> getCurrentUser() override;
    // The user's id in lower case, as the user_id columns hold it.
    QCoro::Task<std::optional<QString>> getCurrentUserId() override;
    // A token good for at least the margin, refreshed first when needed.
    QCoro::Task<std::optional<QString>> getAccessToken() override;
    // The session's user id without a margin, else the auth server's user; else notAuthenticated.
    QCoro::Task<ServiceResult<QString>> resolveUserId() override;

    // Authentication.
    QCoro::Task<ServiceResult<Done>> signIn(QString email, QString password) override;
    // displayName goes into the user metadata when given and not empty. The
    // user's emailConfirmedAt is absent while a confirmation e-mail is pending.
    QCoro::Task<ServiceResult<AuthUser>> signUp(QString email, QString password,
                                                std::optional<QString> displayName) override;
    // The address to open in the browser; the sign-in completes in handleAuthCallback.
    QCoro::Task<ServiceResult<QUrl>> signInWithGoogle();
    // Completes a Google sign-in or a password recovery started here, and says
    // which; only authCallbackURL() with a code, while a round trip of ours is pending.
    QCoro::Task<ServiceResult<AuthFlow>> handleAuthCallback(QUrl url);
    QCoro::Task<ServiceResult<Done>> updatePassword(QString newPassword) override;
    QCoro::Task<ServiceResult<Done>> sendPasswordReset(QString email) override;
    // Stops realtime, then ends every session of the user. The local session is
    // removed even when the server call fails; that failure is still reported.
    QCoro::Task<ServiceResult<Done>> signOut() override;
    // True when an identity of the user has another provider than "email".
    QCoro::Task<bool> isOAuthUser();
    // The first identity's provider, "email" without identities, nothing when signed out.
    QCoro::Task<std::optional<QString>> getAuthProvider();

    // Profile fields and connected apps.
    // The profile's name, else the metadata's display_name, full_name or name,
    // else the e-mail's local part, else "Wenu User"; 0 seconds worked.
    QCoro::Task<ServiceResult<Profile>> fetchDisplayName() override;
    // "none" for a null column; nothing when signed out or on failure.
    QCoro::Task<std::optional<QString>> fetchConnectedApps() override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchTimezone() override;
    QCoro::Task<ServiceResult<Done>> updateTimezone(QString identifier) override;
    QCoro::Task<ServiceResult<std::optional<QString>>> fetchProfileDisplayName() override;
    QCoro::Task<ServiceResult<Done>> updateProfileDisplayName(QString name) override;
    // Marks the desktop in connected_apps: none → desktop, mobile → both.
    QCoro::Task<> registerDesktopApp() override;

private:
    SupabaseService(const BackendSettings &settings, std::unique_ptr<SessionStore> store);

    // The first steps of every table operation: a user (else notAuthenticated)
    // and the id to filter by.
    QCoro::Task<ServiceResult<QString>> signedInUserId();
    // Sends query with the current session's token (the anonymous key without one).
    QCoro::Task<RestResult> send(TableQuery query);
    // A write that asks for no rows back.
    QCoro::Task<ServiceResult<Done>> write(TableQuery query);
    template <typename Record>
    QCoro::Task<ServiceResult<Record>> fetchSingle(TableQuery query);
    static TableQuery profileRead(const char *columns, const QString &userId);
    void adoptRealtimeToken();

    BackendSettings m_settings;
    QUrl m_url;
    std::unique_ptr<SessionStore> m_ownedStore;
    QNetworkAccessManager *m_network = nullptr;
    AuthClient *m_auth = nullptr;
    RestClient *m_rest = nullptr;
    RealtimeClient *m_realtime = nullptr;
    std::function<QCoro::Task<>()> m_realtimeStopper;
};

template <typename Record>
QCoro::Task<ServiceResult<Record>> SupabaseService::fetchSingle(TableQuery query)
{
    query.single();
    const RestResult result = co_await send(std::move(query));
    if (!result)
        co_return ServiceError(result.error());
    Decoded<Record> decoded = decodeRow<Record>(result.response().body);
    if (!decoded)
        co_return ServiceError(decoded.error());
    co_return std::move(decoded).value();
}
