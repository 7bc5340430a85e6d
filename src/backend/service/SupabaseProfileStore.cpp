/*
 * Reads and updates the display name, timezone and connected_apps of the signed-in user's profile
 * row. Reads share readOwnProfile, where the record type picks the columns, and the two plain
 * updates share writeOwnProfile. Registering the desktop takes a longer path: it reads
 * connected_apps, works out the next value and writes it only if the column still holds what was
 * read. The public methods differ in what they pass on: fetchConnectedApps turns every error into
 * an empty optional, registerDesktopApp returns nothing, and the others return the error.
 */
#include "backend/service/SupabaseProfileStore.h"

#include "backend/rows/ProfileRows.h"
#include "backend/service/SupabaseSession.h"
#include "base/Log.h"

#include <QJsonValue>

namespace wenu {

namespace {

const QString profilesTable = QStringLiteral("profiles");
const QString userIdColumn = QStringLiteral("user_id");
const QString connectedAppsTag = QStringLiteral("ConnectedApps");
const QString serviceTag = QStringLiteral("SupabaseService");
const QString desktopLog = QStringLiteral("🖥️");
// Counts all rounds, the first one included, so there are at most two repeats.
constexpr int connectedAppsAttempts = 3;

Profile profileNamed(const QString &name)
{
    return Profile{name, 0};
}

// The name to show when the profile has none.
QString fallbackDisplayName(const AuthUser &user)
{
    // The metadata name wins, then the part of the email before the "@"; a text without "@" is
    // returned whole. The fixed name is reached only when there is no email at all.
    if (const std::optional<QString> name = user.metadataName())
        return *name;
    // An empty address gives the empty text, as its local part.
    if (user.email)
        return user.email->section(QLatin1Char('@'), 0, 0);
    return QStringLiteral("Wenu User");
}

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

TableQuery profileRead(const char *columns, const QString &userId)
{
    return TableQuery::select(profilesTable, QString::fromLatin1(columns)).eq(userIdColumn, userId);
}

// The signed-in user's profile columns of Record.
template <typename Record>
QCoro::Task<ServiceResult<Record>> readOwnProfile(SessionUser user)
{
    // The select list belongs to Record, so reading another column takes a record type that names
    // it, not a change here.
    co_return co_await user.fetchSingle<Record>(profileRead(Record::select, user.id()));
}

QCoro::Task<ServiceResult<Profile>> readDisplayName(SessionUser user)
{
    const auto row = co_await readOwnProfile<ProfileDisplayNameRecord>(user);
    if (!row)
        co_return row.error();
    // Null and empty both count as no name and lead to the fallback, whereas
    // fetchProfileDisplayName returns the column as stored.
    if (row.value().display_name && !row.value().display_name->isEmpty())
        co_return profileNamed(*row.value().display_name);

    // Asked for only when the profile has no name. Without an auth user the result is an empty
    // name, not an error.
    const std::optional<AuthUser> authUser = co_await user.authUser();
    if (!authUser)
        co_return profileNamed(QString());
    co_return profileNamed(fallbackDisplayName(*authUser));
}

QCoro::Task<ServiceResult<QString>> readConnectedApps(SessionUser user)
{
    const auto row = co_await readOwnProfile<ConnectedAppsResponse>(user);
    if (!row) {
        // A cancelled read is not worth a log line, but it is still returned as an error.
        if (!row.error().isCancelled())
            logLine(QStringLiteral("❌"), connectedAppsTag,
                    QStringLiteral("Error getting connected_apps: ") + escapedForLog(row.error().description()));
        co_return row.error();
    }
    // A null column reads as "none", so an empty optional from fetchConnectedApps means that the
    // read failed, not that the value is unset.
    co_return row.value().connectedApps.value_or(QStringLiteral("none"));
}

// Writes changes to the signed-in user's profile row and logs done on success.
QCoro::Task<ServiceResult<Done>> writeOwnProfile(SessionUser user, QJsonObject changes, QString done)
{
    const auto written = co_await user.updateRow(profileUpdate(changes, user.id()), userIdColumn);
    if (written)
        logLine(QStringLiteral("✅"), serviceTag, done);
    // A failure is returned without a log line, which leaves reporting it to the caller.
    co_return written;
}

// A write that finds the value changed since the read (the phone wrote in
// between) reads it again, a few times at most. Failures are logged here and
// end it as done: the result fails only when nobody is signed in.
QCoro::Task<ServiceResult<Done>> markDesktopConnected(SessionUser user)
{
    logLine(desktopLog, connectedAppsTag, QStringLiteral("Updating for user: ") + escapedForLog(user.id()));
    for (int attempt = 0; attempt < connectedAppsAttempts; ++attempt) {
        const auto row = co_await readOwnProfile<ConnectedAppsResponse>(user);
        if (!row) {
            if (!row.error().isCancelled())
                logConnectedAppsFailure(row.error());
            co_return Done{};
        }
        const QString current = row.value().connectedApps.value_or(QStringLiteral("none"));
        logLine(desktopLog, connectedAppsTag, QStringLiteral("Current value: ") + escapedForLog(current));
        // The desktop is already counted in both values, so registering again writes nothing.
        if (current == QLatin1String("desktop") || current == QLatin1String("both")) {
            logLine(desktopLog, connectedAppsTag,
                    QStringLiteral("Already set to '") + escapedForLog(current)
                        + QStringLiteral("', no update needed"));
            co_return Done{};
        }
        // Any value other than "mobile" becomes "desktop". For example, the first round reads null
        // and tries "desktop"; if the phone stores "mobile" in between, the write matches no row,
        // and the second round reads "mobile" and writes "both". Without the condition below, the
        // first write would have wiped out the phone's entry.
        const QString next = current == QLatin1String("mobile") ? QStringLiteral("both") : QStringLiteral("desktop");
        TableQuery update = profileUpdate(encodePayload(ConnectedAppsUpdatePayload{next}), user.id());
        // Tests the stored optional and not current, which has already turned null into "none".
        // Null needs its own condition, because in SQL an equality test never matches it.
        if (row.value().connectedApps)
            update.eq(QStringLiteral("connected_apps"), *row.value().connectedApps);
        else
            update.isNull(QStringLiteral("connected_apps"));
        // Makes the reply list the rows that were changed; an empty list is how the loop learns
        // that the condition no longer held.
        update.returning(QStringLiteral("connected_apps"));
        const ServiceReply reply = co_await user.send(std::move(update));
        const ServiceResult<QList<ConnectedAppsResponse>> written = rowsOf<ConnectedAppsResponse>(reply);
        // A failed write ends the work at once; only a successful reply without rows leads to
        // another round.
        if (!written) {
            logConnectedAppsFailure(written.error());
            co_return Done{};
        }
        if (!written.value().isEmpty()) {
            logLine(desktopLog, connectedAppsTag,
                    QStringLiteral("Updated from '") + escapedForLog(current) + QStringLiteral("' to '") + next
                        + QStringLiteral("'"));
            co_return Done{};
        }
        logLine(desktopLog, connectedAppsTag, QStringLiteral("Value changed meanwhile - reading it again"));
    }
    // Reached only when each of the three writes matched no row. There is no ServiceError in that
    // case, so the same text fills both log lines.
    const QString changing = QStringLiteral("connected_apps kept changing while it was written");
    logConnectedAppsFailure(changing, changing);
    co_return Done{};
}

} // namespace

SupabaseProfileStore::SupabaseProfileStore(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<ServiceResult<Profile>> SupabaseProfileStore::fetchDisplayName()
{
    return m_session.asUser(&readDisplayName);
}

QCoro::Task<std::optional<QString>> SupabaseProfileStore::fetchConnectedApps()
{
    const ServiceResult<QString> apps = co_await m_session.asUser(&readConnectedApps);
    if (!apps)
        co_return std::nullopt;
    co_return apps.value();
}

QCoro::Task<ServiceResult<std::optional<QString>>> SupabaseProfileStore::fetchTimezone()
{
    const auto row = co_await m_session.asUser(&readOwnProfile<ProfileTimezoneRecord>);
    if (!row)
        co_return row.error();
    // A timezone that is not set is a success holding an empty optional, which callers can tell
    // apart from a failed read.
    co_return row.value().timezone;
}

QCoro::Task<ServiceResult<Done>> SupabaseProfileStore::updateTimezone(QString identifier)
{
    // The log text is made before the write, because writeOwnProfile takes it as an argument; it
    // is logged only if the write succeeds.
    return m_session.asUser(&writeOwnProfile, encodePayload(ProfileTimezoneUpdatePayload{identifier}),
                            QStringLiteral("Profile timezone updated to: ") + escapedForLog(identifier));
}

QCoro::Task<ServiceResult<std::optional<QString>>> SupabaseProfileStore::fetchProfileDisplayName()
{
    const auto row = co_await m_session.asUser(&readOwnProfile<ProfileDisplayNameRecord>);
    if (!row)
        co_return row.error();
    co_return row.value().display_name;
}

QCoro::Task<ServiceResult<Done>> SupabaseProfileStore::updateProfileDisplayName(QString name)
{
    // An empty name is not refused here; once stored, readDisplayName treats it as missing and
    // falls back to the account.
    return m_session.asUser(&writeOwnProfile, encodePayload(ProfileDisplayNameUpdatePayload{name}),
                            QStringLiteral("Profile display name updated to: ") + escapedForLog(name));
}

QCoro::Task<> SupabaseProfileStore::registerDesktopApp()
{
    const ServiceResult<Done> marked = co_await m_session.asUser(&markDesktopConnected);
    // markDesktopConnected logs its own failures and returns them as done, so only the case where
    // it had no user to work with is left to log. Any other error is dropped, as the caller gets
    // no result.
    if (!marked && marked.error().isNotAuthenticated())
        logLine(QStringLiteral("❌"), connectedAppsTag, QStringLiteral("No user ID available"));
}

} // namespace wenu
