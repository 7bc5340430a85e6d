#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// Why a backend response could not be decoded. row is the index of the failing
// row in a list response (-1 for a single-row response or a fault of the whole
// document); key is the failing key, dotted for embedded objects
// ("calendar_days.date"), empty when no key is at fault.
struct DecodingError
{
    QString message;
    qsizetype row = -1;
    QString key;

    bool operator==(const DecodingError &) const = default;
};

// The value decoded from a response, or the error that failed it. Nothing of a
// partly decoded response is kept.
template <typename T>
class Decoded
{
public:
    Decoded(T value) : m_state(std::move(value)) {}
    Decoded(DecodingError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }

    // The error; only meaningful when !ok().
    const DecodingError &error() const & { return std::get<DecodingError>(m_state); }

private:
    std::variant<T, DecodingError> m_state;
};
