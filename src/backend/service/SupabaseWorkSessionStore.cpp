/*
 * Reads and writes a user's work sessions and their detail rows in the backend's tables. Each
 * public method only hands a free function and its arguments to SupabaseSession::asUser(), which
 * runs it with the signed-in user. The free function builds a query, sends it through that user
 * and converts the returned records into model values. Rows of work_sessions are reached by
 * user_id, while detail rows are reached through their session, either after checkOwnership() or
 * by ids taken from a read filtered by user. A failed request ends the function with its error, so
 * the steps after it do not run.
 */
#include "backend/service/SupabaseWorkSessionStore.h"

#include "backend/rows/WorkSessionConversion.h"
#include "backend/service/SupabaseSession.h"

#include "base/Clock.h"
#include "model/IsoDateTime.h"

#include <QHash>

namespace wenu {

namespace {

const QString sessionsTable = QStringLiteral("work_sessions");
const QString tasksTable = QStringLiteral("work_session_tasks");
const QString distractionsTable = QStringLiteral("work_session_distractions");
const QString notificationsTable = QStringLiteral("work_session_notifications");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");
// The column by which the three detail tables point at their session; readDetails() splits its ids
// on it.
const QString sessionIdColumn = QStringLiteral("work_session_id");
const QString startTimeColumn = QStringLiteral("start_time");

// The base of the session reads: the user's rows, latest start first, rows without a start at the
// end. Callers narrow it with further filters or a limit, so the user filter is in place before
// they add anything.
TableQuery sessionList(const QString &userId)
{
    return std::move(TableQuery::select(sessionsTable, QString::fromLatin1(WorkSessionRecord::select))
                         .eq(userIdColumn, userId)
                         .order(startTimeColumn, TableQuery::descending, TableQuery::Nulls::last));
}

// A hosted backend's proxy refuses a request line much over 8 KB, so the
// session ids go to a detail table in pieces whose query stays under 7 KB,
// leaving room for the backend's address.
constexpr qsizetype maxDetailQueryBytes = 7 * 1024;

// The converted rows of one detail table for all the sessions read, per
// session id, each session's rows earliest first: one request per piece of
// the ids, one after the other. A session's rows all come in its one piece.
template <typename Record, typename Value>
QCoro::Task<ServiceResult<QHash<QString, QList<Value>>>> readDetails(SessionUser user, QString table,
                                                                     const char *columns, QStringList sessionIds,
                                                                     QString order, Value (*convert)(const Record &))
{
    // Takes the decoded rows one at a time and keeps just the converted values, grouped by
    // session, across all pieces.
    struct Groups final : RowSink<Record>
    {
        explicit Groups(Value (*c)(const Record &))
            : convert(c)
        { }
        // The first row of a session creates its list, and appending keeps the order in which rows
        // arrive. Rows of sessions a, b, a leave two values under a and one under b; a session
        // without rows gets no entry at all.
        void take(Record &&record) override { lists[record.work_session_id].append(convert(record)); }
        Value (*convert)(const Record &);
        QHash<QString, QList<Value>> lists;
    } groups(convert);
    // The order is set before the query is split, so each piece carries it. It runs across the
    // sessions of a piece, and the grouping then leaves each session's own rows sorted.
    const TableQuery details = std::move(TableQuery::select(table, QString::fromLatin1(columns))
                                             .order(order, TableQuery::ascending, TableQuery::Nulls::last));
    // If an id took 37 bytes with its separator, 7168 bytes would hold at most 193 of them, less
    // whatever the rest of the query needs. A failure in a later piece drops the groups gathered
    // so far, so the caller gets complete details or an error.
    for (TableQuery piece : details.inPieces(sessionIdColumn, sessionIds, maxDetailQueryBytes)) {
        const ServiceReply reply = co_await user.send(std::move(piece));
        if (!reply)
            co_return ServiceError(reply.error());
        if (std::optional<DecodingError> error = decodeRowsInto<Record>(reply.value().body, groups))
            co_return ServiceError(*std::move(error));
    }
    // A member is not moved implicitly by co_return, so the move is spelled out.
    co_return std::move(groups.lists);
}

// Starts a session now and returns it as the database stored it, made from the inserted row rather
// than from the payload. The end time and duration are not set here; changeSession() writes them
// later.
QCoro::Task<ServiceResult<WorkSession>> insertSession(SessionUser user, std::optional<QString> name)
{
    // The start comes from the installed Clock, so a test with a ManualClock decides it.
    const WorkSessionInsertPayload payload{
        .user_id = user.id(),
        .name = std::move(name),
        .start_time = isoDateTimeText(Clock::current().now()),
    };
    const auto row =
        co_await user.insertOnce<WorkSessionRecord>(sessionsTable, encodePayload(payload), QStringLiteral("*"));
    if (!row)
        co_return row.error();
    // Reached only once the row is stored, so other devices are not told of a failed insert. Its
    // outcome is not looked at: the caller gets the stored session either way.
    co_await user.announce(sessionsTable);
    co_return makeWorkSession(row.value());
}

QCoro::Task<ServiceResult<WorkSession>> changeSession(SessionUser user, QString id, std::optional<QString> name,
                                                      std::optional<QDateTime> endTime,
                                                      std::optional<qint64> durationSeconds)
{
    // An absent end time stays absent instead of being formatted as a date. The explicit optional
    // type is needed because QString and nullopt have no common type for the conditional.
    const WorkSessionUpdatePayload payload{
        .name = std::move(name),
        .end_time = endTime ? std::optional<QString>(isoDateTimeText(*endTime)) : std::nullopt,
        .duration_seconds = durationSeconds,
    };
    TableQuery update = TableQuery::update(sessionsTable, encodePayload(payload));
    // Both filters must match, so the id of another user's session selects no row and that session
    // stays unchanged.
    update.eq(idColumn, id).eq(userIdColumn, user.id()).returning(QStringLiteral("*"));
    const auto row = co_await user.fetchSingle<WorkSessionRecord>(std::move(update));
    if (!row)
        co_return row.error();
    co_await user.announce(sessionsTable);
    co_return makeWorkSession(row.value());
}

// Sends one delete, for the session's own row; what becomes of its detail rows is left to the
// database.
QCoro::Task<ServiceResult<Done>> removeSession(SessionUser user, QString id)
{
    TableQuery query =
        returningRow(std::move(TableQuery::remove(sessionsTable).eq(idColumn, id).eq(userIdColumn, user.id())));
    const auto deleted = co_await user.write(std::move(query));
    if (!deleted)
        co_return deleted;
    co_await user.announce(sessionsTable);
    co_return Done{};
}

// The session is checked before the row goes in, so a refused check leaves nothing behind.
QCoro::Task<ServiceResult<WorkSessionTask>> insertSessionTask(SessionUser user, QString sessionId, QString itemId,
                                                              qint64 durationSeconds)
{
    const auto owned = co_await user.checkOwnership(sessionsTable, sessionId);
    if (!owned)
        co_return owned.error();
    // The fields are filled by position, so the values must follow the payload's declaration. Both
    // ids are strings, and swapping them would still compile. The last value is the time of this
    // call, not one given by the caller.
    const WorkSessionTaskInsertPayload payload{sessionId, itemId, durationSeconds,
                                               isoDateTimeText(Clock::current().now())};
    const auto row =
        co_await user.insertOnce<WorkSessionTaskRecord>(tasksTable, encodePayload(payload), QStringLiteral("*"));
    if (!row)
        co_return row.error();
    co_return makeWorkSessionTask(row.value());
}

// Checks the session first, as insertSessionTask() does. The duration may be absent while it is
// not yet known, and writeDistractionDuration() can fill it in later.
QCoro::Task<ServiceResult<WorkSessionDistraction>> insertDistraction(SessionUser user, QString sessionId,
                                                                     QString description, qint64 timestampSeconds,
                                                                     std::optional<qint64> durationSeconds)
{
    const auto owned = co_await user.checkOwnership(sessionsTable, sessionId);
    if (!owned)
        co_return owned.error();
    const WorkSessionDistractionInsertPayload payload{sessionId, description, timestampSeconds, durationSeconds};
    const auto row = co_await user.insertOnce<WorkSessionDistractionRecord>(distractionsTable, encodePayload(payload),
                                                                            QStringLiteral("*"));
    if (!row)
        co_return row.error();
    co_return makeWorkSessionDistraction(row.value());
}

// The distraction is reached through its session, which must be the user's.
QCoro::Task<ServiceResult<WorkSessionDistraction>> writeDistractionDuration(SessionUser user, QString distractionId,
                                                                            qint64 durationSeconds)
{
    // The caller gives no session, so this read can filter by the distraction's id alone. Its row
    // serves only to find the session, and nothing of it is returned if the ownership check then
    // fails.
    TableQuery query = TableQuery::select(distractionsTable, QString::fromLatin1(WorkSessionDistractionRecord::select))
                           .eq(idColumn, distractionId);
    const auto current = co_await user.fetchSingle<WorkSessionDistractionRecord>(std::move(query));
    if (!current)
        co_return current.error();
    const QString sessionId = current.value().work_session_id;
    const auto owned = co_await user.checkOwnership(sessionsTable, sessionId);
    if (!owned)
        co_return owned.error();

    TableQuery update =
        TableQuery::update(distractionsTable, encodePayload(WorkSessionDistractionUpdatePayload{durationSeconds}));
    // The session just checked is part of the filter, so a distraction that moved to another
    // session between the read and this update is not written.
    update.eq(idColumn, distractionId).eq(sessionIdColumn, sessionId).returning(QStringLiteral("*"));
    const auto row = co_await user.fetchSingle<WorkSessionDistractionRecord>(std::move(update));
    if (!row)
        co_return row.error();
    co_return makeWorkSessionDistraction(row.value());
}

// Stores a message at the given second of a session, in the notifications table, after the same
// ownership check as the other detail rows.
QCoro::Task<ServiceResult<WorkSessionNotification>> insertMilestone(SessionUser user, QString sessionId,
                                                                    QString message, qint64 timestampSeconds)
{
    const auto owned = co_await user.checkOwnership(sessionsTable, sessionId);
    if (!owned)
        co_return owned.error();
    const WorkSessionNotificationInsertPayload payload{sessionId, message, timestampSeconds};
    const auto row = co_await user.insertOnce<WorkSessionNotificationRecord>(notificationsTable, encodePayload(payload),
                                                                             QStringLiteral("*"));
    if (!row)
        co_return row.error();
    co_return makeWorkSessionNotification(row.value());
}

// Today is the local calendar day, from its start up to (not including) the
// start of tomorrow, so a day of 23 or 25 hours is covered whole and a session
// in the day's last second still belongs to it.
QCoro::Task<ServiceResult<QList<WorkSession>>> readTodaysSessions(SessionUser user)
{
    // The conversion to local time must come before date(), since the clock gives UTC. At UTC+2,
    // 23:30 UTC on 1 June is 01:30 on 2 June, so today is 2 June and its start is 22:00 UTC on 1
    // June.
    const QDate today = Clock::current().now().toLocalTime().date();
    const QDateTime start = today.startOfDay();
    const QDateTime tomorrow = today.addDays(1).startOfDay();
    // If either bound cannot be worked out, the answer is a successful empty list and no request
    // is sent.
    if (!start.isValid() || !tomorrow.isValid())
        co_return QList<WorkSession>();

    TableQuery query = sessionList(user.id());
    query.gte(startTimeColumn, isoDateTimeText(start)).lt(startTimeColumn, isoDateTimeText(tomorrow));
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return rowsOf<WorkSessionRecord>(reply, [](WorkSessionRecord &&record) { return makeWorkSession(record); });
}

// Reads a list of at most one row, which firstRowOf() turns into an optional. The user filter from
// sessionList() still applies, so another user's session id matches nothing.
QCoro::Task<ServiceResult<std::optional<WorkSession>>> readSession(SessionUser user, QString id)
{
    TableQuery query = sessionList(user.id());
    query.eq(idColumn, id).limit(1);
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return firstRowOf(
        rowsOf<WorkSessionRecord>(reply, [](WorkSessionRecord &&record) { return makeWorkSession(record); }));
}

// The sessions the query asks for, then the rows of each detail table for
// all of them, one table after the other: four requests, more only for so
// many sessions that their ids do not fit in one request.
QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> readWithDetails(SessionUser user, TableQuery query)
{
    const ServiceReply reply = co_await user.send(std::move(query));
    // The records are kept unconverted, because their ids drive the detail reads and their order
    // drives the final list.
    const auto sessions = rowsOf<WorkSessionRecord>(reply);
    if (!sessions)
        co_return sessions.error();
    // Without sessions there are no ids to ask for, so the detail requests are skipped.
    if (sessions.value().isEmpty())
        co_return QList<WorkSessionWithDetails>();

    QStringList ids;
    ids.reserve(sessions.value().size());
    for (const WorkSessionRecord &session : sessions.value())
        ids.append(session.id);

    // The user and the ids are copied rather than moved, because the two reads below need them
    // again. The columns, the record type and the converter belong together and must be changed
    // together.
    const auto tasks = co_await readDetails<WorkSessionTaskJoinedRecord>(
        user, tasksTable, WorkSessionTaskJoinedRecord::select, ids, QStringLiteral("completed_at"),
        &makeWorkSessionTaskWithItemName);
    if (!tasks)
        co_return tasks.error();
    // Ordered by the second at which each distraction was noted, as the notifications below are,
    // whereas tasks go by completion time.
    const auto distractions = co_await readDetails<WorkSessionDistractionRecord>(
        user, distractionsTable, WorkSessionDistractionRecord::select, ids, QStringLiteral("timestamp_seconds"),
        &makeWorkSessionDistraction);
    if (!distractions)
        co_return distractions.error();
    const auto notifications = co_await readDetails<WorkSessionNotificationRecord>(
        user, notificationsTable, WorkSessionNotificationRecord::select, ids, QStringLiteral("timestamp_seconds"),
        &makeWorkSessionNotification);
    if (!notifications)
        co_return notifications.error();

    QList<WorkSessionWithDetails> history;
    history.reserve(sessions.value().size());
    // Walks the records, not the hashes, because a hash has no order and the result must stay
    // latest first.
    for (const WorkSessionRecord &session : sessions.value()) {
        // A session missing from a hash gets an empty list from value(). With sessions s2 and s1
        // and detail rows for s1 alone, the result is s2 with three empty lists, then s1 with its
        // rows.
        history.append(makeWorkSessionWithDetails(makeWorkSession(session), tasks.value().value(session.id),
                                                  distractions.value().value(session.id),
                                                  notifications.value().value(session.id)));
    }
    co_return history;
}

QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> readHistory(SessionUser user, std::optional<qint64> limit)
{
    TableQuery query = sessionList(user.id());
    // The limit counts sessions, not detail rows: 10 gives at most ten sessions, each with all its
    // details. Without a limit the query sets no bound.
    if (limit)
        query.limit(*limit);
    co_return co_await readWithDetails(std::move(user), std::move(query));
}

QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>> readStartedBetween(SessionUser user, QDateTime from,
                                                                             QDateTime to)
{
    TableQuery query = sessionList(user.id());
    // The start is included and the end is not, so adjoining ranges do not share a session. One
    // started at 10:00 falls in 10:00 to 11:00, not in 9:00 to 10:00. When from is not before to,
    // no row can match.
    query.gte(startTimeColumn, isoDateTimeText(from)).lt(startTimeColumn, isoDateTimeText(to));
    co_return co_await readWithDetails(std::move(user), std::move(query));
}

} // namespace

SupabaseWorkSessionStore::SupabaseWorkSessionStore(SupabaseSession &session)
    : m_session(session)
{ }

// Not a coroutine itself: it passes on the task of asUser(), which takes its arguments by value
// and so owns them while it waits. The methods below work the same way.
QCoro::Task<ServiceResult<WorkSession>> SupabaseWorkSessionStore::createWorkSession(std::optional<QString> name)
{
    return m_session.asUser(&insertSession, std::move(name));
}

QCoro::Task<ServiceResult<WorkSession>>
SupabaseWorkSessionStore::updateWorkSession(QString id, std::optional<QString> name, std::optional<QDateTime> endTime,
                                            std::optional<qint64> durationSeconds)
{
    // The arguments follow the order of changeSession() after its user, since asUser() passes them
    // on by position.
    return m_session.asUser(&changeSession, std::move(id), std::move(name), std::move(endTime),
                            std::move(durationSeconds));
}

QCoro::Task<ServiceResult<Done>> SupabaseWorkSessionStore::deleteWorkSession(QString id)
{
    return m_session.asUser(&removeSession, std::move(id));
}

QCoro::Task<ServiceResult<WorkSessionTask>>
SupabaseWorkSessionStore::createWorkSessionTask(QString sessionId, QString itemId, qint64 durationSeconds)
{
    return m_session.asUser(&insertSessionTask, std::move(sessionId), std::move(itemId), std::move(durationSeconds));
}

QCoro::Task<ServiceResult<WorkSessionDistraction>>
SupabaseWorkSessionStore::createWorkSessionDistraction(QString sessionId, QString description, qint64 timestampSeconds,
                                                       std::optional<qint64> durationSeconds)
{
    return m_session.asUser(&insertDistraction, std::move(sessionId), std::move(description),
                            std::move(timestampSeconds), std::move(durationSeconds));
}

QCoro::Task<ServiceResult<WorkSessionDistraction>>
SupabaseWorkSessionStore::updateDistractionDuration(QString distractionId, qint64 durationSeconds)
{
    return m_session.asUser(&writeDistractionDuration, std::move(distractionId), std::move(durationSeconds));
}

QCoro::Task<ServiceResult<WorkSessionNotification>>
SupabaseWorkSessionStore::createWorkSessionNotification(QString sessionId, QString message, qint64 timestampSeconds)
{
    return m_session.asUser(&insertMilestone, std::move(sessionId), std::move(message), std::move(timestampSeconds));
}

QCoro::Task<ServiceResult<QList<WorkSession>>> SupabaseWorkSessionStore::fetchTodaysWorkSessions()
{
    return m_session.asUser(&readTodaysSessions);
}

QCoro::Task<ServiceResult<std::optional<WorkSession>>> SupabaseWorkSessionStore::fetchWorkSession(QString id)
{
    return m_session.asUser(&readSession, std::move(id));
}

QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>
SupabaseWorkSessionStore::fetchWorkSessionHistory(std::optional<qint64> limit)
{
    return m_session.asUser(&readHistory, std::move(limit));
}

QCoro::Task<ServiceResult<QList<WorkSessionWithDetails>>>
SupabaseWorkSessionStore::fetchWorkSessionsStartedBetween(QDateTime from, QDateTime to)
{
    return m_session.asUser(&readStartedBetween, std::move(from), std::move(to));
}

} // namespace wenu
