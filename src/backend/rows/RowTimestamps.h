#pragma once

#include "base/Clock.h"
#include "model/IsoDateTime.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace wenu {

// How the row conversions read a timestamp column: a required one that does not
// parse becomes the current time, an optional one absent.

inline QDateTime timestampOrNow(const QString &text)
{
    std::optional<QDateTime> parsed = parseIsoDateTime(text);
    return parsed ? *std::move(parsed) : Clock::current().now();
}

inline std::optional<QDateTime> timestampOrAbsent(const std::optional<QString> &text)
{
    return text ? parseIsoDateTime(*text) : std::nullopt;
}

} // namespace wenu
