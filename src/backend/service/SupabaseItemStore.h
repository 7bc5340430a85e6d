#pragma once

#include "backend/api/ItemStore.h"
#include "base/Clock.h"
#include "base/Deferred.h"
#include "base/Outcome.h"

#include <memory>
#include <optional>

namespace wenu {

class ItemRowMemory;
class SupabaseSession;

// The user's items in the items table, with the calendar days they hang on.
// Lists are in sort order (no sort index last), newest first within one;
// writes other than sort indexes and recurring completions are announced as
// "items". A list read begun while another is under way waits for it, up to
// two seconds.
class SupabaseItemStore : public ItemStore
{
public:
    // session must outlive the store.
    explicit SupabaseItemStore(SupabaseSession &session);

    QCoro::Task<ServiceResult<QList<Item>>> fetchItems() override;
    QCoro::Task<ServiceResult<std::optional<Item>>> fetchItem(QString id) override;
    QCoro::Task<ServiceResult<Item>> createItem(ItemInput input) override;
    QCoro::Task<ServiceResult<Item>> updateItem(QString id, ItemInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteItem(QString id) override;
    QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString id, qint64 sortIndex) override;
    // One upsert on id of id, user_id, type, name and sort index per item. Row-level
    // security refuses the whole request when an id is another user's row.
    QCoro::Task<ServiceResult<Done>> updateItemSortIndexes(QList<Item> items) override;
    QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString id, bool complete) override;
    // Records one day's completion of a recurring task as a completed row of its own.
    QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item item, QDateTime day) override;
    QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId) override;
    QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput input) override;
    // The user's calendar_days row of the local day of date, made when there
    // is none; the oldest when old data holds several.
    QCoro::Task<ServiceResult<QString>> getOrCreateCalendarDayId(QDateTime date);

private:
    SupabaseSession &m_session;
    // The last list read, whose unchanged rows the next read takes again;
    // forgotten when the session's user goes.
    std::shared_ptr<ItemRowMemory> m_rowMemory;
    // When the list remembered is next looked at; main thread only.
    std::shared_ptr<Clock::TimerPtr> m_unsharedCheck;
    // Over when the last read begun is; main thread only.
    std::shared_ptr<std::optional<Deferred<Done>>> m_lastReadTurn;
};

} // namespace wenu
