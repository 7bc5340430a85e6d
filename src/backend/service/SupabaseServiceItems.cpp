// The item and calendar-day operations of SupabaseService.

#include "backend/service/SupabaseService.h"

#include "backend/rows/CalendarDayFormatter.h"
#include "backend/rows/ItemConversion.h"
#include "backend/service/ServiceRows.h"

#include "base/Clock.h"
#include "model/EnumTraits.h"

#include <QHash>
#include <QPointer>

namespace wenu {

namespace {

const QString itemsTable = QStringLiteral("items");
const QString calendarDaysTable = QStringLiteral("calendar_days");
const QString idColumn = QStringLiteral("id");
const QString userIdColumn = QStringLiteral("user_id");

// Sort index ascending with the unsorted last, newest first among equals.
TableQuery itemList(const QString &userId)
{
    return std::move(TableQuery::select(itemsTable, QString::fromLatin1(ItemRecord::select))
                         .eq(userIdColumn, userId)
                         .order(QStringLiteral("sort_index"), TableQuery::ascending, TableQuery::Nulls::last)
                         .order(QStringLiteral("created_at"), TableQuery::descending, TableQuery::Nulls::last));
}

// Base of the item updates: only the fields in changes are sent, and the row must match both the
// id and the user.
TableQuery itemUpdate(const QJsonObject &changes, const QString &id, const QString &userId)
{
    return std::move(TableQuery::update(itemsTable, changes).eq(idColumn, id).eq(userIdColumn, userId));
}

// Brings the two ways a list can fail, a failed request and a body that does not decode, into one
// ServiceResult, so that callers test for an error once.
ServiceResult<QList<Item>> itemRowsOf(const ServiceReply &result)
{
    if (!result)
        return ServiceError(result.error());
    Decoded<QList<Item>> items = decodeItems(result.value().body);
    if (!items)
        return ServiceError(items.error());
    return std::move(items).value();
}

// A new row's description and notes: the given text, else the name.
QString descriptionOr(const std::optional<QString> &description, const QString &name)
{
    return description.value_or(name);
}

// A unique-key violation: another call made the day's row first.
bool isConflict(const ServiceError &error)
{
    // The cast gives null for an error of another kind, hence the test before the fields are read.
    // The status is looked at only for an http failure.
    const BackendError *backend = error.as<BackendError>();
    return backend && backend->kind == BackendError::Kind::http && backend->httpStatus == 409;
}

} // namespace

QCoro::Task<ServiceResult<QList<Item>>> SupabaseService::fetchItems()
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = itemList(userId.value());
    const ServiceReply reply = co_await send(std::move(query));
    auto items = itemRowsOf(reply);
    if (!items)
        co_return items;

    // Names are collected in a first pass because a child can come before its parent in the sort
    // order. With the child at sort index 1 and the parent at 5, a single pass would reach the
    // child before knowing the parent's name.
    QHash<QString, QString> names;
    names.reserve(items.value().size());
    for (const Item &item : std::as_const(items.value()))
        names.insert(item.id, item.name);
    for (Item &item : items.value()) {
        if (!item.parentItemId)
            continue;
        const auto parent = names.constFind(*item.parentItemId);
        // A parent that is not in the user's list leaves parentTaskName as it was decoded.
        if (parent != names.cend())
            item.parentTaskName = *parent;
    }
    co_return items;
}

QCoro::Task<ServiceResult<Item>> SupabaseService::createItem(ItemInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();

    // Starts out as a recurring definition, which has no calendar day; the branch for dated items
    // below replaces the type and adds the day. The one description text fills both description
    // and notes, or the name does when there is none.
    ItemInsertPayload payload{
        .user_id = userId.value(),
        .type = QStringLiteral("recurring"),
        .name = input.name,
        .description = descriptionOr(input.description.toOptional(), input.name),
        .notes = descriptionOr(input.description.toOptional(), input.name),
        .complete = false,
        .priority = priorityScore(input.priority),
        .urgency_score = 0,
        .parent_item_id = input.parentItemId,
        .project_id = input.projectId.toOptional(),
        .expected_time = input.expectedMinutes.toOptional(),
        .recurring = input.recurring,
    };
    if (input.recurring) {
        payload.consistency_days = input.consistencyDays;
    } else {
        // An item without a date is filed under today. The day row must exist before the insert,
        // since the item stores its id.
        const QDateTime date = input.calendarDate.value_or(Clock::current().now());
        const auto dayId = co_await getOrCreateCalendarDayId(date);
        if (!self)
            co_return ServiceError::cancelled();
        if (!dayId)
            co_return dayId.error();
        payload.type = rawValue(input.type);
        payload.calendar_day_id = dayId.value();
    }
    co_return co_await insertItem(std::move(payload), true);
}

