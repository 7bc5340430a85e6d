/*
 * Changes the task list on screen first and sends the write afterwards, then reloads the list so
 * that it ends up as the backend has it. Edits go through m_list, which hands its results to
 * showTasks, where m_tasks is replaced and tasksChanged is emitted. Subtask writes and recurring
 * completions leave the list alone until the backend has answered. These coroutines can outlive
 * the state, so a QPointer taken before the first wait is tested after it, before members are used
 * again.
 */
#include "state/tasks/TaskState.h"

#include "base/Log.h"
#include "state/core/DetachedTask.h"
#include "state/core/ListSync.h"
#include "state/core/TemporaryId.h"
#include "state/core/WorkAway.h"

#include <QPointer>

namespace wenu {

namespace {

// How long a recorded recurring completion shows as pending before the reload.
constexpr Clock::Duration recurringCompletionWait{900};

} // namespace

// m_list is built on m_tasks and calls back into showTasks, so m_tasks and m_tasksChange must stay
// declared before it in the class.
TaskState::TaskState(ItemStore &items, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_items(items)
    , m_context(context)
    , m_list(m_tasks, [this](QList<Item> tasks, ListDelta delta) { showTasks(std::move(tasks), std::move(delta)); })
{
    // Each date field reads the clock itself.
    m_tasksSelectedDate = m_context.clock.now();
    m_tasksDisplayedMonth = m_context.clock.now();
}

QCoro::Task<> TaskState::refreshTasks()
{
    QPointer<TaskState> self(this);
    // The && order matters: self is read after the wait has finished, when the state may be gone.
    if (co_await reloadList(self, m_list, m_items.fetchItems(), m_context, "Failed to refresh tasks: ") && self)
        assignMissingSortIndexes();
}

QCoro::Task<bool> TaskState::reloadTasksAfterWrite()
{
    QPointer<TaskState> self(this);
    // The write stands; only the list is stale, so a retry must not repeat it.
    const bool shown = co_await reloadList(self, m_list, m_items.fetchItems(), m_context, "Failed to refresh tasks: ");
    if (shown && self)
        assignMissingSortIndexes();
    // shown lives in the coroutine's frame, so it can be returned even when the state went during
    // the reload.
    co_return shown;
}

QCoro::Task<WriteResult<>> TaskState::createTask(ItemInput input)
{
    QPointer<TaskState> self(this);
    const QDateTime now = m_context.clock.now();
    Item temporary{};
    // The row needs an id before the backend has given one; the same id later tells
    // reloadOrShowStored which row the stored record belongs to.
    temporary.id = temporaryId();
    temporary.userId = QStringLiteral("local");
    temporary.complete = false;
    temporary.createdAt = now;
    temporary.calendarDate = now;
    // The input is laid over the defaults last, so what it sets wins over the dates above.
    temporary = applyingInput(temporary, input);
    const auto change = m_list.insertFront(temporary);

    const WriteResult<Item> created =
        co_await settleChange(self, m_list, change, m_items.createItem(input), m_context, "Could not create task: ");
    if (created && self)
        co_await reloadOrShowStored(self, m_list, reloadTasksAfterWrite(), temporary.id, created.value());
    co_return storedOrRefused(created);
}

QCoro::Task<WriteResult<>> TaskState::updateTask(QString id, ItemInput input)
{
    QPointer<TaskState> self(this);
    // The list is edited before updateItem is called, so the new values show while the request is
    // under way.
    const auto change = m_list.update(id, [&input](const Item &task) { return applyingInput(task, input); });
    const WriteResult<Item> updated = co_await settleChange(self, m_list, change, m_items.updateItem(id, input),
                                                            m_context, "Could not update task: ");
    if (updated && self)
        co_await reloadOrShowStored(self, m_list, reloadTasksAfterWrite(), id, updated.value());
    co_return storedOrRefused(updated);
}

QCoro::Task<WriteResult<>> TaskState::deleteTask(QString id)
{
    QPointer<TaskState> self(this);
    const auto change = m_list.remove(id);
    const WriteResult<> deleted =
        co_await settleChange(self, m_list, change, m_items.deleteItem(id), m_context, "Could not delete task: ");
    // On a failed reload the item stays removed: it is gone in the backend.
    if (deleted && self)
        co_await reloadTasksAfterWrite();
    co_return deleted;
}

// The result goes straight to the caller; no subtasks are kept in this state.
QCoro::Task<ServiceResult<QList<Item>>> TaskState::fetchSubtasks(QString parentId)
{
    co_return co_await m_items.fetchSubtasks(std::move(parentId));
}

QCoro::Task<WriteResult<Item>> TaskState::createSubtask(SubtaskInput input)
{
    co_return co_await writeSubtask(m_items.createSubtask(std::move(input)), "Failed to create subtask: ");
}

QCoro::Task<WriteResult<>> TaskState::toggleSubtask(Item subtask)
{
    // The new value is the opposite of the caller's copy, not of a row looked up here: a copy with
    // complete = false sends true.
    co_return storedOrRefused(
        co_await writeSubtask(m_items.toggleItemComplete(subtask.id, !subtask.complete), "Failed to toggle subtask: "));
}

// The write is already running when it arrives here, as QCoro tasks start at the call. phrase is
// kept as a bare pointer across the wait, so it must be a string literal or live as long.
QCoro::Task<WriteResult<Item>> TaskState::writeSubtask(QCoro::Task<ServiceResult<Item>> write, const char *phrase)
{
    QPointer<TaskState> self(this);
    const ServiceResult<Item> written = co_await std::move(write);
    if (!self)
        co_return WriteRefusal::whenCancelled();
    if (!written) {
        logLine(QStringLiteral("❌"), QString::fromUtf8(phrase) + escapedForLog(written.error().description()));
        co_return refusalOf(phrase, written.error());
    }
    // Detached, so the caller gets its answer without waiting for the reload; the lambda holds its
    // own copy of the record.
    runDetached<TaskState>(this, [stored = written.value()](TaskState *state) { return state->reloadShowing(stored); });
    co_return written.value();
}

QCoro::Task<> TaskState::reloadShowing(Item stored)
{
    QPointer<TaskState> self(this);
    // Reloads that started before the write would show the rows without it.
    m_list.noteStoredWrite();
    if (!co_await reloadTasksAfterWrite() && self)
        showStored(stored);
}

void TaskState::showStored(const Item &stored)
{
    // An edited row keeps its position; a record the list does not have yet goes to the end.
    if (m_list.find(stored.id)) {
        m_list.replaceRecord(stored.id, stored);
        return;
    }
    QList<Item> shown = m_tasks;
    shown.append(stored);
    m_list.set(std::move(shown));
}

void TaskState::showTasks(QList<Item> tasks, ListDelta delta)
{
    // A known delta spares comparing thousands of items here; the few it names
    // are checked, so that an edit to the same values signals nothing.
    if (delta.changedInPlace && tasks.size() == m_tasks.size()) {
        // Drops the indexes whose rows are equal. If delta names rows 3 and 7 and row 3 is
        // unchanged, 7 is left and is signalled; if both are unchanged, the list stays as it is.
        delta.changedInPlace->removeIf([&](qsizetype i) { return tasks.at(i) == m_tasks.at(i); });
        if (delta.changesNothing())
            return;
    } else if (tasks == m_tasks) {
        return;
    } else {
        // Rows were added, removed or not named, so readers are told to compare for themselves.
        delta = ListDelta::unknown();
    }
    // The new list and its serial are in place before the signal, so a slot that reads tasks()
    // gets the rows that tasksChange() describes.
    QList<Item> previous = std::exchange(m_tasks, std::move(tasks));
    m_tasksChange = {m_tasksChange.serial + 1, std::move(delta)};
    Q_EMIT tasksChanged();
    // The readers have let the previous list go by now, so this is likely the
    // last of it: thousands of items are freed off this thread.
    if (previous.size() >= compareAwayFrom)
        releaseAway(std::move(previous));
}

void TaskState::setPendingRecurring(const QString &id, bool pending)
{
    // Edits a copy, so that publish receives the old and the new set as separate values.
    QSet<QString> ids = m_pendingRecurringCompletions;
    if (pending)
        ids.insert(id);
    else
        ids.remove(id);
    publish(this, m_pendingRecurringCompletions, std::move(ids), &TaskState::pendingRecurringCompletionsChanged);
}

QCoro::Task<> TaskState::completeRecurring(Item item, QDateTime day)
{
    QPointer<TaskState> self(this);
    // Marked before the request, so the pending state covers the write, the wait and the reload.
    // Every path on which the state still exists clears it again.
    setPendingRecurring(item.id, true);
    const ServiceResult<Item> recorded = co_await m_items.createRecurringCompletion(item, day);
    if (!self)
        co_return;
    if (!recorded) {
        setPendingRecurring(item.id, false);
        m_context.reportFailure("Could not complete recurring task: ", recorded.error());
        co_return;
    }
    m_list.noteStoredWrite();
    co_await sleepFor(recurringCompletionWait, m_context.clock);
    if (!self)
        co_return;
    const bool reloaded = co_await reloadTasksAfterWrite();
    if (!self)
        co_return;
    // Shown anyway, so that the day does not offer a second completion.
    if (!reloaded)
        showStored(recorded.value());
    // Cleared after the list has the completion; earlier, the item would briefly look neither
    // pending nor done.
    setPendingRecurring(item.id, false);
}

// Takes one of three ways: completing a recurring item with consistency days records a completion,
// undoing today's recorded completion deletes that record, and everything else flips the flag in
// place. An unknown id does nothing.
QCoro::Task<> TaskState::toggleTaskCompletion(QString id, bool complete, QDateTime day)
{
    const std::optional<Item> found = m_list.find(id);
    if (!found)
        co_return;
    QPointer<TaskState> self(this);
    // Copied because the list may change during the waits below.
    const Item item = *found;

    if (item.recurring && !item.consistencyDays.isEmpty() && complete) {
        co_await completeRecurring(item, day);
        co_return;
    }

    const bool undoRecorded = !complete && item.parentRecurringId;
    // Compared as local dates, since the UTC date can differ: 23:30 UTC on the 4th is already the
    // 5th at UTC+2. A recorded completion of another day is unchecked like an ordinary task.
    const bool today = day.toLocalTime().date() == m_context.clock.now().toLocalTime().date();
    if (undoRecorded && today) {
        const ServiceResult<Done> deleted = co_await m_items.deleteItem(id);
        if (!self)
            co_return;
        if (!deleted) {
            m_context.reportFailure("Could not revert recurring task: ", deleted.error());
            co_return;
        }
        // Removed after the backend agreed, unlike in deleteTask, so a refusal has no row to put
        // back. The removal is confirmed at once because its write is already done.
        m_list.confirm(m_list.remove(id));
        co_await reloadTasksAfterWrite();
        co_return;
    }

    const auto change = m_list.update(id, [complete](const Item &task) {
        Item toggled = task;
        toggled.complete = complete;
        return toggled;
    });
    const WriteResult<Item> written = co_await settleChange(
        self, m_list, change, m_items.toggleItemComplete(id, complete), m_context, "Could not update completion: ");
    if (written && self)
        co_await reloadOrShowStored(self, m_list, reloadTasksAfterWrite(), id, written.value());
}

} // namespace wenu
