#pragma once

#include "model/EnumTraits.h"

namespace wenu {

// How far the panel is open: the one switch of its size, shared by the state,
// the panel and the window. Built from text only on an exact match.
enum class PanelMode { closed, mini, full };

template <>
struct EnumTraits<PanelMode>
{
    static constexpr std::array<EnumCase<PanelMode>, 3> cases{{
        {PanelMode::closed, u"closed"},
        {PanelMode::mini, u"mini"},
        {PanelMode::full, u"full"},
    }};
};

inline size_t qHash(PanelMode value, size_t seed = 0)
{
    return qHashRawValue(value, seed);
}

} // namespace wenu
