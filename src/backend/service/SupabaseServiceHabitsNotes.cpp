// The habit, habit-log and note operations of SupabaseService. None of their
// writes is announced on the sync channel.

#include "backend/service/SupabaseService.h"

#include "backend/rows/HabitNoteConversion.h"
#include "backend/service/ServiceRows.h"

#include "base/Clock.h"

#include <QPointer>

namespace wenu {

namespace {

const QString habitsTable = QStringLiteral("habit_definitions");
const QString habitLogsTable = QStringLiteral("habit_logs");
const QString notesTable = QStringLiteral("notes");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");

// Shared by the habit and note lists. Rows without a creation time come after the dated ones. The
// chain works on a temporary query, so its result is moved into the return value before that
// temporary ends.
TableQuery newestFirst(const QString &table, const char *columns, const QString &userId)
{
    return std::move(TableQuery::select(table, QString::fromLatin1(columns))
                         .eq(userIdColumn, userId)
                         .order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last));
}

// Narrows an update or delete to one row of one user. Both columns must match, so the id of
// another user's row selects nothing.
TableQuery ownRow(TableQuery query, const QString &id, const QString &userId)
{
    query.eq(idColumn, id).eq(userIdColumn, userId);
    return query;
}

} // namespace

QCoro::Task<ServiceResult<QList<Habit>>> SupabaseService::fetchHabits()
{
    // The service may be destroyed while a request is pending. The QPointer then turns null, and
    // the check after the wait returns before a member is used. The other operations here follow
    // the same pattern.
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = newestFirst(habitsTable, HabitRecord::select, userId.value());
    const ServiceReply reply = co_await send(std::move(query));
    // No second check of self is needed after this request, because only the local reply is read
    // from here on.
    co_return rowsOf<HabitRecord>(reply, [](HabitRecord &&record) { return makeHabit(record); });
}

// The weekdays and active flag are stored with the habit, so they survive a reload.
QCoro::Task<ServiceResult<Habit>> SupabaseService::createHabit(HabitInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    const HabitInsertPayload payload{
        .user_id = userId.value(),
        .name = input.name,
        .description = input.description,
        .target_per_week = input.targetPerWeek,
        .project_id = input.projectId,
        .consistency_days = input.consistencyDays,
        .active = input.active,
    };
    // Asks for the stored row back, so the returned habit is built from what the table holds
    // rather than from the input.
    TableQuery query = returningRow(TableQuery::insert(habitsTable, encodePayload(payload)));
    const auto row = co_await fetchSingle<HabitRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeHabit(row.value());
}

QCoro::Task<ServiceResult<Habit>> SupabaseService::updateHabit(QString id, HabitInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // Designated initialisers must follow the order in which the payload declares its fields. Here
    // active comes before project_id, while in the insert payload it comes last, so the two lists
    // can't be copied over each other.
    const HabitUpdatePayload payload{
        .name = input.name,
        .description = input.description,
        .target_per_week = input.targetPerWeek,
        .active = input.active,
        .project_id = input.projectId,
        .consistency_days = input.consistencyDays,
    };
    // The filters are added before the row is requested. The update is thus limited to the user's
    // own habit, and the reply is decoded as a single row.
    TableQuery query =
        returningRow(ownRow(TableQuery::update(habitsTable, encodePayload(payload)), id, userId.value()));
    const auto row = co_await fetchSingle<HabitRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeHabit(row.value());
}

QCoro::Task<ServiceResult<Done>> SupabaseService::deleteHabit(QString id)
{
    co_return co_await deleteOwnRow(habitsTable, id);
}

// Logs carry no user; they are read only under a habit of the user.
QCoro::Task<ServiceResult<QList<HabitLog>>> SupabaseService::fetchHabitLogs(QString habitId, QDateTime first,
                                                                            QDateTime last)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // This check has to come before the log query, which filters by habit alone. Without it, any
    // habit id would be enough to ask for that habit's logs.
    const auto owned = co_await checkOwnership(habitsTable, habitId, userId.value());
    if (!self)
        co_return ServiceError::cancelled();
    if (!owned)
        co_return owned.error();

    // The query has no date filter: it asks for the habit's logs whatever their day, and the loop
    // below applies the range.
    TableQuery query = TableQuery::select(habitLogsTable, QString::fromLatin1(HabitLogWithDateRecord::select))
                           .eq(QStringLiteral("habit_id"), habitId);
    const ServiceReply reply = co_await send(std::move(query));
    const auto logs = rowsOf<HabitLogWithDateRecord>(reply);
    if (!logs)
        co_return logs.error();
    QList<HabitLog> inRange;
    for (const HabitLogWithDateRecord &record : logs.value()) {
        std::optional<HabitLog> log = makeHabitLog(record);
        // Records that give no log are skipped, and a log that is given must have its calendarDate
        // set. Both ends are included and compared as points in time: with last at 7 March 00:00,
        // a log dated 7 March 00:00 is kept and one at 00:01 is not.
        if (log && *log->calendarDate >= first && *log->calendarDate <= last)
            inRange.append(*std::move(log));
    }
    co_return inRange;
}

QCoro::Task<ServiceResult<QList<Note>>> SupabaseService::fetchNotes()
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = newestFirst(notesTable, NoteRecord::select, userId.value());
    const ServiceReply reply = co_await send(std::move(query));
    co_return rowsOf<NoteRecord>(reply, [](NoteRecord &&record) { return makeNote(record); });
}

QCoro::Task<ServiceResult<Note>> SupabaseService::createNote(QString title, QString body)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // The note needs the id of today's calendar-day row, so that row is found or made before the
    // insert. If this fails no note is written; if the insert fails afterwards, a newly made day
    // row stays.
    const auto dayId = co_await getOrCreateCalendarDayId(Clock::current().now());
    if (!self)
        co_return ServiceError::cancelled();
    if (!dayId)
        co_return dayId.error();
    // The fields are filled by position, so this order must match the payload's declaration: user,
    // title, body, day.
    const NoteInsertPayload payload{userId.value(), title, body, dayId.value()};
    TableQuery query = returningRow(TableQuery::insert(notesTable, encodePayload(payload)));
    const auto row = co_await fetchSingle<NoteRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeNote(row.value());
}

QCoro::Task<ServiceResult<Note>> SupabaseService::updateNote(QString id, QString title, QString body)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // Only the title and body are sent. The note keeps the calendar day it was created under, even
    // when it is edited on a later day.
    TableQuery query = returningRow(
        ownRow(TableQuery::update(notesTable, encodePayload(NoteUpdatePayload{title, body})), id, userId.value()));
    const auto row = co_await fetchSingle<NoteRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeNote(row.value());
}

QCoro::Task<ServiceResult<Done>> SupabaseService::deleteNote(QString id)
{
    co_return co_await deleteOwnRow(notesTable, id);
}

// Shared by deleteHabit and deleteNote. The table name and id are taken by value, so they stay
// valid in the coroutine while it waits for the user id.
QCoro::Task<ServiceResult<Done>> SupabaseService::deleteOwnRow(QString table, QString id)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = returningRow(ownRow(TableQuery::remove(table), id, userId.value()));
    co_return co_await write(std::move(query));
}

} // namespace wenu
