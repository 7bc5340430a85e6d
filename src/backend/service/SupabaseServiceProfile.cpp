// The profile fields and connected-apps operations of SupabaseService.

#include "backend/service/SupabaseService.h"

#include "backend/rows/ProfileRows.h"
#include "base/Log.h"

#include <QJsonValue>
#include <QPointer>

namespace wenu {

namespace {

// Each profile read and write below goes to this one table and is narrowed by user_id, so a query
// built here concerns one user's row.
const QString profilesTable = QStringLiteral("profiles");
const QString userIdColumn = QStringLiteral("user_id");
const QString connectedAppsTag = QStringLiteral("ConnectedApps");
const QString serviceTag = QStringLiteral("SupabaseService");
const QString desktopLog = QStringLiteral("🖥️");
// Bounds the read-and-write rounds of registerDesktopApp, so that another writer who keeps
// changing the value cannot hold it in the loop for ever.
constexpr int connectedAppsAttempts = 3;

// The row read for the name carries nothing for the second member of Profile, so it is set to 0.
Profile profileNamed(const QString &name)
{
    return Profile{name, 0};
}

// The name to show when the profile has none.
QString fallbackDisplayName(const AuthUser &user)
{
    // The first key holding a non-empty string wins: with display_name "" and full_name "Ana" the
    // result is "Ana". A missing key gives an undefined value, which isString() turns down like a
    // number or null.
    for (const char *key : {"display_name", "full_name", "name"}) {
        const QJsonValue value = user.userMetadata.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    // An empty address gives the empty text, as its local part.
    if (user.email)
        return user.email->section(QLatin1Char('@'), 0, 0);
    // Reached only when the metadata has no usable name and the user has no email at all.
    return QStringLiteral("Wenu User");
}

// The user_id filter is part of the query from the start, because an update without a filter would
// address the whole table. registerDesktopApp adds a second filter to the result.
TableQuery profileUpdate(const QJsonObject &changes, const QString &userId)
{
    return TableQuery::update(profilesTable, changes).eq(userIdColumn, userId);
}

void logConnectedAppsFailure(const QString &description, const QString &details)
{
    logLine(QStringLiteral("❌"), connectedAppsTag,
            QStringLiteral("Error updating connected_apps: ") + escapedForLog(description));
    logLine(QStringLiteral("❌"), connectedAppsTag, QStringLiteral("Error details: ") + escapedForLog(details));
}

void logConnectedAppsFailure(const ServiceError &error)
{
    logConnectedAppsFailure(error.description(), error.localizedDescription());
}

} // namespace

// The columns come from the select constant of the record type that will decode the row, which
// keeps the request and the decoding in step.
TableQuery SupabaseService::profileRead(const char *columns, const QString &userId)
{
    return TableQuery::select(profilesTable, QString::fromLatin1(columns)).eq(userIdColumn, userId);
}

// Looks for a name in order: the profile row, the user metadata, the local part of the email, a
// fixed text. The fallbacks apply only when the row was read and its display_name is null or
// empty; a failed id lookup or read ends with that error instead.
QCoro::Task<ServiceResult<Profile>> SupabaseService::fetchDisplayName()
{
    // The service can be destroyed while the coroutine is suspended. The pointer then reads null,
    // so it is tested after an await before a member is used again.
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    const auto row =
        co_await fetchSingle<ProfileDisplayNameRecord>(profileRead(ProfileDisplayNameRecord::select, userId.value()));
    if (!self)
        co_return ServiceError::cancelled();
    if (!row)
        co_return row.error();
    if (row.value().display_name && !row.value().display_name->isEmpty())
        co_return profileNamed(*row.value().display_name);

    // From here on only locals are used, so the pointer needs no further test.
    const std::optional<AuthUser> user = co_await getCurrentUser();
    // A session that ended since the id lookup gives an empty name, not an error.
    if (!user)
        co_return profileNamed(QString());
    co_return profileNamed(fallbackDisplayName(*user));
}

// Gives nullopt both when nobody is signed in and when the read fails; only the read failure is
// logged here. A row whose column is null gives "none", so a caller can tell an unset value from a
// failed lookup.
QCoro::Task<std::optional<QString>> SupabaseService::fetchConnectedApps()
{
    const QPointer<SupabaseService> self(this);
    const std::optional<QString> userId = co_await getCurrentUserId();
    if (!self)
        co_return std::nullopt;
    if (!userId)
        co_return std::nullopt;
    const auto row = co_await fetchSingle<ConnectedAppsResponse>(profileRead(ConnectedAppsResponse::select, *userId));
    if (!row) {
        logLine(QStringLiteral("❌"), connectedAppsTag,
                QStringLiteral("Error getting connected_apps: ") + escapedForLog(row.error().description()));
        co_return std::nullopt;
    }
    co_return row.value().connectedApps.value_or(QStringLiteral("none"));
}

// A success can still hold nullopt, which means that the row was read and its timezone is null.
QCoro::Task<ServiceResult<std::optional<QString>>> SupabaseService::fetchTimezone()
{
    const auto row = co_await fetchOwnProfile<ProfileTimezoneRecord>();
    if (!row)
        co_return row.error();
    co_return row.value().timezone;
}

// The identifier is passed on unchecked by this method. The log text is built before the write,
// but updateOwnProfile prints it only after a success.
QCoro::Task<ServiceResult<Done>> SupabaseService::updateTimezone(QString identifier)
{
    co_return co_await updateOwnProfile(encodePayload(ProfileTimezoneUpdatePayload{identifier}),
                                        QStringLiteral("Profile timezone updated to: ") + escapedForLog(identifier));
}

// Gives the column as stored: null stays nullopt and an empty text stays empty, where
// fetchDisplayName would go on to its fallbacks.
QCoro::Task<ServiceResult<std::optional<QString>>> SupabaseService::fetchProfileDisplayName()
{
    const auto row = co_await fetchOwnProfile<ProfileDisplayNameRecord>();
    if (!row)
        co_return row.error();
    co_return row.value().display_name;
}

// An empty name is not refused here. fetchDisplayName treats an empty column like a missing one
// and then shows a fallback name.
QCoro::Task<ServiceResult<Done>> SupabaseService::updateProfileDisplayName(QString name)
{
    co_return co_await updateOwnProfile(encodePayload(ProfileDisplayNameUpdatePayload{name}),
                                        QStringLiteral("Profile display name updated to: ") + escapedForLog(name));
}

// The shared write behind updateTimezone and updateProfileDisplayName. Both arguments are taken by
// value, so they live in the coroutine and outlast its suspensions; done is the log line for a
// successful write.
QCoro::Task<ServiceResult<Done>> SupabaseService::updateOwnProfile(QJsonObject changes, QString done)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    const auto written = co_await write(profileUpdate(changes, userId.value()));
    if (written)
        logLine(QStringLiteral("✅"), serviceTag, done);
    co_return written;
}

// Adds the desktop to connected_apps without losing what another device wrote. Each round reads
// the value, works out the next one and writes it on condition that the column is unchanged: null
// or "none" becomes "desktop", "mobile" becomes "both", while "desktop" and "both" are left alone.
QCoro::Task<> SupabaseService::registerDesktopApp()
{
    const QPointer<SupabaseService> self(this);
    const std::optional<QString> userId = co_await getCurrentUserId();
    if (!self)
        co_return;
    if (!userId) {
        logLine(QStringLiteral("❌"), connectedAppsTag, QStringLiteral("No user ID available"));
        co_return;
    }
    logLine(desktopLog, connectedAppsTag, QStringLiteral("Updating for user: ") + escapedForLog(*userId));
    // A write that finds the value changed since the read (the phone wrote in
    // between) reads it again, a few times at most.
    for (int attempt = 0; attempt < connectedAppsAttempts; ++attempt) {
        const auto row =
            co_await fetchSingle<ConnectedAppsResponse>(profileRead(ConnectedAppsResponse::select, *userId));
        if (!self)
            co_return;
        if (!row) {
            logConnectedAppsFailure(row.error());
            co_return;
        }
        // Null is treated as "none" for the choice and the log only; the condition on the write
        // must use the column as it was read.
        const QString current = row.value().connectedApps.value_or(QStringLiteral("none"));
        logLine(desktopLog, connectedAppsTag, QStringLiteral("Current value: ") + escapedForLog(current));
        if (current == QLatin1String("desktop") || current == QLatin1String("both")) {
            logLine(desktopLog, connectedAppsTag,
                    QStringLiteral("Already set to '") + escapedForLog(current)
                        + QStringLiteral("', no update needed"));
            co_return;
        }
        // Any value other than "mobile" that gets this far, unknown texts included, is replaced by
        // "desktop".
        const QString next = current == QLatin1String("mobile") ? QStringLiteral("both") : QStringLiteral("desktop");
        TableQuery update = profileUpdate(encodePayload(ConnectedAppsUpdatePayload{next}), *userId);
        // Makes the write conditional on the value read above. Null needs its own test, because in
        // SQL an equality with null matches no row and the update would then never take effect.
        if (row.value().connectedApps)
            update.eq(QStringLiteral("connected_apps"), *row.value().connectedApps);
        else
            update.isNull(QStringLiteral("connected_apps"));
        // An update that matches no row is not an error, so the rows sent back are what tells a
        // write that took effect from one that came too late.
        update.returning(QStringLiteral("connected_apps"));
        const ServiceReply reply = co_await send(std::move(update));
        const ServiceResult<QList<ConnectedAppsResponse>> written = rowsOf<ConnectedAppsResponse>(reply);
        if (!written) {
            logConnectedAppsFailure(written.error());
            co_return;
        }
        // A returned row proves that the condition held and the value is written; an empty list
        // leads to another round.
        if (!written.value().isEmpty()) {
            logLine(desktopLog, connectedAppsTag,
                    QStringLiteral("Updated from '") + escapedForLog(current) + QStringLiteral("' to '") + next
                        + QStringLiteral("'"));
            co_return;
        }
        logLine(desktopLog, connectedAppsTag, QStringLiteral("Value changed meanwhile - reading it again"));
    }
    // Reached only when each of the three rounds read a value that had changed by the time of the
    // write.
    const QString changing = QStringLiteral("connected_apps kept changing while it was written");
    logConnectedAppsFailure(changing, changing);
}

} // namespace wenu
