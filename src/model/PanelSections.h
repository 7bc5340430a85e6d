/*
 * Defines two sets of panel sections and the text for each value, which also serves to hash them.
 * The sets are separate types with overlapping texts: tasks exists only in the first, and the two
 * tables list their cases in different orders.
 */
#pragma once

#include "model/EnumTraits.h"

namespace wenu {

// The raw value is the section's title and its identifier. Neither enumeration has a JSON form.
enum class CollapsibleSection { tasks, workSessions, insights, projects, notes, habits };

template <>
struct EnumTraits<CollapsibleSection>
{
    // The array size is written out, so a new enumerator needs an entry here and a larger count.
    static constexpr std::array<EnumCase<CollapsibleSection>, 6> cases{{
        {CollapsibleSection::tasks, u"Tasks"},
        {CollapsibleSection::workSessions, u"Work Sessions"},
        {CollapsibleSection::insights, u"Insights"},
        {CollapsibleSection::projects, u"Projects"},
        {CollapsibleSection::notes, u"Notes"},
        {CollapsibleSection::habits, u"Habits"},
    }};
};

// Lets the type be a key in QHash or QSet, which find it by argument-dependent lookup.
inline size_t qHash(CollapsibleSection value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

enum class DashboardSection { projects, habits, notes, insights, workSessions };

template <>
struct EnumTraits<DashboardSection>
{
    static constexpr std::array<EnumCase<DashboardSection>, 5> cases{{
        {DashboardSection::projects, u"Projects"},
        {DashboardSection::habits, u"Habits"},
        {DashboardSection::notes, u"Notes"},
        {DashboardSection::insights, u"Insights"},
        {DashboardSection::workSessions, u"Work Sessions"},
    }};
};

inline size_t qHash(DashboardSection value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

} // namespace wenu
