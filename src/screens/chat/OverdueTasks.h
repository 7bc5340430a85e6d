#pragma once

#include "model/DynamicInsight.h"
#include "screens/chatrender/ChatMessage.h"

#include <optional>

namespace wenu {

// The insight whose conversation opens with a question about its tasks.
inline const QString overdueTasksInsightId = QStringLiteral("overdue_tasks_warning");

// The tasks an overdue-tasks insight names under "tasks" in its action's
// context; entries without a text id, name or scheduled date are skipped.
// Nothing when no usable task is left.
std::optional<QList<OverdueTask>> overdueTasksFromInsight(const DynamicInsight &insight);

} // namespace wenu
