#include "state/tasks/TaskState.h"

#include "state/core/DetachedTask.h"

#include <QPointer>

#include <algorithm>

namespace wenu {

namespace {

constexpr qint64 topMinimum = 1;
// Neighbours this close leave no room for later moves between them.
constexpr qint64 crowdingLimit = 9;

} // namespace

QCoro::Task<> TaskState::reorderTasks(QString taskId, qint64 newIndex)
{
    const auto found =
        std::find_if(m_tasks.cbegin(), m_tasks.cend(), [&taskId](const Item &task) { return task.id == taskId; });
    if (found == m_tasks.cend())
        co_return;
    const qint64 from = found - m_tasks.cbegin();
    if (from == newIndex)
        co_return;

    QPointer<TaskState> self(this);
    const qint64 index = calculateSortIndex(newIndex, taskId);
    QList<Item> tasks = m_tasks;
    const qsizetype moving =
        std::find_if(tasks.cbegin(), tasks.cend(), [&taskId](const Item &task) { return task.id == taskId; })
        - tasks.cbegin();
    Item moved = tasks.takeAt(moving);
    moved.sortIndex = index;
    tasks.insert(std::clamp<qint64>(newIndex, 0, tasks.size()), moved);
    m_list.set(std::move(tasks));

    if (!co_await afterNumbering())
        co_return;
    const ServiceResult<Done> result = co_await m_items.updateItemSortIndex(taskId, index);
    if (!self)
        co_return;
    if (result) {
        m_list.noteStoredWrite();
        co_return;
    }
    m_context.reportFailure("Failed to reorder task: ", result.error());
    co_await refreshTasks();
}

qint64 TaskState::calculateSortIndex(qint64 newIndex, const QString &taskId)
{
    QList<Item> others = m_tasks;
    others.removeIf([&taskId](const Item &task) { return task.id == taskId; });
    if (others.isEmpty())
        return sortIndexStep;
    // An index taken from a neighbour that has none would be made up, and may
    // be the very index the moved task already has: number them first.
    const auto unnumbered = [](const Item &task) { return !task.sortIndex; };
    if (std::any_of(others.cbegin(), others.cend(), unnumbered)) {
        assignMissingSortIndexes();
        others = m_tasks;
        others.removeIf([&taskId](const Item &task) { return task.id == taskId; });
    }

    // Runs once the caller has put the moved task in its place.
    const auto renumberLater = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] { runDetached<TaskState>(this, [](TaskState *state) { return state->renumberSortIndexes(); }); },
            Qt::QueuedConnection);
    };

    if (newIndex <= 0) {
        const qint64 first = *others.first().sortIndex;
        const qint64 half = first / 2;
        const qint64 index = half < 2 ? topMinimum : half;
        // A first index of 1 (or less) leaves no room above it.
        if (index >= first)
            renumberLater();
        return index;
    }
    if (newIndex < others.size()) {
        const qint64 previous = *others.at(newIndex - 1).sortIndex;
        const qint64 next = *others.at(newIndex).sortIndex;
        if (next - previous <= crowdingLimit)
            renumberLater();
        return (previous + next) / 2;
    }
    return *others.last().sortIndex + sortIndexStep;
}

QCoro::Task<> TaskState::renumberSortIndexes()
{
    QPointer<TaskState> self(this);
    if (!co_await afterNumbering())
        co_return;
    const QList<Item> snapshot = m_tasks;
    for (qsizetype position = 0; position < snapshot.size(); ++position) {
        const qint64 wanted = (position + 1) * sortIndexStep;
        if (snapshot.at(position).sortIndex == wanted)
            continue;
        if (position < m_tasks.size()) {
            QList<Item> tasks = m_tasks;
            tasks[position].sortIndex = wanted;
            m_list.set(std::move(tasks));
        }
        // A failed write shows up as the backend's order at the next reload.
        (void)co_await m_items.updateItemSortIndex(snapshot.at(position).id, wanted);
        if (!self)
            co_return;
    }
}

void TaskState::assignMissingSortIndexes()
{
    const auto missing = [](const Item &task) { return !task.sortIndex; };
    if (std::none_of(m_tasks.cbegin(), m_tasks.cend(), missing))
        return;

    // Missing indexes go after the largest one, in list order, so that a task
    // that lost its index never jumps above older ones.
    qint64 next = 0;
    for (const Item &task : std::as_const(m_tasks))
        next = std::max(next, task.sortIndex.value_or(0));

    QList<Item> tasks = m_tasks;
    QList<Item> numbered;
    for (Item &task : tasks) {
        if (task.sortIndex)
            continue;
        next += sortIndexStep;
        task.sortIndex = next;
        numbered.append(task);
    }
    m_list.set(std::move(tasks));

    // All in one request, after the numbering sent before it; a failed write
    // shows up as the backend's order at the next reload.
    const std::optional<Deferred<bool>> earlier = m_numbering;
    const Deferred<bool> answered;
    m_numbering = answered;
    runDetached<TaskState>(this, [numbered, earlier, answered](TaskState *state) -> QCoro::Task<> {
        const QPointer<TaskState> self(state);
        if (earlier)
            co_await *earlier;
        if (self)
            (void)co_await state->m_items.updateItemSortIndexes(numbered);
        Deferred<bool>(answered).settle(true);
    });
}

QCoro::Task<bool> TaskState::afterNumbering()
{
    if (!m_numbering || m_numbering->isSettled())
        co_return true;
    const QPointer<TaskState> self(this);
    const Deferred<bool> pending = *m_numbering;
    co_await pending;
    co_return bool(self);
}

} // namespace wenu
