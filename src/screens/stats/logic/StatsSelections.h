#pragma once

#include "model/EnumTraits.h"

namespace wenu {

// The length of the period a statistics screen compares: seven whole days or a
// calendar month. Both screens choose from the same two.
enum class StatsTimeRange { week, month };

template <>
struct EnumTraits<StatsTimeRange>
{
    static constexpr std::array<EnumCase<StatsTimeRange>, 2> cases{{
        {StatsTimeRange::week, u"Week"},
        {StatsTimeRange::month, u"Month"},
    }};
};

inline size_t qHash(StatsTimeRange value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// The series the task statistics chart draws.
enum class TaskChartMetric { tasksCompleted, tasksCreated };

template <>
struct EnumTraits<TaskChartMetric>
{
    static constexpr std::array<EnumCase<TaskChartMetric>, 2> cases{{
        {TaskChartMetric::tasksCompleted, u"Completed"},
        {TaskChartMetric::tasksCreated, u"Created"},
    }};
};

inline size_t qHash(TaskChartMetric value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

// The series the work-session statistics chart draws.
enum class SessionChartMetric { hoursWorked, distractions };

template <>
struct EnumTraits<SessionChartMetric>
{
    static constexpr std::array<EnumCase<SessionChartMetric>, 2> cases{{
        {SessionChartMetric::hoursWorked, u"Hours Worked"},
        {SessionChartMetric::distractions, u"Distractions"},
    }};
};

inline size_t qHash(SessionChartMetric value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

} // namespace wenu
