#pragma once

#include "backend/api/BackendError.h"
#include "backend/rows/RowCodec.h"
#include "base/Outcome.h"

#include <QByteArray>

namespace wenu {

// A successful answer: its status and raw body, for the row decoders.
struct RestResponse
{
    int httpStatus = 0;
    QByteArray body;

    // Spare capacity a body is read with beyond its size: the row decoder
    // needs that much readable past the end to parse the body in place.
    static constexpr qsizetype bodyPadding = rowDecoderPadding;

    bool operator==(const RestResponse &) const = default;
};

// The answer to one REST request, or why there is none.
class RestResult : public Outcome<RestResponse, BackendError>
{
public:
    using Outcome::Outcome;

    // Only meaningful when ok().
    const RestResponse &response() const { return value(); }
};

} // namespace wenu