QCoro::Task<ServiceResult<Item>> SupabaseService::updateItem(QString id, ItemInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();

    // A kept description stays as stored rather than becoming the name.
    ItemUpdatePayload payload{
        .name = input.name,
        .description = input.description,
        .notes = input.description,
        .type = input.recurring ? QStringLiteral("recurring") : rawValue(input.type),
        .priority = priorityScore(input.priority),
        .expected_time = input.expectedMinutes,
        .project_id = input.projectId,
        .recurring = input.recurring,
    };
    // There are three cases: a recurring item loses its day, a dated one moves to the row of that
    // day, and one with neither leaves calendar_day_id at the payload's default.
    if (input.recurring) {
        // A recurring definition belongs to no day.
        payload.consistency_days = input.consistencyDays;
        payload.calendar_day_id = FieldEdit<QString>::clear();
    } else if (input.calendarDate) {
        // Finding the day may take several requests, so self is checked again before writeItem is
        // called on this object.
        const auto dayId = co_await getOrCreateCalendarDayId(*input.calendarDate);
        if (!self)
            co_return ServiceError::cancelled();
        if (!dayId)
            co_return dayId.error();
        payload.calendar_day_id = dayId.value();
    }
    TableQuery update = itemUpdate(encodePayload(payload), id, userId.value());
    co_return co_await writeItem(std::move(update), true);
}

QCoro::Task<ServiceResult<Done>> SupabaseService::deleteItem(QString id)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery remove = TableQuery::remove(itemsTable);
    remove.eq(idColumn, id).eq(userIdColumn, userId.value());
    const auto deleted = co_await write(std::move(remove));
    // broadcastChange is a member call, so the service must still exist after the delete has been
    // waited for.
    if (!self)
        co_return ServiceError::cancelled();
    if (!deleted)
        co_return deleted;
    // Reached only when the delete succeeded. The broadcast is waited for, so the caller gets its
    // result after it has finished.
    co_await broadcastChange(itemsTable);
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> SupabaseService::updateItemSortIndex(QString id, qint64 sortIndex)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // Goes through write rather than writeItem: a new sort index is neither announced nor read
    // back, so moving many items costs one request each with no broadcasts.
    TableQuery update = itemUpdate(encodePayload(SortIndexPayload{sortIndex}), id, userId.value());
    co_return co_await write(std::move(update));
}

QCoro::Task<ServiceResult<Item>> SupabaseService::toggleItemComplete(QString id, bool complete)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // Sends the complete flag alone, so the item's other fields are not overwritten with older
    // values held by the caller.
    TableQuery update = itemUpdate(encodePayload(TogglePayload{complete}), id, userId.value());
    co_return co_await writeItem(std::move(update), true);
}

QCoro::Task<ServiceResult<Item>> SupabaseService::createRecurringCompletion(Item item, QDateTime day)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // The completion is filed under the day passed in, not under today, so a past day can be
    // marked as done.
    const auto dayId = co_await getOrCreateCalendarDayId(day);
    if (!self)
        co_return ServiceError::cancelled();
    if (!dayId)
        co_return dayId.error();
    // Adds a separate, already completed row and leaves the definition itself untouched. For a
    // definition with id "a1", the new row has recurring false and parent_recurring_id "a1", which
    // ties it to the definition while calendar_day_id says which day was done.
    ItemInsertPayload payload{
        .user_id = userId.value(),
        .type = QStringLiteral("recurring"),
        .name = item.name,
        .description = descriptionOr(item.description, item.name),
        .notes = descriptionOr(item.description, item.name),
        .complete = true,
        .priority = priorityScore(item.priority),
        .urgency_score = 0,
        .calendar_day_id = dayId.value(),
        .expected_time = item.expectedMinutes,
        .recurring = false,
        .parent_recurring_id = item.id,
    };
    // The false means that this insert is not announced, unlike those of createItem and
    // createSubtask.
    co_return co_await insertItem(std::move(payload), false);
}

QCoro::Task<ServiceResult<std::optional<Item>>> SupabaseService::fetchItem(QString id)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = itemList(userId.value());
    // Adds to the list query, so the user filter still applies to the id asked for. The ordering
    // it brings along has no effect on a single row.
    query.eq(QStringLiteral("id"), id).limit(1);
    const ServiceReply reply = co_await send(std::move(query));
    co_return firstRowOf(itemRowsOf(reply));
}

QCoro::Task<ServiceResult<QList<Item>>> SupabaseService::fetchSubtasks(QString parentId)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    TableQuery query = itemList(userId.value());
    // The subtasks keep the list order: sort index first, then newest. The parent-name pass of
    // fetchItems is not run here, as the caller already holds the parent's id.
    query.eq(QStringLiteral("parent_item_id"), parentId);
    const ServiceReply reply = co_await send(std::move(query));
    co_return itemRowsOf(reply);
}

