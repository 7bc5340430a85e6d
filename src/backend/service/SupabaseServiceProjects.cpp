// The project operations of SupabaseService.

#include "backend/service/SupabaseService.h"

#include "backend/rows/CalendarDayFormatter.h"
#include "backend/rows/ProjectConversion.h"
#include "backend/service/ServiceRows.h"
#include "base/Log.h"

#include "model/EnumTraits.h"

#include <QPointer>

namespace wenu {

namespace {

const QString projectsTable = QStringLiteral("projects");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");

// Formats the day inside the edit through map, so the result is still a FieldEdit: createProject
// turns it into an optional, updateProject passes it on whole.
FieldEdit<QString> dayText(const FieldEdit<QDateTime> &date)
{
    return date.map([](const QDateTime &day) { return CalendarDayFormatter::format(day); });
}

// Called before the broadcast is awaited, so the line tells that one is about to start, not that
// it arrived.
void logBroadcast(const char *what)
{
    logLine(QStringLiteral("📤"), QStringLiteral("SupabaseService"),
            QStringLiteral("Broadcasting project %1...").arg(QLatin1String(what)));
}

} // namespace

// Lists the signed-in user's projects, newest first. Without a status the query has no status
// filter, so projects of every status are returned.
QCoro::Task<ServiceResult<QList<Project>>> SupabaseService::fetchProjects(std::optional<ProjectStatus> status)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = TableQuery::select(projectsTable, QString::fromLatin1(ProjectRecord::select));
    query.eq(userIdColumn, userId.value());
    if (status)
        query.eq(QStringLiteral("status"), rawValue(*status));
    // PostgreSQL puts nulls first in a descending order unless told otherwise, so rows without a
    // creation time would head the list.
    query.order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last);
    const ServiceReply reply = co_await send(std::move(query));
    co_return rowsOf<ProjectRecord>(reply, [](ProjectRecord &&record) { return makeProject(record); });
}

// Inserts the project for the signed-in user, announces the change and gives the project as the
// table stored it. A failed insert returns before the broadcast.
QCoro::Task<ServiceResult<Project>> SupabaseService::createProject(ProjectInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // A new row has no earlier values to keep, so the edits are flattened to optionals. Without a
    // description the name is used: a project named "Garden" gets the description "Garden".
    // Progress starts at 0 whatever the input holds.
    const ProjectInsertPayload payload{
        .user_id = userId.value(),
        .name = input.name,
        .description = input.description.toOptional().value_or(input.name),
        .status = rawValue(input.status),
        .progress = 0,
        .goal = input.goal.toOptional(),
        .timeline = input.timeline.toOptional(),
        .start_date = dayText(input.startDate).toOptional(),
        .end_date = dayText(input.endDate).toOptional(),
        .color_index = input.colorIndex.toOptional(),
    };
    TableQuery insert = TableQuery::insert(projectsTable, encodePayload(payload));
    // Asks for the new row back, so the returned project holds what the server stored and not
    // merely the input.
    insert.returning(QString::fromLatin1(ProjectRecord::select));
    const auto row = co_await fetchSingle<ProjectRecord>(std::move(insert));
    if (!self)
        co_return ServiceError::cancelled();
    if (!row)
        co_return row.error();
    logBroadcast("creation");
    // The caller gets its project only after the broadcast has finished. The row is a local, so
    // nothing of the service is needed after this await.
    co_await broadcastChange(projectsTable);
    co_return makeProject(row.value());
}

// Follows the same steps as createProject on an existing row. The edits go into the payload whole,
// not as optionals, and progress is not among the written fields.
QCoro::Task<ServiceResult<Project>> SupabaseService::updateProject(QString id, ProjectInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    const ProjectUpdatePayload payload{
        .name = input.name,
        .description = input.description,
        .status = rawValue(input.status),
        .completed = input.completed,
        .goal = input.goal,
        .timeline = input.timeline,
        .start_date = dayText(input.startDate),
        .end_date = dayText(input.endDate),
        .color_index = input.colorIndex,
    };
    TableQuery update = TableQuery::update(projectsTable, encodePayload(payload));
    // Both filters must match, so the id of another user's project selects no row.
    update.eq(idColumn, id).eq(userIdColumn, userId.value()).returning(QString::fromLatin1(ProjectRecord::select));
    const auto row = co_await fetchSingle<ProjectRecord>(std::move(update));
    if (!self)
        co_return ServiceError::cancelled();
    if (!row)
        co_return row.error();
    logBroadcast("update");
    co_await broadcastChange(projectsTable);
    co_return makeProject(row.value());
}

// Deletes by id and owner, and asks for no row back, so success carries only Done.
QCoro::Task<ServiceResult<Done>> SupabaseService::deleteProject(QString id)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery remove = TableQuery::remove(projectsTable);
    remove.eq(idColumn, id).eq(userIdColumn, userId.value());
    const auto deleted = co_await write(std::move(remove));
    if (!self)
        co_return ServiceError::cancelled();
    // Returning here keeps a failed deletion from being announced.
    if (!deleted)
        co_return deleted;
    logBroadcast("deletion");
    co_await broadcastChange(projectsTable);
    co_return Done{};
}

} // namespace wenu
