#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

// "2026-03-03T09:30:00.000Z": UTC with milliseconds.
QString isoDateTimeText(const QDateTime &dateTime);

// Reads an ISO-8601 instant as the backend and our own writers print it: date, 'T' or a blank,
// time with 0 to 9 fraction digits (kept to the millisecond), then 'Z' or an offset
// (±hh, ±hhmm, ±hh:mm or ±hh:mm:ss). Anything else, including a missing offset, gives nothing.
// The result is in UTC.
std::optional<QDateTime> parseIsoDateTime(QStringView text);
// The same for UTF-8 bytes, as a JSON parser hands out strings.
std::optional<QDateTime> parseIsoDateTime(std::string_view text);
