#pragma once

#include "base/Outcome.h"

#include <QString>

namespace wenu {

// Why a write was not stored, in the words the user reads.
struct WriteRefusal
{
    QString message;
    bool cancelled = false;

    // What a write gives when its state went while it waited: never a fake success.
    static WriteRefusal whenCancelled()
    {
        return {QStringLiteral("The write was cancelled because its state was closed."), true};
    }

    bool operator==(const WriteRefusal &) const = default;
};

// What every write of a feature state gives its caller: stored (with what was
// stored, where a caller needs it), or refused with its message. It speaks of
// the write alone: a reload after a stored write that fails reports its own
// failure, and the write stays stored, so that a screen never writes twice.
template <typename T = Done>
using WriteResult = Outcome<T, WriteRefusal>;

// The same result without the stored value.
template <typename T>
WriteResult<> storedOrRefused(const WriteResult<T> &result)
{
    if (result)
        return Done{};
    return result.error();
}

} // namespace wenu
