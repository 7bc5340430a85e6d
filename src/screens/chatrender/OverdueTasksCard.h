#pragma once

#include "screens/chatrender/ChatMessage.h"
#include "screens/chatrender/PaintedBlock.h"

namespace wenu {

// The tasks of an overdue-tasks insight, each with its day.
PaintedBlock layOutOverdueTasksCard(const QList<OverdueTask> &tasks, qreal width);

} // namespace wenu
