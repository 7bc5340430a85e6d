/*
 * Carries the outcome of an assistant request: AssistantError holds one of three kinds of error,
 * and AssistantResult holds either a value or such an error. Callers test ok() first, then read
 * value() or error().
 */
#pragma once

#include "assistant/ServerError.h"
#include "assistant/TransportError.h"
#include "model/JsonDecodingError.h"

#include <QString>

#include <utility>
#include <variant>

namespace wenu {

// Why a request of an assistant client failed. Transport and decoding errors
// are passed on as they are; as<E>() gives the error back.
class AssistantError
{
public:
    AssistantError(ServerError error)
        : m_error(std::move(error))
    { }
    AssistantError(TransportError error)
        : m_error(std::move(error))
    { }
    AssistantError(JsonDecodingError error)
        : m_error(std::move(error))
    { }

    QString localizedDescription() const;

    // Null when the error is of another kind. The pointer refers into this object, so it must not
    // outlive it.
    template <typename E>
    const E *as() const
    {
        return std::get_if<E>(&m_error);
    }

    bool operator==(const AssistantError &) const = default;

private:
    std::variant<ServerError, TransportError, JsonDecodingError> m_error;
};

// A value, or the error that stopped the request.
template <typename T>
class AssistantResult
{
public:
    AssistantResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    AssistantResult(AssistantError error)
        : m_state(std::in_place_index<1>, std::move(error))
    { }
    // C++ applies only one user-defined conversion implicitly, so this and the next two
    // constructors let a coroutine co_return a ServerError directly, without naming
    // AssistantError.
    AssistantResult(ServerError error)
        : AssistantResult(AssistantError(std::move(error)))
    { }
    AssistantResult(TransportError error)
        : AssistantResult(AssistantError(std::move(error)))
    { }
    AssistantResult(JsonDecodingError error)
        : AssistantResult(AssistantError(std::move(error)))
    { }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Reading the side that is not held throws std::bad_variant_access.
    const T &value() const & { return std::get<0>(m_state); }
    // Lets std::move(result).value() move a large body out instead of copying it.
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const AssistantError &error() const & { return std::get<1>(m_state); }

private:
    std::variant<T, AssistantError> m_state;
};

} // namespace wenu
