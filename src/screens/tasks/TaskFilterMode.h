#pragma once

#include "model/EnumTraits.h"

namespace wenu {

// What the task list shows: open items, completed items or the recurring
// templates. Kept as two flags of the task state; this names the three choices.
enum class TaskFilterMode { incomplete, complete, recurring };

template <>
struct EnumTraits<TaskFilterMode>
{
    static constexpr std::array<EnumCase<TaskFilterMode>, 3> cases{{
        {TaskFilterMode::incomplete, u"Incomplete"},
        {TaskFilterMode::complete, u"Complete"},
        {TaskFilterMode::recurring, u"Recurring"},
    }};
};

inline size_t qHash(TaskFilterMode value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// The two flags of the task state.
struct TaskFilterFlags
{
    bool showCompleted = false;
    bool showRecurring = false;

    bool operator==(const TaskFilterFlags &) const = default;
};

// Recurring wins over completed.
TaskFilterMode filterModeOf(TaskFilterFlags flags);
// Picking recurring leaves showCompleted alone, so leaving the recurring mode
// returns to whichever of the other two was chosen before.
TaskFilterFlags flagsAfterPicking(TaskFilterMode mode, TaskFilterFlags current);

} // namespace wenu
