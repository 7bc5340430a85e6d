/*
 * Reads and updates the profiles row used for onboarding, and tells who is signed in. The row is
 * chosen by the user id the caller passes in, while the session's asUser supplies the user that
 * carries the request. The decoding of a reply is a static method, so it can be run on a plain
 * body without a session.
 */
#include "backend/service/SupabaseOnboardingProfileStore.h"

#include "backend/rows/ProfileRows.h"
#include "backend/service/SupabaseSession.h"

namespace wenu {

namespace {

const QString profilesTable = QStringLiteral("profiles");
const QString userIdColumn = QStringLiteral("user_id");

QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>> readRows(SessionUser user, QString userId)
{
    TableQuery query = TableQuery::select(profilesTable, QString::fromLatin1(ProfileOnboardingRecord::select));
    query.eq(userIdColumn, userId);
    const ServiceReply reply = co_await user.send(std::move(query));
    // Checked here because decodeRows takes only the body, which exists only for a successful
    // reply.
    if (!reply)
        co_return reply.error();
    co_return SupabaseOnboardingProfileStore::decodeRows(reply.value().body);
}

QCoro::Task<ServiceResult<Done>> writeRow(SessionUser user, QString userId, QJsonObject changes)
{
    // The keys of changes go out as they are, so they must be column names of the table.
    TableQuery query = TableQuery::update(profilesTable, changes);
    query.eq(userIdColumn, userId);
    co_return co_await user.updateRow(std::move(query), userIdColumn);
}

} // namespace

SupabaseOnboardingProfileStore::SupabaseOnboardingProfileStore(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<std::optional<QString>> SupabaseOnboardingProfileStore::currentUserId()
{
    return m_session.getCurrentUserId();
}

QCoro::Task<std::optional<QString>> SupabaseOnboardingProfileStore::accountName()
{
    const std::optional<AuthUser> user = co_await m_session.getCurrentUser();
    // The result is empty both when there is no user and when the user has no name in the
    // metadata; callers cannot tell the two apart.
    co_return user ? user->metadataName() : std::nullopt;
}

QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>>
SupabaseOnboardingProfileStore::readOnboarding(QString userId)
{
    return m_session.asUser(&readRows, std::move(userId));
}

QCoro::Task<ServiceResult<Done>> SupabaseOnboardingProfileStore::updateProfile(QString userId, QJsonObject changes)
{
    return m_session.asUser(&writeRow, std::move(userId), std::move(changes));
}

ServiceResult<QList<ProfileDesktopOnboardingData>> SupabaseOnboardingProfileStore::decodeRows(const QByteArray &body)
{
    // The wenu:: is needed: inside this method the plain name would find the member itself, which
    // hides the function template of the namespace.
    auto rows = wenu::decodeRows<ProfileOnboardingRecord>(body, [](ProfileOnboardingRecord &&row) {
        ProfileDesktopOnboardingData data;
        // A null flag counts as not completed. A null progress column leaves the field at its
        // default and is no error.
        data.desktopOnboardingCompleted = row.desktop_onboarding_completed.value_or(false);
        if (row.desktop_onboarding_progress)
            data.desktopOnboardingProgress = makeDesktopOnboardingProgress(*row.desktop_onboarding_progress);
        data.displayName = std::move(row.display_name);
        data.timezone = std::move(row.timezone);
        return data;
    });
    if (!rows)
        return ServiceError(rows.error());
    return std::move(rows).value();
}

} // namespace wenu
