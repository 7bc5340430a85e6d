#pragma once

#include <QJsonObject>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>

namespace wenu::devstack {

class DevContext;

struct AuthUser
{
    QString id; // lower-case uuid
    QString email;
    bool confirmed = false;
    QJsonObject appMetadata;
    QJsonObject userMetadata;
    bool operator==(const AuthUser &) const = default;
};

// A code challenge as a client sent it, method normalised to "s256" or "plain".
struct PkceChallenge
{
    QString challenge;
    QString method;
    bool operator==(const PkceChallenge &) const = default;
};

struct FlowState
{
    QString id;
    QString userId;
    PkceChallenge challenge;
    QString authenticationMethod; // "recovery", "email/signup", "oauth"
    bool expired = false;
    bool operator==(const FlowState &) const = default;
};

struct OneTimeToken
{
    QString userId;
    QString flowStateId; // empty outside the PKCE flow
    bool expired = false;
    bool operator==(const OneTimeToken &) const = default;
};

// The auth service's records in the database, through the superuser connection.
// Secrets go in as hashes; passwords only through the database's crypt().
class AuthStore
{
public:
    explicit AuthStore(DevContext &context);

    std::optional<AuthUser> userById(const QString &id) const;
    std::optional<AuthUser> userByEmail(const QString &email) const;
    std::optional<QString> createUser(const QString &email, const QString &password, const QJsonObject &metadata,
                                      bool confirmed);
    bool passwordMatches(const QString &userId, const QString &password) const;
    bool setPassword(const QString &userId, const QString &password);
    bool confirmEmail(const QString &userId);
    // kind: "signup" or "recovery"
    bool noteEmailSent(const QString &userId, const QString &kind);
    QJsonObject userJson(const QString &userId) const;
    std::optional<QString> googleUser(const QString &googleSub, const QString &email);

    // Starts a session and counts it as a sign-in.
    std::optional<QString> createSession(const QString &userId);
    // True for a session that a sign-out ended (its tokens are void).
    bool sessionEnded(const QString &sessionId) const;
    // scope: "global" (every session of the user), "local" (the current one), "others".
    // Refresh tokens of the ended sessions go with them.
    bool endSessions(const QString &userId, const QString &scope, const QString &currentSessionId);

    std::optional<QString> issueRefreshToken(const QString &userId, const QString &sessionId,
                                             const QString &parentHash = {});
    enum class Rotation { rotated, notFound, alreadyUsed, failed };
    struct RotationResult
    {
        Rotation outcome = Rotation::failed;
        QString userId;
        QString sessionId;
        QString refreshToken; // the new token when rotated
    };
    // Revokes the token and issues its successor; a revoked token presented
    // again ends every token of its session.
    RotationResult rotateRefreshToken(const QString &refreshToken);

    std::optional<QString> createFlowState(const QString &userId, const PkceChallenge &challenge,
                                           const QString &providerType, const QString &authenticationMethod);
    // A fresh one-time auth code for the flow state (returned in clear, stored hashed).
    std::optional<QString> issueAuthCode(const QString &flowStateId);
    std::optional<FlowState> flowStateByAuthCode(const QString &authCode) const;
    // True when this call removed the flow state (it can be spent only once).
    bool consumeFlowState(const QString &flowStateId);

    // tokenType: "confirmation_token" or "recovery_token"; replaces an older one.
    bool storeOneTimeToken(const QString &userId, const QString &tokenType, const QString &token,
                           const QString &flowStateId);
    std::optional<OneTimeToken> consumeOneTimeToken(const QString &token, const QString &tokenType);

private:
    std::optional<QSqlQuery> run(const QString &sql, const QVariantList &values = {}) const;
    std::optional<AuthUser> userWhere(const QString &condition, const QVariant &value) const;

    DevContext &m_context;
};

} // namespace wenu::devstack
