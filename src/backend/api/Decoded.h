#pragma once

#include "base/Outcome.h"

#include <QString>

namespace wenu {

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
using Decoded = Outcome<T, DecodingError>;

} // namespace wenu
