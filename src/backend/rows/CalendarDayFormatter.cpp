#include "backend/rows/CalendarDayFormatter.h"

#include "model/IsoDateTime.h"

#include <QHash>
#include <QTimeZone>

namespace wenu {

namespace {

const QTimeZone &localZone()
{
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

// Resolving local midnight goes through the zone's rules for every call; a
// reload reads thousands of items on a few hundred days, so the start of each
// day is remembered.
qint64 startOfDayMSecs(QDate date)
{
    thread_local QHash<qint64, qint64> starts;
    const auto found = starts.constFind(date.toJulianDay());
    if (found != starts.cend())
        return *found;
    if (starts.size() >= 4096)
        starts.clear();
    // startOfDay() also copes with zones whose clocks skip midnight.
    const qint64 msecs = date.startOfDay(localZone()).toMSecsSinceEpoch();
    starts.insert(date.toJulianDay(), msecs);
    return msecs;
}

std::optional<QDateTime> startOfDay(std::optional<QDate> date)
{
    if (!date)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(startOfDayMSecs(*date), Qt::UTC);
}

} // namespace

std::optional<QDate> CalendarDayFormatter::parseDate(QStringView text)
{
    return parseIsoDate(text);
}

std::optional<QDateTime> CalendarDayFormatter::parse(QStringView text)
{
    return startOfDay(parseIsoDate(text));
}

std::optional<QDateTime> CalendarDayFormatter::parse(std::string_view utf8)
{
    return startOfDay(parseIsoDate(utf8));
}

QString CalendarDayFormatter::format(const QDateTime &instant)
{
    return format(instant.toTimeZone(localZone()).date());
}

QString CalendarDayFormatter::format(QDate date)
{
    return date.toString(u"yyyy-MM-dd");
}

} // namespace wenu
