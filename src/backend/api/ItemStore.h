#pragma once

#include "backend/api/ServiceError.h"
#include "model/Item.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

// The user's items: tasks, events, recurring tasks and their subtasks.
class ItemStore
{
public:
    virtual ~ItemStore() = default;

    virtual QCoro::Task<ServiceResult<QList<Item>>> fetchItems() = 0;
    // The signed-in user's item with that id; absent when the user has none.
    virtual QCoro::Task<ServiceResult<std::optional<Item>>> fetchItem(QString id) = 0;
    virtual QCoro::Task<ServiceResult<Item>> createItem(ItemInput input) = 0;
    virtual QCoro::Task<ServiceResult<Item>> updateItem(QString id, ItemInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteItem(QString id) = 0;
    virtual QCoro::Task<ServiceResult<Done>> updateItemSortIndex(QString id, qint64 sortIndex) = 0;
    // Stores the sort index of each of the user's items given, as read with
    // its new index, in one request; items without an index are left out.
    virtual QCoro::Task<ServiceResult<Done>> updateItemSortIndexes(QList<Item> items) = 0;
    virtual QCoro::Task<ServiceResult<Item>> toggleItemComplete(QString id, bool complete) = 0;
    virtual QCoro::Task<ServiceResult<Item>> createRecurringCompletion(Item item, QDateTime day) = 0;
    virtual QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId) = 0;
    virtual QCoro::Task<ServiceResult<Item>> createSubtask(SubtaskInput input) = 0;
};

} // namespace wenu
