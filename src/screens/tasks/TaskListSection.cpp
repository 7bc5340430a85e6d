/*
 * Ties the task state to the list's model, calendar, drag and row motion. State signals lead to
 * refresh, which filters the tasks, hands the rows to the model and the done flags to the motion;
 * user input goes the other way, as callbacks or as writes to the state. While several state
 * values are written together, m_writing holds refresh back, and the writer calls it once at the
 * end. Row numbers refer to the model's current rows and are checked before use.
 */
#include "screens/tasks/TaskListSection.h"

#include "screens/tasks/TaskListFilter.h"
#include "screens/tasks/TaskRowLook.h"
#include "state/tasks/TaskState.h"

namespace wenu {

TaskListSection::TaskListSection(TaskState &state, Actions actions, Clock &clock, const QTimeZone &zone,
                                 QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_actions(std::move(actions))
    , m_clock(clock)
    , m_zone(zone)
    , m_motion(clock)
    , m_calendar(zone)
{
    // A new list, another completed filter or another day ends a drag.
    for (auto signal :
         {&TaskState::tasksChanged, &TaskState::tasksShowCompletedChanged, &TaskState::tasksSelectedDateChanged}) {
        connect(&state, signal, this, [this] {
            resetDrag();
            refresh();
        });
    }
    for (auto signal : {&TaskState::tasksShowRecurringChanged, &TaskState::tasksRangeEndDateChanged,
                        &TaskState::pendingRecurringCompletionsChanged})
        connect(&state, signal, this, &TaskListSection::refresh);
    // These two do not affect which items are listed, so listeners are told without filtering
    // again.
    for (auto signal : {&TaskState::tasksCalendarExpandedChanged, &TaskState::tasksDisplayedMonthChanged})
        connect(&state, signal, this, &TaskListSection::changed);
    // Fills the model at once, since the signals report only later changes.
    refresh();
}

void TaskListSection::setTransientCompleted(const QSet<QString> &ids)
{
    if (ids == m_transient)
        return;
    m_transient = ids;
    refresh();
}

void TaskListSection::setEditingTaskId(const std::optional<QString> &id)
{
    if (id == m_editingId)
        return;
    // Kept here as well, because the next refresh hands it to the model with the new rows.
    m_editingId = id;
    // Only the mark moves: filtering every task again for it cost a frame
    // each time a drawer opened or closed.
    m_model.setEditingId(id);
}

void TaskListSection::refresh()
{
    if (m_writing)
        return;
    const TaskListSettings settings{m_state.tasksSelectedDate(), m_state.tasksRangeEndDate(),
                                    m_state.tasksShowCompleted(), m_state.tasksShowRecurring()};
    const TaskListFilter filter(settings, m_clock.now(), m_zone);
    TaskListModel::Rows rows;
    // The visible positions count in this very list, so the filter is given the same list that
    // goes to the model.
    rows.all = m_state.tasks();
    rows.visible = filter.visiblePositions(rows.all, m_transient, m_state.pendingRecurringCompletions());
    rows.transientCompleted = m_transient;
    rows.editingId = m_editingId;
    rows.hideCheckmarks = settings.showRecurring;

    // One flag per row, in row order, to match the ids that are read in the same order below.
    QList<bool> done;
    done.reserve(rows.visible.size());
    for (const qsizetype position : std::as_const(rows.visible)) {
        const Item &item = rows.all.at(position);
        done.append(isDoneInRow(item, !m_transient.isEmpty() && m_transient.contains(item.id)));
    }
    // Told what changed since the list the model holds, it signals only that.
    const TaskState::TasksChange &change = m_state.tasksChange();
    std::optional<QList<qsizetype>> changedItems;
    // With serial 7 remembered, 7 again means the same tasks, so the list of changes is empty; 8
    // means one step, which the delta describes. After a larger jump the value stays unset, and
    // the model signals all its rows if they are kept.
    if (change.serial == m_tasksSerial)
        changedItems.emplace();
    else if (change.serial == m_tasksSerial + 1)
        changedItems = change.delta.changedInPlace;
    m_tasksSerial = change.serial;
    m_emptyText = filter.emptyStateText();
    if (m_model.setRows(std::move(rows), changedItems)) {
        // The same rows: their ids, read for each of thousands, are not needed.
        m_motion.syncSameRows(done);
    } else {
        // Read from the model, since rows was moved into it.
        QList<QString> ids;
        ids.reserve(m_model.rowCount());
        for (int row = 0; row < m_model.rowCount(); ++row)
            ids.append(m_model.item(row).id);
        m_motion.sync(ids, done);
    }
    Q_EMIT changed();
}

bool TaskListSection::isFilterPanelOpen() const
{
    return m_state.tasksCalendarExpanded();
}

bool TaskListSection::showsCalendar() const
{
    return !m_state.tasksShowRecurring();
}

TaskFilterMode TaskListSection::filterMode() const
{
    return filterModeOf({m_state.tasksShowCompleted(), m_state.tasksShowRecurring()});
}

void TaskListSection::selectFilterMode(TaskFilterMode mode)
{
    const TaskFilterFlags flags = flagsAfterPicking(mode, {m_state.tasksShowCompleted(), m_state.tasksShowRecurring()});
    // Compared before the setters run, because afterwards the state already holds the new flag.
    const bool completedChanges = flags.showCompleted != m_state.tasksShowCompleted();
    // Without this, a signal from the first setter would filter with the new completed flag and
    // the old recurring one.
    m_writing = true;
    m_state.setTasksShowCompleted(flags.showCompleted);
    m_state.setTasksShowRecurring(flags.showRecurring);
    m_writing = false;
    if (completedChanges)
        resetDrag();
    refresh();
}

void TaskListSection::tapRow(int row)
{
    if (row >= 0 && row < m_model.rowCount() && m_actions.onTaskTap)
        m_actions.onTaskTap(m_model.item(row));
}

void TaskListSection::toggleRow(int row)
{
    if (row < 0 || row >= m_model.rowCount() || m_model.hidesCheckmarks() || !m_actions.onToggleComplete)
        return;
    // A copy, so that the item stays intact if the action leads to a refresh that replaces the
    // model's list.
    const Item item = m_model.item(row);
    m_actions.onToggleComplete(item, completionAfterToggle(item, m_model.isTransientCompleted(row)));
}

void TaskListSection::beginDrag(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_drag.begin(m_model.item(row), row);
    Q_EMIT dragChanged();
}

void TaskListSection::dragEnter(int row)
{
    if (row >= 0 && row < m_model.rowCount() && m_drag.enter(row))
        Q_EMIT dragChanged();
}

bool TaskListSection::drop(int row)
{
    // A drop outside the rows still ends the drag, so no drag is left active.
    if (row < 0 || row >= m_model.rowCount()) {
        cancelDrag();
        return false;
    }
    // Rows number only the visible items, so the id and the full list go along with the row.
    const std::optional<TaskMove> move = m_drag.drop(row, m_model.item(row).id, m_model.allTasks());
    Q_EMIT dragChanged();
    // The drag's listeners hear of the drop whether or not it gives a move; false tells the caller
    // that no reorder was requested.
    if (!move || !m_actions.onReorder)
        return false;
    m_actions.onReorder(move->taskId, move->newIndex);
    return true;
}

bool TaskListSection::moveRow(int row, int by)
{
    // Moves a row without a pointer by running a whole drag in one go: row 3 by -1 is dropped onto
    // row 2. Both ends are checked first, so a step past the first or last row starts no drag.
    const int onto = row + by;
    if (row < 0 || row >= m_model.rowCount() || onto < 0 || onto >= m_model.rowCount())
        return false;
    beginDrag(row);
    return drop(onto);
}

void TaskListSection::cancelDrag()
{
    resetDrag();
}

void TaskListSection::resetDrag()
{
    // State signals call this whether or not a drag is running, so without one dragChanged stays
    // silent.
    if (!m_drag.isDragging() && !m_drag.currentHoverIndex())
        return;
    m_drag.reset();
    Q_EMIT dragChanged();
}

RangeCalendarDates TaskListSection::calendarDates() const
{
    return {m_state.tasksSelectedDate(), m_state.tasksRangeEndDate(), m_state.tasksDisplayedMonth()};
}

CalendarDayMarks TaskListSection::dayMarks(int day) const
{
    return m_calendar.marks(day, calendarDates(), m_clock.now());
}

void TaskListSection::hoverDay(std::optional<int> day)
{
    if (m_calendar.setHoveredDay(day))
        Q_EMIT changed();
}

void TaskListSection::tapDay(int day)
{
    // Read once, so that the tapped day and the selection it acts on come from the same dates.
    const RangeCalendarDates dates = calendarDates();
    writeCalendarDates(m_calendar.tap(m_calendar.dateOfDay(day, dates.displayedMonth), dates));
}

void TaskListSection::changeMonth(int months)
{
    writeCalendarDates(m_calendar.changeMonth(months, calendarDates()));
}

void TaskListSection::writeCalendarDates(const RangeCalendarDates &dates)
{
    const bool dayChanges = dates.selectedDate != m_state.tasksSelectedDate();
    // The selected date and the range end belong together: a refresh between the two setters would
    // filter with a new start and an old end.
    m_writing = true;
    m_state.setTasksSelectedDate(dates.selectedDate);
    m_state.setTasksRangeEndDate(dates.rangeEndDate);
    m_state.setTasksDisplayedMonth(dates.displayedMonth);
    m_writing = false;
    // A change of month or range end alone leaves a running drag as it is.
    if (dayChanges)
        resetDrag();
    refresh();
}

} // namespace wenu
