/*
 * Reads the onboarding columns of a user's profile row and writes changes to that row through the
 * service's REST client. Both requests take the same path: a query narrowed to the user's id, an
 * access token awaited for that request, the send, then the answer turned into a ServiceResult. A
 * failed request and a body that decodeRows cannot decode both come back as a ServiceError.
 */
#include "state/SupabaseOnboardingProfileStore.h"

#include "backend/rest/RestClient.h"
#include "backend/service/SupabaseService.h"
#include "backend/rest/TableQuery.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace wenu {

namespace {

const QString profilesTable = QStringLiteral("profiles");
const QString userIdColumn = QStringLiteral("user_id");

// The defaults are for a body that fails before any row is reached; a row that is no object has an
// index but no key.
ServiceError decodingFailure(const QString &message, qsizetype row = -1, const QString &key = {})
{
    return ServiceError(DecodingError{message, row, key});
}

// A missing, null or non-string value reads as no text and is no failure, while an empty string is
// kept as text.
std::optional<QString> optionalText(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

SupabaseOnboardingProfileStore::SupabaseOnboardingProfileStore(SupabaseService &service)
    : m_service(service)
{
}

QCoro::Task<std::optional<QString>> SupabaseOnboardingProfileStore::currentUserId()
{
    co_return co_await m_service.getCurrentUserId();
}

QCoro::Task<ServiceResult<QList<ProfileDesktopOnboardingData>>>
SupabaseOnboardingProfileStore::readOnboarding(QString userId)
{
    TableQuery query = TableQuery::select(
        profilesTable,
        QStringLiteral("desktop_onboarding_completed, desktop_onboarding_progress, display_name, timezone"));
    query.eq(userIdColumn, userId);
    const std::optional<QString> token = co_await m_service.getAccessToken();
    const RestResult result = co_await m_service.rest()->send(std::move(query), token);
    if (!result)
        co_return ServiceError(result.error());
    co_return decodeRows(result.response().body);
}

QCoro::Task<ServiceResult<Done>> SupabaseOnboardingProfileStore::updateProfile(QString userId, QJsonObject changes)
{
    TableQuery query = TableQuery::update(profilesTable, changes);
    // The filter ties the update to one user; without it the query would carry no condition on the
    // rows to change.
    query.eq(userIdColumn, userId).returning();
    const std::optional<QString> token = co_await m_service.getAccessToken();
    const RestResult result = co_await m_service.rest()->send(std::move(query), token);
    if (!result)
        co_return ServiceError(result.error());
    // Done says that the request succeeded; the answer's body is not read.
    co_return Done{};
}

// One bad row fails the whole list, with its index counted from 0; an empty array succeeds with an
// empty list.
ServiceResult<QList<ProfileDesktopOnboardingData>> SupabaseOnboardingProfileStore::decodeRows(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Malformed JSON leaves a null document, so this test catches parse errors as well as valid
    // JSON of another shape, such as {}.
    if (!document.isArray())
        return decodingFailure(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                            : QStringLiteral("expected an array"));
    QList<ProfileDesktopOnboardingData> rows;
    const QJsonArray array = document.array();
    for (qsizetype index = 0; index < array.size(); ++index) {
        if (!array.at(index).isObject())
            return decodingFailure(QStringLiteral("expected an object"), index);
        const QJsonObject row = array.at(index).toObject();
        ProfileDesktopOnboardingData data;
        const QJsonValue completed = row.value(QStringLiteral("desktop_onboarding_completed"));
        // Null or absent keeps the default in data, but another type fails: the string "true" is
        // an error.
        if (completed.isBool())
            data.desktopOnboardingCompleted = completed.toBool();
        else if (!completed.isNull() && !completed.isUndefined())
            return decodingFailure(QStringLiteral("expected a Boolean"), index,
                                   QStringLiteral("desktop_onboarding_completed"));
        const QJsonValue progress = row.value(QStringLiteral("desktop_onboarding_progress"));
        if (!progress.isNull() && !progress.isUndefined()) {
            QString error;
            data.desktopOnboardingProgress = fromJson<DesktopOnboardingProgress>(progress, &error);
            if (!data.desktopOnboardingProgress)
                return decodingFailure(error, index, QStringLiteral("desktop_onboarding_progress"));
        }
        data.displayName = optionalText(row, QStringLiteral("display_name"));
        data.timezone = optionalText(row, QStringLiteral("timezone"));
        rows << data;
    }
    return rows;
}

} // namespace wenu