QCoro::Task<ServiceResult<Item>> SupabaseService::createSubtask(SubtaskInput input)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await signedInUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // A subtask always gets a calendar day, taken from its due date, so a failure here ends the
    // call before anything is inserted into the items table.
    const auto dayId = co_await getOrCreateCalendarDayId(input.dueDate);
    if (!self)
        co_return ServiceError::cancelled();
    if (!dayId)
        co_return dayId.error();
    // The notes text fills both description and notes. For a subtask "Buy paint" without notes,
    // both columns hold "Buy paint".
    ItemInsertPayload payload{
        .user_id = userId.value(),
        .type = QStringLiteral("task"),
        .name = input.name,
        .description = descriptionOr(input.notes, input.name),
        .notes = descriptionOr(input.notes, input.name),
        .complete = false,
        .priority = priorityScore(input.priority),
        .urgency_score = 0,
        .parent_item_id = input.parentItemId,
        .calendar_day_id = dayId.value(),
        .project_id = input.projectId,
        .expected_time = input.expectedMinutes,
        .recurring = false,
    };
    co_return co_await insertItem(std::move(payload), true);
}

// Takes the payload by value and encodes it before the first wait. The announce flag is passed
// through to writeItem.
QCoro::Task<ServiceResult<Item>> SupabaseService::insertItem(ItemInsertPayload payload, bool announce)
{
    TableQuery insert = TableQuery::insert(itemsTable, encodePayload(payload));
    co_return co_await writeItem(std::move(insert), announce);
}

// Common end of the item inserts and updates, except for the sort index. It adds the request for
// the stored row itself, so callers pass a query without returning(). A failed write returns
// before the broadcast.
QCoro::Task<ServiceResult<Item>> SupabaseService::writeItem(TableQuery query, bool announce)
{
    const QPointer<SupabaseService> self(this);
    query.returning(QString::fromLatin1(ItemRecord::select));
    auto row = co_await fetchSingle<ItemRecord>(std::move(query));
    if (!self)
        co_return ServiceError::cancelled();
    if (!row)
        co_return row.error();
    if (announce)
        co_await broadcastChange(itemsTable);
    // The row was read before the broadcast and is held locally, so no further check of self is
    // needed here.
    co_return makeItem(std::move(row.value()));
}

// Only a read that finds no row leads to an insert, so a failed read can never
// add a second row for the day. Old data may hold several; the oldest is the day.
QCoro::Task<ServiceResult<QString>> SupabaseService::getOrCreateCalendarDayId(QDateTime date)
{
    const QPointer<SupabaseService> self(this);
    const auto userId = co_await resolveUserId();
    if (!self)
        co_return ServiceError::cancelled();
    if (!userId)
        co_return userId.error();
    // The search and the insert must use this same text; otherwise a row made by one call would
    // not be found by the next.
    const QString day = CalendarDayFormatter::format(date);

    const auto found = co_await findCalendarDayId(userId.value(), day);
    if (!self)
        co_return ServiceError::cancelled();
    if (!found)
        co_return found.error();
    // The usual path once a day has its row: one read and no write.
    if (found.value())
        co_return *found.value();

    TableQuery insert =
        TableQuery::insert(calendarDaysTable, encodePayload(CalendarDayInsertPayload{userId.value(), day}));
    insert.returning(QString::fromLatin1(CalendarDayRecord::select));
    const auto created = co_await fetchSingle<CalendarDayRecord>(std::move(insert));
    if (!self)
        co_return ServiceError::cancelled();
    if (created)
        co_return created.value().id;
    // Only a conflict is worth a second read. If two calls for the same day both find nothing, the
    // first insert wins, the second gets status 409, and the read below picks up the winner's id.
    // Other errors go straight to the caller.
    if (!isConflict(created.error()))
        co_return created.error();

    // Another call made the row in the meantime.
    const auto again = co_await findCalendarDayId(userId.value(), day);
    if (!again)
        co_return again.error();
    if (again.value())
        co_return *again.value();
    // The second read succeeded but found no row either, so the conflict is reported instead of
    // trying another insert.
    co_return created.error();
}

// Keeps a failed read apart from a missing row: the first is an error, the second an empty
// optional. getOrCreateCalendarDayId relies on this to decide whether it may insert.
QCoro::Task<ServiceResult<std::optional<QString>>> SupabaseService::findCalendarDayId(QString userId, QString day)
{
    TableQuery query = TableQuery::select(calendarDaysTable, QString::fromLatin1(CalendarDayRecord::select));
    // With several rows for one day, ascending order and a limit of 1 give the same oldest row on
    // each call. Nulls last keeps a row without a creation time from being chosen ahead of a dated
    // one.
    query.eq(QStringLiteral("date"), day)
        .eq(userIdColumn, userId)
        .order(QStringLiteral("created_at"), TableQuery::ascending, TableQuery::Nulls::last)
        .limit(1);
    const ServiceReply reply = co_await send(std::move(query));
    const auto rows = rowsOf<CalendarDayRecord>(reply);
    if (!rows)
        co_return rows.error();
    if (rows.value().isEmpty())
        co_return std::optional<QString>();
    co_return std::optional<QString>(rows.value().first().id);
}

} // namespace wenu
