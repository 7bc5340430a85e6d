/*
 * Reads and writes habits, habit logs and notes as table rows on behalf of the signed-in user. The
 * public methods hold no logic of their own: each hands a free coroutine and its arguments to the
 * session's asUser, which supplies the SessionUser the coroutine works with. That coroutine builds
 * a query or payload, awaits the reply and turns the records into model values, returning the
 * first error it meets. The coroutines take their arguments by value, because a reference could
 * dangle once they are suspended. Nothing is kept between calls, so each fetch asks the server
 * again.
 */
#include "backend/service/SupabaseHabitNoteStore.h"

#include "backend/rows/CalendarDayFormatter.h"
#include "backend/rows/HabitNoteConversion.h"
#include "backend/service/CalendarDays.h"
#include "backend/service/SupabaseSession.h"

#include "base/Clock.h"

namespace wenu {

namespace {

const QString habitsTable = QStringLiteral("habit_definitions");
const QString habitLogsTable = QStringLiteral("habit_logs");
const QString notesTable = QStringLiteral("notes");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");

// Shared by the habit and note lists. Nulls::last is spelled out because PostgreSQL puts nulls
// first in a descending order, which would show rows without a created_at above the newest ones.
TableQuery newestFirst(const QString &table, const char *columns, const QString &userId)
{
    return std::move(TableQuery::select(table, QString::fromLatin1(columns))
                         .eq(userIdColumn, userId)
                         .order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last));
}

// Both conditions must hold, so the id of another user's row matches nothing and that row stays as
// it is. Updates and deletes of habits and notes all go through here.
TableQuery ownRow(TableQuery query, const QString &id, const QString &userId)
{
    query.eq(idColumn, id).eq(userIdColumn, userId);
    return query;
}

QCoro::Task<ServiceResult<QList<Habit>>> readHabits(SessionUser user)
{
    TableQuery query = newestFirst(habitsTable, HabitRecord::select, user.id());
    const ServiceReply reply = co_await user.send(std::move(query));
    // The reply is handed over unchecked: rowsOf gives a ServiceResult, so a failed request comes
    // out of it as an error, just like rows that cannot be decoded.
    co_return rowsOf<HabitRecord>(reply, [](HabitRecord &&record) { return makeHabit(record); });
}

// The weekdays and active flag are stored with the habit, so they survive a reload.
QCoro::Task<ServiceResult<Habit>> insertHabit(SessionUser user, HabitInput input)
{
    // The owner comes from the session and not from the input, so a caller cannot create a habit
    // for someone else.
    const HabitInsertPayload payload{
        .user_id = user.id(),
        .name = input.name,
        .description = input.description,
        .target_per_week = input.targetPerWeek,
        .project_id = input.projectId,
        .consistency_days = input.consistencyDays,
        .active = input.active,
    };
    // The whole row is asked for because the payload has no id; the Habit returned is built from
    // what was stored, not from the input.
    const auto row = co_await user.insertOnce<HabitRecord>(habitsTable, encodePayload(payload), QStringLiteral("*"));
    if (!row)
        co_return row.error();
    co_return makeHabit(row.value());
}

QCoro::Task<ServiceResult<Habit>> changeHabit(SessionUser user, QString id, HabitInput input)
{
    // There is no user_id here: an edit never moves a habit to another owner.
    const HabitUpdatePayload payload{
        .name = input.name,
        .description = input.description,
        .target_per_week = input.targetPerWeek,
        .active = input.active,
        .project_id = input.projectId,
        .consistency_days = input.consistencyDays,
    };
    // Asking for the changed row back lets one request both write the habit and supply the value
    // to return.
    TableQuery query = returningRow(ownRow(TableQuery::update(habitsTable, encodePayload(payload)), id, user.id()));
    const auto row = co_await user.fetchSingle<HabitRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeHabit(row.value());
}

// A plain function, so that the zone's hold cannot span a suspension.
QList<HabitLog> logsBetween(const QList<HabitLogWithDateRecord> &records, const QDateTime &first, const QDateTime &last)
{
    // Lives until the function returns, so it covers each makeHabitLog call in the loop.
    const CalendarDayFormatter::ZoneHold oneZone;
    QList<HabitLog> inRange;
    for (const HabitLogWithDateRecord &record : records) {
        std::optional<HabitLog> log = makeHabitLog(record);
        // A record that gives no log is skipped without failing the read. Whole date-times are
        // compared, not just days: with last at 9 March 00:00, a log at 9 March 00:00 is kept and
        // one at 00:01 is dropped. A log that was made must have its calendarDate set, as it is
        // read here without a test.
        if (log && *log->calendarDate >= first && *log->calendarDate <= last)
            inRange.append(*std::move(log));
    }
    return inRange;
}

// Logs carry no user; they are read only under a habit of the user.
QCoro::Task<ServiceResult<QList<HabitLog>>> readHabitLogs(SessionUser user, QString habitId, QDateTime first,
                                                          QDateTime last)
{
    // This has to come before the query below, which filters on the habit's id alone. An error
    // ends the read before any log is requested.
    const auto owned = co_await user.checkOwnership(habitsTable, habitId);
    if (!owned)
        co_return owned.error();

    // The range is not part of the query: all logs of the habit are fetched and logsBetween
    // narrows them here, so the cost grows with the habit's history and not with the range. No
    // order is asked for either, so the logs keep the order of the reply.
    TableQuery query = TableQuery::select(habitLogsTable, QString::fromLatin1(HabitLogWithDateRecord::select))
                           .eq(QStringLiteral("habit_id"), habitId);
    const ServiceReply reply = co_await user.send(std::move(query));
    const auto logs = rowsOf<HabitLogWithDateRecord>(reply);
    if (!logs)
        co_return logs.error();
    co_return logsBetween(logs.value(), first, last);
}

QCoro::Task<ServiceResult<QList<Note>>> readNotes(SessionUser user)
{
    TableQuery query = newestFirst(notesTable, NoteRecord::select, user.id());
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return rowsOf<NoteRecord>(reply, [](NoteRecord &&record) { return makeNote(record); });
}

QCoro::Task<ServiceResult<Note>> insertNote(SessionUser user, QString title, QString body)
{
    // The day's id is needed for the payload, so it is looked up first, and a failure here means
    // no note is written. The lookup may itself create the day's row, which then stays even if the
    // insert below fails.
    const auto dayId = co_await calendarDayId(user, Clock::current().now());
    if (!dayId)
        co_return dayId.error();
    // Filled by position, so the order must follow the members of the struct; title and body are
    // both QString, and swapping them would still compile.
    const NoteInsertPayload payload{user.id(), title, body, dayId.value()};
    const auto row = co_await user.insertOnce<NoteRecord>(notesTable, encodePayload(payload), QStringLiteral("*"));
    if (!row)
        co_return row.error();
    co_return makeNote(row.value());
}

QCoro::Task<ServiceResult<Note>> changeNote(SessionUser user, QString id, QString title, QString body)
{
    // Only title and body are sent, so an edited note stays on the day it was created for.
    TableQuery query = returningRow(
        ownRow(TableQuery::update(notesTable, encodePayload(NoteUpdatePayload{title, body})), id, user.id()));
    const auto row = co_await user.fetchSingle<NoteRecord>(std::move(query));
    if (!row)
        co_return row.error();
    co_return makeNote(row.value());
}

// Serves both habits and notes, with the table as an argument. Only the row itself is removed
// here; no request is made for a deleted habit's logs.
QCoro::Task<ServiceResult<Done>> removeOwnRow(SessionUser user, QString table, QString id)
{
    TableQuery query = returningRow(ownRow(TableQuery::remove(table), id, user.id()));
    co_return co_await user.write(std::move(query));
}

} // namespace

