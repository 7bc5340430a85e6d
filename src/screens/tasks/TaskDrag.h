#pragma once

#include "model/Item.h"

#include <QList>
#include <QString>

#include <optional>

namespace wenu {

// Where the drop line of a row shows while a drag is over the list.
enum class DropIndicator { none, above, below };

// A move the list asks of the task state: the item and its position in the
// full list after the move.
struct TaskMove
{
    QString taskId;
    qsizetype newIndex = 0;

    bool operator==(const TaskMove &) const = default;
};

// The drag state of the task list. Rows are numbered by their position in the
// visible list; a drop names its target by the target item's position in the
// full list, so a row dragged down lands right after the target and a row
// dragged up right before it, where the line was drawn, and hidden items keep
// their places relative to the target.
class TaskDrag
{
public:
    const std::optional<QString> &draggingTaskId() const { return m_draggingTaskId; }
    std::optional<qsizetype> dragSourceIndex() const { return m_dragSourceIndex; }
    std::optional<qsizetype> currentHoverIndex() const { return m_currentHoverIndex; }
    bool isDragging() const { return m_draggingTaskId.has_value(); }

    // The drag starts on the row of item at position row; the payload is the item's id.
    QString begin(const Item &item, qsizetype row);
    // The drag entered the row at position row; entering the dragged row itself
    // leaves the line where it was. Whether the line moved.
    bool enter(qsizetype row);
    // Only drags that began on a row of this list are taken.
    bool accepts() const { return isDragging(); }
    // The drop on the row of targetTaskId at position row: the drag state is
    // emptied first; the move, when there is one.
    std::optional<TaskMove> drop(qsizetype row, const QString &targetTaskId, const QList<Item> &allTasks);
    void reset();

    // The line of the row at position row showing item id.
    DropIndicator indicatorFor(qsizetype row, const QString &id) const;
    bool isDimmed(const QString &id) const { return m_draggingTaskId == id; }

private:
    std::optional<QString> m_draggingTaskId;
    std::optional<qsizetype> m_dragSourceIndex;
    std::optional<qsizetype> m_currentHoverIndex;
};

} // namespace wenu
