/*
 * Converts the auth service's user object to an AuthUser and back, and picks a name from its
 * metadata. Reading is lenient: only a missing id rejects the user, while other missing or
 * mistyped fields become absent or empty. toJson writes keys that fromJson reads, so a written
 * user can be read again; a key changed on one side must be changed on the other.
 */
#include "backend/api/AuthUser.h"

#include "model/IsoDateTime.h"

#include <QJsonArray>

namespace wenu {

namespace {

std::optional<QString> optionalText(const QJsonObject &json, QLatin1String key)
{
    // toString gives an empty text for a missing key, a null or a number, so all of these count as
    // absent.
    const QString text = json.value(key).toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

std::optional<AuthUser> AuthUser::fromJson(const QJsonObject &json)
{
    AuthUser user;
    user.id = json.value(QLatin1String("id")).toString();
    if (user.id.isEmpty())
        return std::nullopt;
    // An empty address is kept as given: the display name falls back to it
    // (the empty text), not to the generic name.
    const QJsonValue email = json.value(QLatin1String("email"));
    // A null or missing address leaves the field absent, which differs from an empty one.
    if (email.isString())
        user.email = email.toString();
    if (const auto confirmed = optionalText(json, QLatin1String("email_confirmed_at")))
        user.emailConfirmedAt = parseIsoDateTime(*confirmed);
    user.userMetadata = json.value(QLatin1String("user_metadata")).toObject();
    const QJsonArray identities = json.value(QLatin1String("identities")).toArray();
    // The service's order is kept. An entry that is not an object still adds an identity, with
    // empty id and provider.
    for (const QJsonValue &value : identities) {
        const QJsonObject identity = value.toObject();
        // Hosted answers name the identity's own id "identity_id" and give "id" the provider's id.
        QString id = identity.value(QLatin1String("identity_id")).toString();
        // Objects without "identity_id" fall back to "id"; those written by toJson carry
        // "identity_id" and normally never get here.
        if (id.isEmpty())
            id = identity.value(QLatin1String("id")).toString();
        user.identities.append({id, identity.value(QLatin1String("provider")).toString()});
    }
    return user;
}

std::optional<QString> AuthUser::metadataName() const
{
    // The order is the precedence: {"display_name": "", "name": "Ada"} skips the empty text and
    // gives "Ada".
    for (const char *key : {"display_name", "full_name", "name"}) {
        const QJsonValue value = userMetadata.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

QJsonObject AuthUser::toJson() const
{
    QJsonObject json{{QLatin1String("id"), id}, {QLatin1String("user_metadata"), userMetadata}};
    // Absent values are left out rather than written as null or empty, so that an absent address
    // does not come back as an empty one.
    if (email)
        json.insert(QLatin1String("email"), *email);
    if (emailConfirmedAt)
        json.insert(QLatin1String("email_confirmed_at"), isoDateTimeText(*emailConfirmedAt));
    QJsonArray list;
    for (const AuthIdentity &identity : identities)
        list.append(
            QJsonObject{{QLatin1String("identity_id"), identity.id}, {QLatin1String("provider"), identity.provider}});
    json.insert(QLatin1String("identities"), list);
    return json;
}

} // namespace wenu
