#pragma once

#include "backend/api/AuthError.h"
#include "backend/api/BackendError.h"
#include "backend/api/Decoded.h"
#include "backend/api/SupabaseError.h"
#include "base/Outcome.h"

#include <QString>

#include <variant>

namespace wenu {

// Why an operation of the backend service failed: nobody signed in
// (SupabaseError), the auth service's error (AuthError; a failing session store
// arrives as its storage kind, carrying the KeychainError's text), a REST
// request's error (BackendError) or a row that did not decode (DecodingError).
// Each is passed on unchanged; as<E>() gives it back.
class ServiceError
{
public:
    ServiceError(SupabaseError error)
        : m_error(error)
    { }
    ServiceError(AuthError error)
        : m_error(std::move(error))
    { }
    ServiceError(BackendError error)
        : m_error(std::move(error))
    { }
    ServiceError(DecodingError error)
        : m_error(std::move(error))
    { }

    // The user-facing text that follows "Failed to …: ". For an auth error it
    // carries the service's message and its code, which the sign-in screens map.
    QString localizedDescription() const;
    // The error value with its kind, for failure logs that print the error itself.
    QString description() const;

    template <typename E>
    const E *as() const
    {
        return std::get_if<E>(&m_error);
    }
    bool isNotAuthenticated() const { return as<SupabaseError>() != nullptr; }

    // What an operation gives when the service was destroyed while it waited:
    // the REST layer's cancelled error, never a fake success.
    static ServiceError cancelled() { return BackendError::cancelled(); }
    bool isCancelled() const;

    bool operator==(const ServiceError &) const = default;

private:
    std::variant<SupabaseError, AuthError, BackendError, DecodingError> m_error;
};

// What every operation of the backend service gives: its value (Done for none)
// or the ServiceError that stopped it. Operations that "never fail" give their
// value directly instead.
template <typename T>
using ServiceResult = Outcome<T, ServiceError>;

} // namespace wenu
