#pragma once

#include "BackendError.h"

#include <QByteArray>

#include <utility>
#include <variant>

// A successful answer: its status and raw body, for the row decoders.
struct RestResponse
{
    int httpStatus = 0;
    QByteArray body;

    bool operator==(const RestResponse &) const = default;
};

// The answer to one REST request, or why there is none.
class RestResult
{
public:
    RestResult(RestResponse response) : m_state(std::move(response)) {}
    RestResult(BackendError error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<RestResponse>(m_state); }
    explicit operator bool() const { return ok(); }

    // Only meaningful when ok().
    const RestResponse &response() const { return std::get<RestResponse>(m_state); }
    // Only meaningful when !ok().
    const BackendError &error() const { return std::get<BackendError>(m_state); }

    bool operator==(const RestResult &) const = default;

private:
    std::variant<RestResponse, BackendError> m_state;
};
