#pragma once

#include <QObject>

#include <concepts>
#include <utility>

namespace wenu {

// Whether a write signals only when the value changes, or every time.
enum class Announce { onChange, always };

// The one way a state object stores a published field and signals it: the
// signal fires after the new value is in place.
template <typename Owner, typename T, typename U>
void publish(Owner *owner, T &member, U &&value, void (Owner::*changed)(), Announce announce = Announce::onChange)
{
    if constexpr (std::equality_comparable<T>) {
        if (announce == Announce::onChange && member == value)
            return;
    }
    member = std::forward<U>(value);
    Q_EMIT(owner->*changed)();
}

} // namespace wenu
