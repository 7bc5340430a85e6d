/*
 * Translates between the two filter flags and the one mode they stand for; both functions only
 * compute, so the caller has to store the result.
 */
#include "screens/tasks/TaskFilterMode.h"

namespace wenu {

TaskFilterMode filterModeOf(TaskFilterFlags flags)
{
    if (flags.showRecurring)
        return TaskFilterMode::recurring;
    return flags.showCompleted ? TaskFilterMode::complete : TaskFilterMode::incomplete;
}

TaskFilterFlags flagsAfterPicking(TaskFilterMode mode, TaskFilterFlags current)
{
    switch (mode) {
    case TaskFilterMode::incomplete: return {false, false};
    case TaskFilterMode::complete: return {true, false};
    case TaskFilterMode::recurring: return {current.showCompleted, true};
    }
    // Reached only by a value outside the enum, which changes nothing.
    return current;
}

} // namespace wenu
