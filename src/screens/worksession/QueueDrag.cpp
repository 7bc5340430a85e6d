/*
 * Stateless arithmetic for the queue's geometry and reordering: a drag distance becomes a landing
 * row, the landing row tells the others how far to shift, and it is mapped back to a place in the
 * full list.
 */
#include "screens/worksession/QueueDrag.h"

#include <algorithm>
#include <cmath>

namespace wenu::queue {

double panelHeight(qsizetype unfinished)
{
    // Five tasks give 320; six would give 364 and are cut to 340.
    return std::min(340.0, rowHeight * double(unfinished) + 100);
}

int dragTarget(double translation, int index, qsizetype count)
{
    // Row 1 dragged by 70 points: (70 + 44) / 44 is 2.59, so row 3.
    const double rows = std::round((translation + index * rowHeight) / rowHeight);
    const double last = double(std::max<qsizetype>(count - 1, 0));
    return int(std::clamp(rows, 0.0, last));
}

double rowOffset(int index, bool isDragged, std::optional<int> source, std::optional<int> target)
{
    if (isDragged || !source || !target)
        return 0;
    // Dragged from 1 to 3, rows 2 and 3 move up.
    if (*source < *target && *source < index && index <= *target)
        return -rowHeight;
    if (*source > *target && *target <= index && index < *source)
        return rowHeight;
    return 0;
}

std::optional<qint64> fullListIndex(const QList<Item> &tasks, const QList<Item> &remaining, int target)
{
    if (target < 0 || target >= remaining.size())
        return std::nullopt;
    const QString &standing = remaining.at(target).id;
    const auto found =
        std::find_if(tasks.cbegin(), tasks.cend(), [&standing](const Item &task) { return task.id == standing; });
    if (found == tasks.cend())
        return std::nullopt;
    return qint64(found - tasks.cbegin());
}

} // namespace wenu::queue
