#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace wenu {

// One case of an enumeration with a text raw value.
template <typename E>
struct EnumCase
{
    E value;
    QStringView raw;
};

// Specialised once per enumeration with a text raw value:
//   template <> struct EnumTraits<E> { static constexpr std::array<EnumCase<E>, N> cases{...}; };
// The order of `cases` is the order of the enumeration's list of all cases.
template <typename E>
struct EnumTraits;

template <typename E>
concept RawValueEnum = requires
{
    EnumTraits<E>::cases;
};

template <RawValueEnum E>
constexpr QStringView rawValueView(E value)
{
    for (const auto &c : EnumTraits<E>::cases) {
        if (c.value == value)
            return c.raw;
    }
    return {};
}

template <RawValueEnum E>
QString rawValue(E value)
{
    return rawValueView(value).toString();
}

// Case-sensitive: only the exact raw texts give a value.
template <RawValueEnum E>
std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto &c : EnumTraits<E>::cases) {
        if (c.raw == raw)
            return c.value;
    }
    return std::nullopt;
}

template <RawValueEnum E>
QList<E> allCases()
{
    QList<E> result;
    result.reserve(qsizetype(EnumTraits<E>::cases.size()));
    for (const auto &c : EnumTraits<E>::cases)
        result.append(c.value);
    return result;
}

// Hashing of the enumerations that are hashable goes through the raw value text.
template <RawValueEnum E>
size_t qHashRawValue(E value, size_t seed)
{
    return qHash(rawValueView(value), seed);
}

} // namespace wenu
