#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace wenu {

// The "yyyy-MM-dd" text of calendar days. A calendar day is a local date, never
// a UTC instant: reading gives the start of that day in the system time zone
// (as a UTC date-time), writing formats the local date of an instant, both in
// the system time zone of the moment of the call.
class CalendarDayFormatter
{
public:
    static std::optional<QDateTime> parse(QStringView text);
    // The same for UTF-8 bytes, as a JSON parser hands out strings.
    static std::optional<QDateTime> parse(std::string_view utf8);
    static std::optional<QDate> parseDate(QStringView text);

    static QString format(const QDateTime &instant);
    static QString format(QDate date);

    // While one lives on a thread, the days read and written there all take
    // the system zone as the first of them found it: a response's days are in
    // one zone, and the zone is not looked up again for each of them (the
    // lookup reads the file system every time). It belongs to the thread, so
    // it must not live across a coroutine's suspension.
    class ZoneHold
    {
    public:
        ZoneHold();
        ~ZoneHold();
        ZoneHold(const ZoneHold &) = delete;
        ZoneHold &operator=(const ZoneHold &) = delete;
    };
};

} // namespace wenu
