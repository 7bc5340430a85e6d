#pragma once

#include <optional>
#include <type_traits>
#include <utility>

namespace wenu {

// What an edit does to one clearable field: leave the stored value alone, set a
// new one, or clear it. Absence means "keep": clearing is always said outright,
// never read from a value that happens to be missing.
template <typename T>
class FieldEdit
{
public:
    enum class Kind { keep, set, clear };

    FieldEdit() = default;
    FieldEdit(std::nullopt_t) { }
    template <typename U>
    requires std::is_convertible_v<U, T> &&(!std::is_same_v<std::remove_cvref_t<U>, FieldEdit>)&&(
        !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>)&&(!std::is_same_v<std::remove_cvref_t<U>,
                                                                                   std::optional<T>>)
        FieldEdit(U &&value)
        : m_kind(Kind::set)
        , m_value(T(std::forward<U>(value)))
    { }
    // An absent optional keeps the stored value.
    FieldEdit(std::optional<T> value)
        : m_kind(value ? Kind::set : Kind::keep)
        , m_value(std::move(value))
    { }

    static FieldEdit keep() { return {}; }
    static FieldEdit clear()
    {
        FieldEdit edit;
        edit.m_kind = Kind::clear;
        return edit;
    }

    Kind kind() const { return m_kind; }
    bool isKeep() const { return m_kind == Kind::keep; }
    bool isSet() const { return m_kind == Kind::set; }
    bool isClear() const { return m_kind == Kind::clear; }

    // Only meaningful when isSet().
    const T &value() const { return *m_value; }
    // The new value, or nothing when the edit keeps or clears: what a new
    // record starts with.
    const std::optional<T> &toOptional() const { return m_value; }
    // The field as the edit leaves current.
    std::optional<T> appliedTo(const std::optional<T> &current) const
    {
        return m_kind == Kind::keep ? current : m_value;
    }
    // The same edit of a derived value (a date written as its day text, say).
    template <typename F>
    auto map(F &&convert) const -> FieldEdit<decltype(convert(std::declval<const T &>()))>
    {
        using U = decltype(convert(std::declval<const T &>()));
        switch (m_kind) {
        case Kind::set: return FieldEdit<U>(convert(*m_value));
        case Kind::clear: return FieldEdit<U>::clear();
        case Kind::keep: break;
        }
        return {};
    }

    bool operator==(const FieldEdit &) const = default;

private:
    Kind m_kind = Kind::keep;
    std::optional<T> m_value;
};

} // namespace wenu
