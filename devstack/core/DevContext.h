#pragma once

#include "devstack/core/DatabaseConnections.h"
#include "devstack/core/DatabasePool.h"
#include "devstack/core/Jwt.h"
#include "devstack/core/Mailbox.h"
#include "devstack/core/RequestLog.h"
#include "devstack/core/RequestRefusals.h"
#include "devstack/core/ServerLimits.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <optional>

namespace wenu::devstack {

struct DevSettings
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 54321; // 0 picks a free port
    QString anonKey; // the "apikey" every request must carry
    QString serviceKey; // admin endpoints and service_role access
    QByteArray jwtSecret; // HS256 secret of access tokens
    int accessTokenLifetimeSeconds = 3600;
    bool emailConfirmation = false; // sign-up gives an unconfirmed user instead of a session
    QString pgHost; // socket directory or host of the PostgreSQL cluster
    int pgPort = 5432;
    QString pgDatabase;
    QString pgUser; // a superuser: owns the schema, bypasses row-level security
    bool cheapPasswordHash = false; // bcrypt at its lowest cost: for test suites only
    QString siteUrl; // where links and sign-ins return by default (empty: the stand-in itself)
    QStringList additionalRedirectUrls; // further redirect_to targets; a final "*" matches any rest
    ServerLimits limits;
};

// Who a request comes from, as decided from its apikey and bearer token.
struct Caller
{
    enum class Role { anon, authenticated, serviceRole };
    Role role = Role::anon;
    QString userId; // lower-case uuid when authenticated
    QJsonObject claims; // the verified token's claims (empty for anon)
    QByteArray claimsText; // the same as compact JSON, when the token's check left it at hand
};

// What the stand-in's services share: settings, token signing, the database,
// the request log and the recorded e-mails. Lives on the main thread.
class DevContext : public QObject
{
    Q_OBJECT
public:
    explicit DevContext(DevSettings settings, QObject *parent = nullptr);
    ~DevContext() override;

    DevSettings &settings() { return m_settings; }
    Jwt &jwt() { return m_jwt; }
    RequestLog &requestLog() { return m_requestLog; }
    RequestRefusals &refusals() { return m_refusals; }
    Mailbox &mailbox() { return m_mailbox; }

    // Opens the connections; false with a message on failure.
    bool openDatabase(QString *error);
    // The superuser connection: for auth bookkeeping and admin work only.
    // While the database is down, statements on it fail.
    QSqlDatabase adminDatabase();
    DatabaseConnections &connections() { return m_connections; }
    // The connections requests' statements run on, asynchronously.
    DatabasePool &pool() { return m_pool; }

    // Runs a request's handler unless the database is down, before or during
    // it; then the answer is `unavailable`'s, never one that reads a missing
    // row or a failed write as a fact.
    QHttpServerResponse whileDatabaseUp(const std::function<QHttpServerResponse()> &handler,
                                        const std::function<QHttpServerResponse()> &unavailable);

    // Checks the apikey header and the optional bearer token. On failure returns
    // nothing and sets *error to the response the hosted service would give.
    // Without checkSession, whether a sign-out ended the token's session is
    // left to the request's statements (callerSettings()).
    std::optional<Caller> authenticate(const QHttpServerRequest &request, QHttpServerResponse *error,
                                       bool checkSession = true);
    // The REST answer to a token whose session a sign-out ended.
    static QHttpServerResponse sessionEndedResponse();
    // The SQLSTATE callerSettings() fails with for such a token.
    static constexpr const char *sessionEndedState = "WS401";

    // True when the token's session was ended by a sign-out: its tokens stop
    // working everywhere before they expire.
    bool sessionEnded(const QJsonObject &claims);
    // True when the token's user still exists.
    bool userExists(const QString &userId);

    // Runs work inside one transaction on a connection switched to the caller's
    // role ("anon" / "authenticated" / "service_role", none of which owns the
    // tables) with request.jwt.claims set, so row-level security applies.
    // Commits when work returns true, rolls back otherwise. restSession: as
    // the REST service's requests, in UTC and without JIT.
    bool asCaller(const Caller &caller, const std::function<bool(QSqlDatabase &db)> &work, bool restSession = false);
    // The one statement that puts a REST request's transaction in the caller's
    // role, claims and UTC, without JIT, for the pool; it fails with
    // sessionEndedState when a sign-out ended the token's session.
    static DatabaseStatement callerSettings(const Caller &caller);

    // Empties every data table (schema, roles and policies stay), the request
    // log, the mailbox and the refusals asked for, restores the settings the stand-in started with and
    // tells the services to forget what they keep in memory.
    bool reset(QString *error);

Q_SIGNALS:
    void wasReset();
    // A sign-out ended sessions of the user: what runs on their tokens must stop.
    void sessionsEnded(const QString &userId);

private:
    DevSettings m_settings;
    DevSettings m_initialSettings;
    Jwt m_jwt;
    RequestLog m_requestLog;
    RequestRefusals m_refusals;
    Mailbox m_mailbox;
    DatabaseConnections m_connections;
    DatabasePool m_pool;
};

// JSON response helpers shared by the services.
QHttpServerResponse jsonResponse(const QJsonValue &body,
                                 QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok);

} // namespace wenu::devstack
