#include "backend/service/SupabaseOnboardingProfileStore.h"

#include "backend/rest/RestClient.h"
#include "backend/rest/TableQuery.h"
#include "backend/rows/ProfileRows.h"
#include "backend/service/SupabaseSession.h"

#include <QPointer>

namespace wenu {

namespace {

const QString profilesTable = QStringLiteral("profiles");
const QString userIdColumn = QStringLiteral("user_id");

// Sends query with the signed-in user's token. The store may be gone when an
// answer comes, so this holds only a guard of the session.
QCoro::Task<ServiceReply> sendAsUser(QPointer<SupabaseSession> session, TableQuery query)
{
    const std::optional<QString> token = co_await session->getAccessToken();
    if (!session)
        co_return ServiceError::cancelled();
    RestResult result = co_await session->rest()->send(std::move(query), token);
    if (!result)
        co_return ServiceError(result.error());
    co_return std::move(result).value();
}

} // namespace

SupabaseOnboardingProfileStore::SupabaseOnboardingProfileStore(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<std::optional<QString>> SupabaseOnboardingProfileStore::currentUserId()
{
    co_return co_await m_session.getCurrentUserId();
}

QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>>
SupabaseOnboardingProfileStore::readOnboarding(QString userId)
{
    TableQuery query = TableQuery::select(profilesTable, QString::fromLatin1(ProfileOnboardingRecord::select));
    query.eq(userIdColumn, userId);
    const ServiceReply reply = co_await sendAsUser(&m_session, std::move(query));
    if (!reply)
        co_return reply.error();
    co_return decodeRows(reply.value().body);
}

QCoro::Task<ServiceResult<Done>> SupabaseOnboardingProfileStore::updateProfile(QString userId, QJsonObject changes)
{
    TableQuery query = TableQuery::update(profilesTable, changes);
    query.eq(userIdColumn, userId).returning();
    const ServiceReply reply = co_await sendAsUser(&m_session, std::move(query));
    if (!reply)
        co_return reply.error();
    co_return Done{};
}

ServiceResult<QList<ProfileDesktopOnboardingData>> SupabaseOnboardingProfileStore::decodeRows(const QByteArray &body)
{
    auto rows = wenu::decodeRows<ProfileOnboardingRecord>(body, [](ProfileOnboardingRecord &&row) {
        ProfileDesktopOnboardingData data;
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
