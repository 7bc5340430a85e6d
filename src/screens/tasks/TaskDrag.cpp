/*
 * Follows one drag over the task list: begin notes the item and its row, enter moves the hovered
 * row, and drop turns the result into a TaskMove and ends the drag.
 */
#include "screens/tasks/TaskDrag.h"

namespace wenu {

QString TaskDrag::begin(const Item &item, qsizetype row)
{
    m_draggingTaskId = item.id;
    m_dragSourceIndex = row;
    return item.id;
}

bool TaskDrag::enter(qsizetype row)
{
    if (!m_draggingTaskId || m_dragSourceIndex == row || m_currentHoverIndex == row)
        return false;
    m_currentHoverIndex = row;
    return true;
}

std::optional<TaskMove> TaskDrag::drop(qsizetype row, const QString &targetTaskId, const QList<Item> &allTasks)
{
    const std::optional<QString> dragged = m_draggingTaskId;
    const std::optional<qsizetype> source = m_dragSourceIndex;
    // The copies above are taken first because this empties the state, and every return below then
    // leaves no drag behind.
    reset();
    if (!dragged || !source || *source == row)
        return std::nullopt;
    for (qsizetype i = 0; i < allTasks.size(); ++i) {
        if (allTasks.at(i).id == targetTaskId)
            return TaskMove{*dragged, i};
    }
    return std::nullopt;
}

void TaskDrag::reset()
{
    m_draggingTaskId.reset();
    m_dragSourceIndex.reset();
    m_currentHoverIndex.reset();
}

DropIndicator TaskDrag::indicatorFor(qsizetype row, const QString &id) const
{
    if (m_currentHoverIndex != row || !m_draggingTaskId || *m_draggingTaskId == id)
        return DropIndicator::none;
    // Dragging row 1 over row 3 puts the line below it, row 3 over row 1 above it.
    const bool below = m_dragSourceIndex ? *m_dragSourceIndex < row : row > 0;
    return below ? DropIndicator::below : DropIndicator::above;
}

} // namespace wenu
