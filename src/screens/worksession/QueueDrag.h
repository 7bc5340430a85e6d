#pragma once

#include "model/Item.h"

#include <QList>

#include <optional>

namespace wenu {

// The queue panel's rows and its drag-to-reorder arithmetic. Indexes are
// positions among the queue's unfinished tasks.
namespace queue {

inline constexpr double rowHeight = 44;

// The open panel's height for n unfinished tasks: a header and one row each, at most 340.
double panelHeight(qsizetype unfinished);

// Where a row dragged from index by translation points would land: rounded
// to the nearest row (halves away from zero), within 0 … count − 1.
int dragTarget(double translation, int index, qsizetype count);

// How far the row at index shifts to make room while another row is dragged
// from source to target.
double rowOffset(int index, bool isDragged, std::optional<int> source, std::optional<int> target);

// The index in the full task list to hand the task list's reorder, for a
// task dropped on the queue position target: the full-list index of the task
// that stands there now. None when target lies outside the queue or that task
// is not in the list.
std::optional<qint64> fullListIndex(const QList<Item> &tasks, const QList<Item> &remaining, int target);

} // namespace queue

} // namespace wenu
