/*
 * Decides who a key or token stands for and which private topics that caller may join. grantFor()
 * tries the project keys first, then checks a token's signature, its required claims, its expiry
 * and, for signed-in users, its session. The Caller it puts in the grant is the kind
 * privateTopicRefusal() judges by role and user id. Refusals come back as text, not as exceptions.
 */
#include "devstack/realtime/RealtimeAccess.h"

#include <QJsonDocument>

namespace wenu::devstack {

namespace {

// Three dot-separated parts whose middle one is a JSON object.
bool isJwtShaped(const QByteArray &token)
{
    // Used only to choose between two refusal texts once verification has failed; it grants
    // nothing.
    const QList<QByteArray> parts = token.split('.');
    return parts.size() == 3
        && QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).isObject();
}

} // namespace

RealtimeAccess::RealtimeAccess(DevContext &context)
    : m_context(context)
{ }

std::optional<Caller> RealtimeAccess::callerForApiKey(const QString &key) const
{
    const DevSettings &settings = m_context.settings();
    // The empty check keeps an empty key from matching a setting that is itself empty.
    if (!key.isEmpty() && key == settings.serviceKey)
        return Caller{Caller::Role::serviceRole, {}, {}, {}};
    if (!key.isEmpty() && key == settings.anonKey)
        return Caller{Caller::Role::anon, {}, {}, {}};
    return std::nullopt;
}

std::optional<RealtimeGrant> RealtimeAccess::grantFor(const QString &token, qint64 nowSeconds, QString *reason)
{
    if (const auto keyCaller = callerForApiKey(token))
        return RealtimeGrant{*keyCaller, 0};

    const QByteArray bytes = token.toUtf8();
    const std::optional<QJsonObject> claims = m_context.jwt().verifySignature(bytes);
    if (!claims) {
        *reason = isJwtShaped(bytes) ? QStringLiteral("Failed to validate JWT signature")
                                     : QStringLiteral("Token claims must be a map");
        return std::nullopt;
    }
    const QString role = claims->value(QLatin1String("role")).toString();
    // A missing or non-numeric exp becomes 0 here, so the check below refuses it as a missing
    // field.
    const qint64 exp = qint64(claims->value(QLatin1String("exp")).toDouble());
    if (role.isEmpty() || exp <= 0) {
        *reason = QStringLiteral("Fields `role` and `exp` are required in JWT");
        return std::nullopt;
    }
    // The second named by exp is already too late: with exp 1000 and nowSeconds 1000 the token is
    // refused as expired 0 seconds ago.
    if (exp <= nowSeconds) {
        *reason = QStringLiteral("Token has expired %1 seconds ago").arg(nowSeconds - exp);
        return std::nullopt;
    }

    Caller caller;
    caller.claims = *claims;
    if (role == QLatin1String("service_role")) {
        caller.role = Caller::Role::serviceRole;
    } else if (role == QLatin1String("authenticated")) {
        caller.role = Caller::Role::authenticated;
        caller.userId = claims->value(QLatin1String("sub")).toString().toLower();
        if (m_context.sessionEnded(*claims)) {
            *reason = QStringLiteral("Token has been revoked: its session has ended");
            return std::nullopt;
        }
    } else {
        // Any other role name in a verified token counts as anon and is not an error.
        caller.role = Caller::Role::anon;
    }
    return RealtimeGrant{caller, exp};
}

QString RealtimeAccess::privateTopicRefusal(const Caller &caller, const QString &name) const
{
    const QString refusal = QStringLiteral("You do not have permissions to read from this Channel topic: ") + name;
    switch (caller.role) {
    case Caller::Role::serviceRole: return {};
    case Caller::Role::anon: return refusal;
    case Caller::Role::authenticated: break;
    }
    // Without an id there is nothing to compare, and a bare "sync:" would otherwise equal the
    // empty id.
    if (caller.userId.isEmpty())
        return refusal;
    // For "sync:ab12" the text after the prefix, "ab12", must equal the caller's id. Names with
    // neither prefix are open to every authenticated caller that has an id.
    for (const QLatin1String prefix : {QLatin1String("sync:"), QLatin1String("insights:")}) {
        if (name.startsWith(prefix))
            return name.mid(prefix.size()).compare(caller.userId, Qt::CaseInsensitive) == 0 ? QString() : refusal;
    }
    return {};
}

} // namespace wenu::devstack
