#pragma once

#include <utility>
#include <variant>

namespace wenu {

// The result of an operation that gives nothing back on success.
struct Done
{
    bool operator==(const Done &) const = default;
};

// A value or the error that stopped it, for operations that report failures as
// results rather than exceptions.
template <typename T, typename E>
class [[nodiscard]] Outcome
{
public:
    Outcome(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    Outcome(E error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    // Only meaningful when !ok().
    const E &error() const & { return std::get<1>(m_state); }

    bool operator==(const Outcome &) const = default;

private:
    std::variant<T, E> m_state;
};

} // namespace wenu
