/*
 * Creates, edits, deletes and completes tasks. Most actions change m_tasks first, so the user sees
 * the result at once, then write to the backend and fetch the list again through
 * reloadTasksAfterWrite. If the write fails, the change shown early is taken back and an error is
 * set. If only the reload fails, the record returned by the write is put into the list by hand.
 * Completing a recurring task, and undoing such a completion today, wait for the backend before
 * the list changes.
 */
#include "state/AppState.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <chrono>

namespace wenu {

namespace {

// How long a recorded recurring completion shows as pending before the reload.
constexpr Clock::Duration recurringCompletionWait{900};

QString failure(const char *phrase, const ServiceError &error)
{
    return QString::fromUtf8(phrase) + error.localizedDescription();
}

// Replaces each entry with this id. Without a match the list stays as it is, which can happen when
// it was replaced during an await.
void replaceById(QList<Item> &tasks, const QString &id, const Item &item)
{
    for (Item &task : tasks) {
        if (task.id == id)
            task = item;
    }
}

} // namespace

// True means that the fetched list has been set. False means either that the fetch failed or that
// the state has gone, so a caller must test its own pointer before it touches a member.
QCoro::Task<bool> AppState::reloadTasksAfterWrite()
{
    QPointer<AppState> self(this);
    const auto result = co_await m_supabase.fetchItems();
    if (!self)
        co_return false;
    if (!result) {
        // The write stands; only the list is stale, so a retry must not repeat it.
        setErrorMessage(failure("Failed to refresh tasks: ", result.error()));
        co_return false;
    }
    setTasks(result.value());
    co_return true;
}

// Shows a placeholder at the top of the list under a random id and the user id "local" while the
// backend creates the real item.
QCoro::Task<> AppState::createTask(ItemInput input)
{
    QPointer<AppState> self(this);
    const QDateTime now = m_clock.now();
    Item temporary{};
    temporary.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    temporary.userID = QStringLiteral("local");
    temporary.complete = false;
    temporary.createdAt = now;
    temporary.calendarDate = now;
    // The input is laid over the defaults above, so those have to be set first.
    temporary = applyingInput(temporary, input);
    QList<Item> tasks = m_tasks;
    tasks.prepend(temporary);
    setTasks(std::move(tasks));

    const auto created = co_await m_supabase.createItem(input);
    if (!self)
        co_return;
    if (!created) {
        QList<Item> remaining = m_tasks;
        remaining.removeIf([](const Item &task) { return task.userID == QLatin1String("local"); });
        setTasks(std::move(remaining));
        setErrorMessage(failure("Could not create task: ", created.error()));
        co_return;
    }
    // The order of the operands matters: self is tested after the reload has resumed, when the
    // object may have gone. The created item then takes the placeholder's position in the list.
    if (!co_await reloadTasksAfterWrite() && self) {
        QList<Item> shown = m_tasks;
        replaceById(shown, temporary.id, created.value());
        setTasks(std::move(shown));
    }
}

QCoro::Task<> AppState::updateTask(QString id, ItemInput input)
{
    QPointer<AppState> self(this);
    // Kept across the await so that a refused write can restore the list shown before the edit.
    const QList<Item> before = m_tasks;
    QList<Item> edited;
    for (const Item &task : before)
        edited << applyingTaskInput(task, id, input);
    setTasks(std::move(edited));

    const auto updated = co_await m_supabase.updateItem(id, input);
    if (!self)
        co_return;
    if (!updated) {
        setTasks(before);
        setErrorMessage(failure("Could not update task: ", updated.error()));
        co_return;
    }
    // The backend's version of the item replaces the locally edited one, since the reload did not
    // deliver it.
    if (!co_await reloadTasksAfterWrite() && self) {
        QList<Item> shown = m_tasks;
        replaceById(shown, id, updated.value());
        setTasks(std::move(shown));
    }
}

QCoro::Task<> AppState::deleteTask(QString id)
{
    QPointer<AppState> self(this);
    const QList<Item> before = m_tasks;
    QList<Item> remaining = before;
    removeById(remaining, id);
    setTasks(std::move(remaining));

    const auto deleted = co_await m_supabase.deleteItem(id);
    if (!self)
        co_return;
    if (!deleted) {
        setTasks(before);
        setErrorMessage(failure("Could not delete task: ", deleted.error()));
        co_return;
    }
    // On a failed reload the item stays removed: it is gone in the backend.
    co_await reloadTasksAfterWrite();
}

// Takes one of three paths. Completing a recurring task that has consistency days creates a
// separate completion record for the given day; undoing such a record today deletes it; everything
// else flips the flag on the item itself. An unknown id does nothing.
QCoro::Task<> AppState::toggleTaskCompletion(QString id, bool complete, QDateTime day)
{
    const auto found =
        std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&id](const Item &task) { return task.id == id; });
    if (found == m_tasks.cend())
        co_return;
    QPointer<AppState> self(this);
    // Copied because the iterator points into m_tasks, which is replaced further down and may
    // change during the awaits.
    const Item item = *found;
    const QList<Item> before = m_tasks;

    // The recurring item's own flag is not changed on this path. Until the record exists, the
    // pending set is what shows the completion.
    if (item.recurring && !item.consistencyDays.isEmpty() && complete) {
        QSet<QString> pending = m_pendingRecurringCompletions;
        pending.insert(id);
        setPendingRecurringCompletions(std::move(pending));
        // Starts from the current set, so other tasks that became pending meanwhile stay in it. It
        // uses this, so it may be called only after self has been tested.
        const auto finishPending = [this, id] {
            QSet<QString> remaining = m_pendingRecurringCompletions;
            remaining.remove(id);
            setPendingRecurringCompletions(std::move(remaining));
        };

        const auto recorded = co_await m_supabase.createRecurringCompletion(item, day);
        if (!self)
            co_return;
        if (!recorded) {
            finishPending();
            setErrorMessage(failure("Could not complete recurring task: ", recorded.error()));
            co_return;
        }
        co_await sleepFor(recurringCompletionWait, m_clock);
        if (!self)
            co_return;
        const bool reloaded = co_await reloadTasksAfterWrite();
        if (!self)
            co_return;
        if (!reloaded) {
            // Show the stored record, so that the day does not offer a second completion.
            QList<Item> shown = m_tasks;
            // Appended, not swapped in, because the recurring item itself stays in the list beside
            // its completion.
            shown.append(recorded.value());
            setTasks(std::move(shown));
        }
        // Comes after the list is updated; clearing it earlier would show the task for a moment as
        // neither pending nor completed.
        finishPending();
        co_return;
    }

    const bool undoRecorded = !complete && item.parentRecurringId;
    // Both times are compared as local calendar dates: 23:30 and 00:15 are 45 minutes apart but
    // count as different days.
    const bool today = day.toLocalTime().date() == m_clock.now().toLocalTime().date();
    // A recorded completion of another day is not deleted; it falls through to the plain toggle
    // below.
    if (undoRecorded && today) {
        const auto deleted = co_await m_supabase.deleteItem(id);
        if (!self)
            co_return;
        if (!deleted) {
            setTasks(before);
            setErrorMessage(failure("Could not revert recurring task: ", deleted.error()));
            co_return;
        }
        // Removed by hand before the reload, so the record is gone from the list even if that
        // reload fails.
        QList<Item> remaining = m_tasks;
        removeById(remaining, id);
        setTasks(std::move(remaining));
        co_await reloadTasksAfterWrite();
        co_return;
    }

    QList<Item> toggled = m_tasks;
    for (Item &task : toggled) {
        if (task.id == id) {
            task.complete = complete;
            break;
        }
    }
    setTasks(std::move(toggled));
    const auto written = co_await m_supabase.toggleItemComplete(id, complete);
    if (!self)
        co_return;
    if (!written) {
        setTasks(before);
        setErrorMessage(failure("Could not update completion: ", written.error()));
        co_return;
    }
    if (!co_await reloadTasksAfterWrite() && self) {
        QList<Item> shown = m_tasks;
        replaceById(shown, id, written.value());
        setTasks(std::move(shown));
    }
}

} // namespace wenu
