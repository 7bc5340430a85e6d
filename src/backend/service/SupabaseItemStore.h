#pragma once

#include "backend/api/ItemStore.h"

#include <memory>

namespace wenu {

struct ItemListReads;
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
    std::shared_ptr<ItemListReads> m_reads;
};

} // namespace wenu
