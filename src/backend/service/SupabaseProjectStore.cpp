/*
 * Reads and writes the signed-in user's rows in the projects table. The four store methods at the
 * end build no query themselves: each passes one of the coroutines above, with its arguments, to
 * the session's asUser, and that coroutine works through the SessionUser it receives. Creating and
 * updating ask for the written row back and share writtenProject, which announces the change and
 * then converts the row. Deleting has no row to convert and announces on its own. A failed write
 * returns its error before any announcement.
 */
#include "backend/service/SupabaseProjectStore.h"

#include "backend/rows/CalendarDayFormatter.h"
#include "backend/rows/ProjectConversion.h"
#include "backend/service/SupabaseSession.h"
#include "base/Log.h"

#include "model/EnumTraits.h"

namespace wenu {

namespace {

const QString projectsTable = QStringLiteral("projects");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");

// The result is still an edit, not a plain string: changeProject passes it on whole, while
// insertProject reduces it to an optional.
FieldEdit<QString> dayText(const FieldEdit<QDateTime> &date)
{
    return date.map([](const QDateTime &day) { return CalendarDayFormatter::format(day); });
}

void logBroadcast(const char *what)
{
    logLine(QStringLiteral("📤"), QStringLiteral("SupabaseService"),
            QStringLiteral("Broadcasting project %1...").arg(QLatin1String(what)));
}

// Announces a written project to the user's other devices.
QCoro::Task<> announceProjects(SessionUser user, const char *what)
{
    logBroadcast(what);
    co_await user.announce(projectsTable);
}

// user and row are taken by value because the coroutine suspends during the announcement. what is
// a bare pointer, so pass a string literal, which lives as long as the program.
QCoro::Task<ServiceResult<Project>> writtenProject(SessionUser user, ServiceResult<ProjectRecord> row, const char *what)
{
    // Stopping here keeps a failed write from being announced as a change.
    if (!row)
        co_return row.error();
    co_await announceProjects(user, what);
    co_return makeProject(row.value());
}

QCoro::Task<ServiceResult<QList<Project>>> readProjects(SessionUser user, std::optional<ProjectStatus> status)
{
    TableQuery query = TableQuery::select(projectsTable, QString::fromLatin1(ProjectRecord::select));
    query.eq(userIdColumn, user.id());
    // Without a status the filter is left out, so the list is not narrowed by status.
    if (status)
        query.eq(QStringLiteral("status"), rawValue(*status));
    query.order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last);
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return rowsOf<ProjectRecord>(reply, [](ProjectRecord &&record) { return makeProject(record); });
}

QCoro::Task<ServiceResult<Project>> insertProject(SessionUser user, ProjectInput input)
{
    // A missing description falls back to the name: a project "Garden" without one is stored with
    // "Garden" in both columns. Progress starts at 0.
    const ProjectInsertPayload payload{
        .user_id = user.id(),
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
    auto row = co_await user.insertOnce<ProjectRecord>(projectsTable, encodePayload(payload),
                                                       QString::fromLatin1(ProjectRecord::select));
    co_return co_await writtenProject(user, std::move(row), "creation");
}

QCoro::Task<ServiceResult<Project>> changeProject(SessionUser user, QString id, ProjectInput input)
{
    // The edits go in whole, unlike on insert, so an update never puts the name in place of the
    // description.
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
    // Matching user_id as well as id means that the id of someone else's project selects no row.
    update.eq(idColumn, id).eq(userIdColumn, user.id()).returning(QString::fromLatin1(ProjectRecord::select));
    auto row = co_await user.fetchSingle<ProjectRecord>(std::move(update));
    co_return co_await writtenProject(user, std::move(row), "update");
}

QCoro::Task<ServiceResult<Done>> removeProject(SessionUser user, QString id)
{
    TableQuery remove = TableQuery::remove(projectsTable);
    remove.eq(idColumn, id).eq(userIdColumn, user.id());
    const auto deleted = co_await user.write(std::move(remove));
    if (!deleted)
        co_return deleted;
    co_await announceProjects(user, "deletion");
    co_return Done{};
}

} // namespace

SupabaseProjectStore::SupabaseProjectStore(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<ServiceResult<QList<Project>>> SupabaseProjectStore::fetchProjects(std::optional<ProjectStatus> status)
{
    return m_session.asUser(&readProjects, status);
}

QCoro::Task<ServiceResult<Project>> SupabaseProjectStore::createProject(ProjectInput input)
{
    return m_session.asUser(&insertProject, std::move(input));
}

QCoro::Task<ServiceResult<Project>> SupabaseProjectStore::updateProject(QString id, ProjectInput input)
{
    return m_session.asUser(&changeProject, std::move(id), std::move(input));
}

QCoro::Task<ServiceResult<Done>> SupabaseProjectStore::deleteProject(QString id)
{
    return m_session.asUser(&removeProject, std::move(id));
}

} // namespace wenu
