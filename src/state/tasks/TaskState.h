#pragma once

#include "backend/api/ItemStore.h"
#include "base/Deferred.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WriteResult.h"

#include "model/Item.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

namespace wenu {

// The user's tasks with their list filters and calendar, the task actions and
// the manual order. Main thread only.
class TaskState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        bool tasksShowCompleted READ tasksShowCompleted WRITE setTasksShowCompleted NOTIFY tasksShowCompletedChanged)
    Q_PROPERTY(bool tasksCalendarExpanded READ tasksCalendarExpanded WRITE setTasksCalendarExpanded NOTIFY
                   tasksCalendarExpandedChanged)
    Q_PROPERTY(
        bool tasksShowRecurring READ tasksShowRecurring WRITE setTasksShowRecurring NOTIFY tasksShowRecurringChanged)
    Q_PROPERTY(
        QDateTime tasksSelectedDate READ tasksSelectedDate WRITE setTasksSelectedDate NOTIFY tasksSelectedDateChanged)
    Q_PROPERTY(QDateTime tasksDisplayedMonth READ tasksDisplayedMonth WRITE setTasksDisplayedMonth NOTIFY
                   tasksDisplayedMonthChanged)

public:
    // Indexes are spaced sortIndexStep apart, smaller first.
    static constexpr qint64 sortIndexStep = 10000;

    TaskState(ItemStore &items, const StateContext &context, QObject *parent = nullptr);

    const QList<Item> &tasks() const { return m_tasks; }
    // What the last tasksChanged brought: serial counts the changes, so a
    // reader that saw serial - 1 may take only what delta names.
    struct TasksChange
    {
        quint64 serial = 0;
        ListDelta delta;
    };
    const TasksChange &tasksChange() const { return m_tasksChange; }
    bool tasksShowCompleted() const { return m_tasksShowCompleted; }
    bool tasksCalendarExpanded() const { return m_tasksCalendarExpanded; }
    bool tasksShowRecurring() const { return m_tasksShowRecurring; }
    const QDateTime &tasksSelectedDate() const { return m_tasksSelectedDate; }
    const std::optional<QDateTime> &tasksRangeEndDate() const { return m_tasksRangeEndDate; }
    const QDateTime &tasksDisplayedMonth() const { return m_tasksDisplayedMonth; }
    const QSet<QString> &pendingRecurringCompletions() const { return m_pendingRecurringCompletions; }

    void setTasksShowCompleted(bool value)
    {
        publish(this, m_tasksShowCompleted, value, &TaskState::tasksShowCompletedChanged);
    }
    void setTasksCalendarExpanded(bool value)
    {
        publish(this, m_tasksCalendarExpanded, value, &TaskState::tasksCalendarExpandedChanged);
    }
    void setTasksShowRecurring(bool value)
    {
        publish(this, m_tasksShowRecurring, value, &TaskState::tasksShowRecurringChanged);
    }
    void setTasksSelectedDate(const QDateTime &value)
    {
        publish(this, m_tasksSelectedDate, value, &TaskState::tasksSelectedDateChanged);
    }
    void setTasksRangeEndDate(const std::optional<QDateTime> &value)
    {
        publish(this, m_tasksRangeEndDate, value, &TaskState::tasksRangeEndDateChanged);
    }
    void setTasksDisplayedMonth(const QDateTime &value)
    {
        publish(this, m_tasksDisplayedMonth, value, &TaskState::tasksDisplayedMonthChanged);
    }

    // The data load's list, shown as it comes.
    void showLoadedTasks(QList<Item> tasks) { m_list.set(std::move(tasks)); }

    QCoro::Task<> refreshTasks();
    // The list changes at once, the write follows, then a reload. The result
    // is the write's: a reload that fails after it says so itself ("Failed to
    // refresh tasks: "), and the list then shows the stored row.
    QCoro::Task<WriteResult<>> createTask(ItemInput input);
    QCoro::Task<WriteResult<>> updateTask(QString id, ItemInput input);
    QCoro::Task<WriteResult<>> deleteTask(QString id);
    // A toggle's outcome shows in its row (a refusal puts it back); nobody waits on it.
    QCoro::Task<> toggleTaskCompletion(QString id, bool complete, QDateTime day);

    // The subtasks of the item the task editor shows. Their form shows a
    // refusal itself ("Failed to create subtask: "), which is only logged
    // besides. A stored one answers at once, and the reload of the tasks
    // follows behind it.
    QCoro::Task<ServiceResult<QList<Item>>> fetchSubtasks(QString parentId);
    QCoro::Task<WriteResult<Item>> createSubtask(SubtaskInput input);
    QCoro::Task<WriteResult<>> toggleSubtask(Item subtask);

    QCoro::Task<> reorderTasks(QString taskId, qint64 newIndex);
    qint64 calculateSortIndex(qint64 newIndex, const QString &taskId);
    QCoro::Task<> renumberSortIndexes();
    void assignMissingSortIndexes();

Q_SIGNALS:
    void tasksChanged();
    void tasksShowCompletedChanged();
    void tasksCalendarExpandedChanged();
    void tasksShowRecurringChanged();
    void tasksSelectedDateChanged();
    void tasksRangeEndDateChanged();
    void tasksDisplayedMonthChanged();
    void pendingRecurringCompletionsChanged();

private:
    // Reloads after a write; false (and the message set) when the read failed.
    QCoro::Task<bool> reloadTasksAfterWrite();
    QCoro::Task<> completeRecurring(Item item, QDateTime day);
    // A subtask's write, refused with phrase + the error; a stored one sets off
    // the reload of the tasks.
    QCoro::Task<WriteResult<Item>> writeSubtask(QCoro::Task<ServiceResult<Item>> write, const char *phrase);
    // The reload after a stored subtask write; when it fails, the record as stored.
    QCoro::Task<> reloadShowing(Item stored);
    // After a failed reload: a stored record in its place, or at the end.
    void showStored(const Item &stored);
    void setPendingRecurring(const QString &id, bool pending);
    void showTasks(QList<Item> tasks, ListDelta delta);
    // Waits until the numbering of missing indexes sent so far was answered;
    // false when the state went meanwhile.
    QCoro::Task<bool> afterNumbering();

    ItemStore &m_items;
    const StateContext &m_context;

    QList<Item> m_tasks;
    TasksChange m_tasksChange;
    RecordList<Item> m_list;
    bool m_tasksShowCompleted = false;
    bool m_tasksCalendarExpanded = false;
    bool m_tasksShowRecurring = false;
    QDateTime m_tasksSelectedDate;
    std::optional<QDateTime> m_tasksRangeEndDate;
    QDateTime m_tasksDisplayedMonth;
    QSet<QString> m_pendingRecurringCompletions;
    // The last numbering of missing indexes, settled once it was answered. A
    // later sort-index write waits for it: requests may overtake each other on
    // the way, and numbering that lands after a move would undo the move.
    std::optional<Deferred<bool>> m_numbering;
};

} // namespace wenu
