#pragma once

#include <utility>

namespace wenu {

// Stores value in field and emits owner's changed signal, only when it differs.
template <typename Owner, typename Field, typename Value>
void publish(Owner *owner, Field &field, Value &&value, void (Owner::*changed)())
{
    if (field == value)
        return;
    field = std::forward<Value>(value);
    (owner->*changed)();
}

} // namespace wenu