SupabaseHabitNoteStore::SupabaseHabitNoteStore(SupabaseSession &session)
    : m_session(session)
{ }

QCoro::Task<ServiceResult<QList<Habit>>> SupabaseHabitNoteStore::fetchHabits()
{
    return m_session.asUser(&readHabits);
}

QCoro::Task<ServiceResult<Habit>> SupabaseHabitNoteStore::createHabit(HabitInput input)
{
    return m_session.asUser(&insertHabit, std::move(input));
}

QCoro::Task<ServiceResult<Habit>> SupabaseHabitNoteStore::updateHabit(QString id, HabitInput input)
{
    return m_session.asUser(&changeHabit, std::move(id), std::move(input));
}

QCoro::Task<ServiceResult<Done>> SupabaseHabitNoteStore::deleteHabit(QString id)
{
    return m_session.asUser(&removeOwnRow, habitsTable, std::move(id));
}

QCoro::Task<ServiceResult<QList<HabitLog>>> SupabaseHabitNoteStore::fetchHabitLogs(QString habitId, QDateTime first,
                                                                                   QDateTime last)
{
    return m_session.asUser(&readHabitLogs, std::move(habitId), std::move(first), std::move(last));
}

QCoro::Task<ServiceResult<QList<Note>>> SupabaseHabitNoteStore::fetchNotes()
{
    return m_session.asUser(&readNotes);
}

QCoro::Task<ServiceResult<Note>> SupabaseHabitNoteStore::createNote(QString title, QString body)
{
    return m_session.asUser(&insertNote, std::move(title), std::move(body));
}

QCoro::Task<ServiceResult<Note>> SupabaseHabitNoteStore::updateNote(QString id, QString title, QString body)
{
    return m_session.asUser(&changeNote, std::move(id), std::move(title), std::move(body));
}

QCoro::Task<ServiceResult<Done>> SupabaseHabitNoteStore::deleteNote(QString id)
{
    return m_session.asUser(&removeOwnRow, notesTable, std::move(id));
}

} // namespace wenu
