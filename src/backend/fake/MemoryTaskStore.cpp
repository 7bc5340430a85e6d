/*
 * Acts as a task backend on plain lists in memory, with a delay and failures that can be switched
 * on. Each call first awaits answer(), which waits and decides between success and failure, and
 * only then reads or changes items and projects. Several writes also log their input for later
 * inspection. Because a call can suspend in answer(), other calls may change the lists meanwhile,
 * so lookups come after it. New ids for items and projects come from one counter.
 */
#include "backend/fake/MemoryTaskStore.h"

#include "backend/api/BackendError.h"

namespace wenu {

namespace {

// QCoro's co_return moves from a non-const lvalue it converts, so answers
// taken from the store go out as copies made here.
template <typename T>
T copyOf(const T &value)
{
    return value;
}

// The one error for every switched-off read or write; it has the shape of a network failure.
ServiceError failure()
{
    return BackendError::network(QStringLiteral("The memory store was told to fail"));
}

} // namespace

MemoryTaskStore::MemoryTaskStore(Clock &clock)
    : m_clock(clock)
{ }

// True when the call may go on. The flag is passed by value, so flipping failReads or failWrites
// during the delay does not change a call already waiting.
QCoro::Task<bool> MemoryTaskStore::answer(bool fail)
{
    if (delay.count() > 0)
        co_await sleepFor(delay, m_clock);
    co_return !fail;
}

// The pointer leads into the list itself: writing through it changes the stored item, and adding
// or removing items can invalidate it. Use it before the list changes and do not hold it across an
// await.
Item *MemoryTaskStore::find(const QString &id)
{
    for (Item &item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

// Counts up before use, so the first id is "memory-1"; ids are not reused after a deletion.
QString MemoryTaskStore::nextId()
{
    return QStringLiteral("memory-%1").arg(++m_made);
}

QCoro::Task<ServiceResult<QList<Item>>> MemoryTaskStore::fetchItems()
{
    if (!co_await answer(failReads))
        co_return failure();
    co_return copyOf(items);
}

QCoro::Task<ServiceResult<std::optional<Item>>> MemoryTaskStore::fetchItem(QString id)
{
    if (!co_await answer(failReads))
        co_return failure();
    const Item *item = find(id);
    co_return item ? std::optional<Item>(*item) : std::nullopt;
}

QCoro::Task<ServiceResult<Item>> MemoryTaskStore::createItem(ItemInput input)
{
    // Logged before the answer, so attempts that fail are recorded as well.
    creations.append(input);
    if (!co_await answer(failWrites))
        co_return failure();
    Item item{};
    item.id = nextId();
    item.userId = QStringLiteral("memory-user");
    item.createdAt = m_clock.now();
    // The id, user and creation time are set first, because the input is applied on top of that
    // item; project and parent are then set explicitly from the input.
    item = applyingInput(item, input);
    item.projectId = input.projectId.toOptional();
    item.parentItemId = input.parentItemId;
    // New items go to the front of the list, unlike subtasks and recurring completions, which go
    // to the end.
    items.prepend(item);
    co_return copyOf(item);
}

QCoro::Task<ServiceResult<Item>> MemoryTaskStore::updateItem(QString id, ItemInput input)
{
    // Records failed attempts and updates of unknown ids too; the id itself is not logged.
    updates.append(input);
    if (!co_await answer(failWrites))
        co_return failure();
    Item *item = find(id);
    if (!item)
        co_return ServiceError(BackendError::fromResponse(404, QByteArray()));
    // These three are worked out from the stored item before it is overwritten below. The project
    // follows the input's change, while the parent's id and name stay as they were whatever the
    // input says.
    const std::optional<QString> projectId = input.projectId.appliedTo(item->projectId);
    const std::optional<QString> parentItemId = item->parentItemId;
    const std::optional<QString> parentTaskName = item->parentTaskName;
    *item = applyingInput(*item, input);
    item->projectId = projectId;
    item->parentItemId = parentItemId;
    item->parentTaskName = parentTaskName;
    co_return copyOf(*item);
}

QCoro::Task<ServiceResult<Done>> MemoryTaskStore::deleteItem(QString id)
{
    deletions.append(id);
    if (!co_await answer(failWrites))
        co_return failure();
    // An unknown id removes nothing and still counts as success. Subtasks of the deleted item stay
    // in the list.
    items.removeIf([&id](const Item &item) { return item.id == id; });
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> MemoryTaskStore::updateItemSortIndex(QString id, qint64 sortIndex)
{
    if (!co_await answer(failWrites))
        co_return failure();
    // An unknown id is passed over and the call still succeeds, unlike updateItem(), which answers
    // 404.
    if (Item *item = find(id))
        item->sortIndex = sortIndex;
    co_return Done{};
}

QCoro::Task<ServiceResult<Done>> MemoryTaskStore::updateItemSortIndexes(QList<Item> numbered)
{
    if (!co_await answer(failWrites))
        co_return failure();
    for (const Item &each : std::as_const(numbered)) {
        // Takes only the sort index from each given item. Items without one, or with an unknown
        // id, are skipped, so the rest are still numbered.
        if (Item *item = find(each.id); item && each.sortIndex)
            item->sortIndex = each.sortIndex;
    }
    co_return Done{};
}

QCoro::Task<ServiceResult<Item>> MemoryTaskStore::toggleItemComplete(QString id, bool complete)
{
    if (!co_await answer(failWrites))
        co_return failure();
    Item *item = find(id);
    if (!item)
        co_return ServiceError(BackendError::fromResponse(404, QByteArray()));
    item->complete = complete;
    co_return copyOf(*item);
}

QCoro::Task<ServiceResult<Item>> MemoryTaskStore::createRecurringCompletion(Item item, QDateTime day)
{
    if (!co_await answer(failWrites))
        co_return failure();
    // The completion is a copy of the item passed in, not of the stored one, and that item need
    // not be in the list. It gets its own id, stops recurring itself, and points back to the
    // original through parentRecurringId.
    Item done = item;
    done.id = nextId();
    done.type = ItemType::recurring;
    done.recurring = false;
    done.consistencyDays.clear();
    done.complete = true;
    done.calendarDate = day;
    done.parentRecurringId = item.id;
    items.append(done);
    co_return copyOf(done);
}

QCoro::Task<ServiceResult<QList<Item>>> MemoryTaskStore::fetchSubtasks(QString parentId)
{
    if (!co_await answer(failReads))
        co_return failure();
    QList<Item> subtasks;
    for (const Item &item : std::as_const(items)) {
        // Direct children only, in list order; an unknown parent gives an empty list rather than
        // an error.
        if (item.parentItemId == parentId)
            subtasks.append(item);
    }
    co_return subtasks;
}

QCoro::Task<ServiceResult<Item>> MemoryTaskStore::createSubtask(SubtaskInput input)
{
    if (!co_await answer(failWrites))
        co_return failure();
    // Logged after the answer, so failed attempts leave no trace here, in contrast to creations
    // and updates.
    createdSubtasks.append(input);
    Item subtask{};
    subtask.id = nextId();
    subtask.userId = QStringLiteral("memory-user");
    subtask.name = input.name;
    // Without notes the description repeats the name.
    subtask.description = input.notes.value_or(input.name);
    subtask.type = ItemType::task;
    subtask.projectId = input.projectId;
    subtask.expectedMinutes = input.expectedMinutes;
    subtask.createdAt = m_clock.now();
    subtask.calendarDate = input.dueDate;
    subtask.priority = input.priority;
    subtask.parentItemId = input.parentItemId;
    // The parent's name is copied before the append below, which may move the items and leave the
    // pointer dangling. A missing parent is accepted and just leaves the name unset.
    if (const Item *parent = find(input.parentItemId))
        subtask.parentTaskName = parent->name;
    items.append(subtask);
    co_return copyOf(subtask);
}

QCoro::Task<ServiceResult<QList<Project>>> MemoryTaskStore::fetchProjects(std::optional<ProjectStatus> status)
{
    if (!co_await answer(failReads))
        co_return failure();
    QList<Project> shown;
    for (const Project &project : std::as_const(projects)) {
        // No status given means projects of every status.
        if (!status || project.status == *status)
            shown.append(project);
    }
    co_return shown;
}

QCoro::Task<ServiceResult<Project>> MemoryTaskStore::createProject(ProjectInput input)
{
    if (!co_await answer(failWrites))
        co_return failure();
    Project project{};
    project.id = nextId();
    project.name = input.name;
    project.status = input.status;
    projects.prepend(project);
    co_return copyOf(project);
}

QCoro::Task<ServiceResult<Project>> MemoryTaskStore::updateProject(QString id, ProjectInput input)
{
    if (!co_await answer(failWrites))
        co_return failure();
    // Changes the project in place, so it keeps its position in the list; falling out of the loop
    // means the id is unknown.
    for (Project &project : projects) {
        if (project.id == id) {
            project.name = input.name;
            project.status = input.status;
            co_return copyOf(project);
        }
    }
    co_return ServiceError(BackendError::fromResponse(404, QByteArray()));
}

QCoro::Task<ServiceResult<Done>> MemoryTaskStore::deleteProject(QString id)
{
    if (!co_await answer(failWrites))
        co_return failure();
    // Items that belong to the project are left untouched and keep its id.
    projects.removeIf([&id](const Project &project) { return project.id == id; });
    co_return Done{};
}

} // namespace wenu
