#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// Reads and writes the backend's ISO-8601 timestamps.
//
// Reading accepts every form Postgres prints for a timestamptz: a "T" or a blank
// between date and time, 0 to 9 fraction digits (whole seconds carry none), and
// "Z", "±hh", "±hh:mm" or "±hh:mm:ss" as the offset. Digits beyond milliseconds
// are dropped. A text without an offset is not an instant and does not parse.
// Writing always gives UTC with milliseconds and "Z": 2026-03-01T09:30:00.123Z.
class IsoTimestamp
{
public:
    static std::optional<QDateTime> parse(QStringView text);
    static std::optional<QDateTime> parse(std::string_view utf8);

    // An invalid date-time gives an empty text.
    static QString format(const QDateTime &instant);
};
