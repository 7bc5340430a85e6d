#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// One way the user signs in: "email", "google", …
struct AuthIdentity
{
    QString id;
    QString provider;

    bool operator==(const AuthIdentity &) const = default;
};

// The auth service's user, as far as the program reads it.
struct AuthUser
{
    QString id; // a UUID
    std::optional<QString> email;
    std::optional<QDateTime> emailConfirmedAt; // absent while a confirmation e-mail is pending
    QJsonObject userMetadata; // e.g. {"display_name": "Ada"}
    QList<AuthIdentity> identities;

    // The service's user object; nothing without an id.
    static std::optional<AuthUser> fromJson(const QJsonObject &json);
    // The same shape, limited to the fields above.
    QJsonObject toJson() const;
    // The name the account was made with: the metadata's display_name (what
    // Sign Up stores), full_name or name (what a sign-in provider gives), the
    // first that is non-empty text.
    std::optional<QString> metadataName() const;

    bool operator==(const AuthUser &) const = default;
};

} // namespace wenu
