#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace wenu {

// "2026-03-03T09:30:00.000Z": UTC with milliseconds, as every writer of the program prints an
// instant; an invalid date-time gives an empty text.
QString isoDateTimeText(const QDateTime &dateTime);

// Reads an ISO-8601 instant in every form Postgres and our own writers print it: date, 'T' or a
// blank, time with 0 to 9 fraction digits (whole seconds carry none; kept to the millisecond),
// then 'Z' or an offset (±hh, ±hhmm, ±hh:mm or ±hh:mm:ss). 't' and 'z' may be lower case.
// Anything else, including a missing offset, gives nothing. The result is in UTC.
std::optional<QDateTime> parseIsoDateTime(QStringView text);
// The same for UTF-8 bytes, as a JSON parser hands out strings.
std::optional<QDateTime> parseIsoDateTime(std::string_view text);

// A calendar date, "yyyy-MM-dd" and nothing else.
std::optional<QDate> parseIsoDate(QStringView text);
std::optional<QDate> parseIsoDate(std::string_view text);

} // namespace wenu
