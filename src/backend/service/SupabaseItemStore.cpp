#include "backend/service/SupabaseItemStore.h"

#include "backend/auth/AuthClient.h"
#include "backend/rows/ItemConversion.h"
#include "backend/service/CalendarDays.h"
#include "backend/service/ItemListDecoding.h"
#include "backend/service/ItemRowMemory.h"
#include "backend/service/SupabaseSession.h"

#include "base/Clock.h"
#include "base/Deferred.h"
#include "base/Outcome.h"
#include "model/EnumTraits.h"

#include <QJsonArray>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

namespace wenu {

namespace {

const QString itemsTable = QStringLiteral("items");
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

TableQuery itemUpdate(const QJsonObject &changes, const QString &id, const QString &userId)
{
    return std::move(TableQuery::update(itemsTable, changes).eq(idColumn, id).eq(userIdColumn, userId));
}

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

// The written row as an item, announced as "items" when asked.
QCoro::Task<ServiceResult<Item>> writtenItem(SessionUser user, ServiceResult<ItemRecord> row, bool announce)
{
    if (!row)
        co_return row.error();
    if (announce)
        co_await user.announce(itemsTable);
    co_return makeItem(std::move(row.value()));
}

// Sends an items update that returns its row.
QCoro::Task<ServiceResult<Item>> writeItem(SessionUser user, TableQuery query, bool announce)
{
    query.returning(QString::fromLatin1(ItemRecord::select));
    auto row = co_await user.fetchSingle<ItemRecord>(std::move(query));
    co_return co_await writtenItem(user, std::move(row), announce);
}

QCoro::Task<ServiceResult<Item>> insertItem(SessionUser user, ItemInsertPayload payload, bool announce)
{
    auto row = co_await user.insertOnce<ItemRecord>(itemsTable, encodePayload(payload),
                                                    QString::fromLatin1(ItemRecord::select));
    co_return co_await writtenItem(user, std::move(row), announce);
}

// Read and decoded off this thread, so that a reload of thousands of items
// costs it only the hand-over of the list. The rows are decoded run by run on
// the decoding thread as they arrive (not the network's, which lives on and
// would keep the decoder's buffers), so the reply is never held whole.
QCoro::Task<ServiceResult<QList<Item>>> readItems(SessionUser user, std::shared_ptr<ItemRowMemory> memory)
{
    auto stream = std::make_shared<ItemListStream>(Clock::current().now(), std::move(memory), user.id());
    auto items = std::make_shared<std::optional<Decoded<QList<Item>>>>();
    const ServiceReply reply = co_await user.sendAway(
        itemList(user.id()),
        [items, stream](RestResponse &response) { *items = stream->finish(std::exchange(response.body, {})); },
        [stream](QByteArrayView piece) { stream->append(piece); });
    if (!reply)
        co_return ServiceError(reply.error());
    if (!items->has_value())
        co_return ServiceError::cancelled();
    Decoded<QList<Item>> &decoded = **items;
    if (!decoded)
        co_return ServiceError(decoded.error());
    co_return std::move(decoded).value();
}

QCoro::Task<ServiceResult<Item>> insertNewItem(SessionUser user, ItemInput input)
{
    ItemInsertPayload payload{
        .user_id = user.id(),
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
        const QDateTime date = input.calendarDate.value_or(Clock::current().now());
        const auto dayId = co_await calendarDayId(user, date);
        if (!dayId)
            co_return dayId.error();
        payload.type = rawValue(input.type);
        payload.calendar_day_id = dayId.value();
    }
    co_return co_await insertItem(user, std::move(payload), true);
}

QCoro::Task<ServiceResult<Item>> changeItem(SessionUser user, QString id, ItemInput input)
{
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
    if (input.recurring) {
        // A recurring definition belongs to no day.
        payload.consistency_days = input.consistencyDays;
        payload.calendar_day_id = FieldEdit<QString>::clear();
    } else if (input.calendarDate) {
        const auto dayId = co_await calendarDayId(user, *input.calendarDate);
        if (!dayId)
            co_return dayId.error();
        payload.calendar_day_id = dayId.value();
    }
    TableQuery update = itemUpdate(encodePayload(payload), id, user.id());
    co_return co_await writeItem(user, std::move(update), true);
}

QCoro::Task<ServiceResult<Done>> removeItem(SessionUser user, QString id)
{
    TableQuery remove = TableQuery::remove(itemsTable);
    remove.eq(idColumn, id).eq(userIdColumn, user.id());
    const auto deleted = co_await user.write(std::move(remove));
    if (!deleted)
        co_return deleted;
    co_await user.announce(itemsTable);
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> writeSortIndex(SessionUser user, QString id, qint64 sortIndex)
{
    co_return co_await user.updateRow(itemUpdate(encodePayload(SortIndexPayload{sortIndex}), id, user.id()), idColumn);
}

QCoro::Task<ServiceResult<Done>> writeSortIndexes(SessionUser user, QList<Item> items)
{
    QJsonArray rows;
    for (const Item &item : std::as_const(items)) {
        if (item.sortIndex)
            rows.append(encodePayload(
                SortIndexUpsertPayload{item.id, user.id(), rawValue(item.type), item.name, *item.sortIndex}));
    }
    if (rows.isEmpty())
        co_return Done{};
    TableQuery upsert = TableQuery::insert(itemsTable, rows);
    upsert.onConflict(idColumn, TableQuery::Duplicates::merge);
    co_return co_await user.write(std::move(upsert));
}

QCoro::Task<ServiceResult<Item>> writeCompletion(SessionUser user, QString id, bool complete)
{
    co_return co_await writeItem(user, itemUpdate(encodePayload(TogglePayload{complete}), id, user.id()), true);
}

QCoro::Task<ServiceResult<Item>> insertRecurringCompletion(SessionUser user, Item item, QDateTime day)
{
    const auto dayId = co_await calendarDayId(user, day);
    if (!dayId)
        co_return dayId.error();
    ItemInsertPayload payload{
        .user_id = user.id(),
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
    co_return co_await insertItem(user, std::move(payload), false);
}

QCoro::Task<ServiceResult<std::optional<Item>>> readItem(SessionUser user, QString id)
{
    TableQuery query = itemList(user.id());
    query.eq(QStringLiteral("id"), id).limit(1);
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return firstRowOf(itemRowsOf(reply));
}

QCoro::Task<ServiceResult<QList<Item>>> readSubtasks(SessionUser user, QString parentId)
{
    TableQuery query = itemList(user.id());
    query.eq(QStringLiteral("parent_item_id"), parentId);
    const ServiceReply reply = co_await user.send(std::move(query));
    co_return itemRowsOf(reply);
}

QCoro::Task<ServiceResult<Item>> insertSubtask(SessionUser user, SubtaskInput input)
{
    const auto dayId = co_await calendarDayId(user, input.dueDate);
    if (!dayId)
        co_return dayId.error();
    ItemInsertPayload payload{
        .user_id = user.id(),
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
    co_return co_await insertItem(user, std::move(payload), true);
}

// Once the reader of a list had time to show it or keep the one it showed,
// the list remembered is let go of if nothing else holds it. Counted from the
// last read: a reader may hold no list for a moment while it makes a change.
constexpr Clock::Duration unsharedListCheck = std::chrono::seconds(5);

// A read begun while another is under way waits for it, and so takes again
// the rows that one decoded instead of decoding a second whole list beside it.
// Past this a read lets the next go, so that one stalled on the network holds
// up no other.
constexpr Clock::Duration readTurnLimit = std::chrono::seconds(2);

// A read's turn: over when the read ends, or when its time is up.
class ReadTurn
{
public:
    explicit ReadTurn(Deferred<Done> over)
        : m_over(std::move(over))
    { }
    ReadTurn(const ReadTurn &) = delete;
    ReadTurn &operator=(const ReadTurn &) = delete;
    ~ReadTurn()
    {
        if (m_limit)
            m_limit->cancel();
        m_over.settle(Done{});
    }

    void begin(QObject *context)
    {
        m_limit =
            Clock::current().singleShot(readTurnLimit, context, [over = m_over]() mutable { over.settle(Done{}); });
    }

private:
    Deferred<Done> m_over;
    Clock::TimerPtr m_limit;
};

} // namespace

// What the store's list reads share; each read holds it too, as a read may
// outlive the store. Main thread only, but for the memory.
struct ItemListReads
{
    // The last list read, whose unchanged rows the next read takes again;
    // forgotten when the session's user goes.
    const std::shared_ptr<ItemRowMemory> memory = std::make_shared<ItemRowMemory>();
    // When the list remembered is next looked at.
    Clock::TimerPtr unsharedCheck;
    // Over when the last read begun is.
    std::optional<Deferred<Done>> lastTurn;
};

namespace {

QCoro::Task<ServiceResult<QList<Item>>> readItemsRemembered(QPointer<SupabaseSession> session,
                                                            std::shared_ptr<ItemListReads> reads)
{
    const Deferred<Done> mine;
    const std::optional<Deferred<Done>> before = std::exchange(reads->lastTurn, mine);
    ReadTurn turn(mine);
    if (before)
        co_await *before;
    if (!session)
        co_return ServiceError::cancelled();
    turn.begin(session);
    ServiceResult<QList<Item>> items = co_await session->asUser(&readItems, reads->memory);
    if (session) {
        if (reads->unsharedCheck)
            reads->unsharedCheck->cancel();
        reads->unsharedCheck = Clock::current().singleShot(unsharedListCheck, session, [memory = reads->memory] {
            releaseOnDecodingThread(memory->takeIfUnshared());
        });
    }
    co_return items;
}

} // namespace

SupabaseItemStore::SupabaseItemStore(SupabaseSession &session)
    : m_session(session)
    , m_reads(std::make_shared<ItemListReads>())
{
    // Another user's list, or the one of a user signed out, is not kept.
    AuthClient *auth = session.auth();
    QObject::connect(auth, &AuthClient::sessionChanged, auth, [auth, memory = m_reads->memory] {
        const std::optional<AuthSession> current = auth->session();
        releaseOnDecodingThread(memory->forgetUnless(current ? current->user.id : QString()));
    });
}

QCoro::Task<ServiceResult<QList<Item>>> SupabaseItemStore::fetchItems()
{
    return readItemsRemembered(&m_session, m_reads);
}

QCoro::Task<ServiceResult<std::optional<Item>>> SupabaseItemStore::fetchItem(QString id)
{
    return m_session.asUser(&readItem, std::move(id));
}

QCoro::Task<ServiceResult<Item>> SupabaseItemStore::createItem(ItemInput input)
{
    return m_session.asUser(&insertNewItem, std::move(input));
}

QCoro::Task<ServiceResult<Item>> SupabaseItemStore::updateItem(QString id, ItemInput input)
{
    return m_session.asUser(&changeItem, std::move(id), std::move(input));
}

QCoro::Task<ServiceResult<Done>> SupabaseItemStore::deleteItem(QString id)
{
    return m_session.asUser(&removeItem, std::move(id));
}

QCoro::Task<ServiceResult<Done>> SupabaseItemStore::updateItemSortIndex(QString id, qint64 sortIndex)
{
    return m_session.asUser(&writeSortIndex, std::move(id), sortIndex);
}

QCoro::Task<ServiceResult<Done>> SupabaseItemStore::updateItemSortIndexes(QList<Item> items)
{
    return m_session.asUser(&writeSortIndexes, std::move(items));
}

QCoro::Task<ServiceResult<Item>> SupabaseItemStore::toggleItemComplete(QString id, bool complete)
{
    return m_session.asUser(&writeCompletion, std::move(id), complete);
}

QCoro::Task<ServiceResult<Item>> SupabaseItemStore::createRecurringCompletion(Item item, QDateTime day)
{
    return m_session.asUser(&insertRecurringCompletion, std::move(item), std::move(day));
}

QCoro::Task<ServiceResult<QList<Item>>> SupabaseItemStore::fetchSubtasks(QString parentId)
{
    return m_session.asUser(&readSubtasks, std::move(parentId));
}

QCoro::Task<ServiceResult<Item>> SupabaseItemStore::createSubtask(SubtaskInput input)
{
    return m_session.asUser(&insertSubtask, std::move(input));
}

QCoro::Task<ServiceResult<QString>> SupabaseItemStore::getOrCreateCalendarDayId(QDateTime date)
{
    return m_session.asUser(&calendarDayId, std::move(date));
}

} // namespace wenu
