#include "backend/rows/CalendarDayFormatter.h"

#include "model/IsoDateTime.h"

#include <QHash>
#include <QTimeZone>

namespace wenu {

namespace {

// The system zone as it is now, so that days follow a zone change; what was
// worked out for one zone is kept until another one shows up.
struct ZoneDays
{
    QByteArray zoneId;
    QTimeZone zone;
    QHash<qint64, qint64> starts; // Julian day → start of that day, ms since 1970
    int holds = 0;
    bool held = false; // the zone was looked up under the holds alive now
};

ZoneDays &threadZoneDays()
{
    thread_local ZoneDays days;
    return days;
}

ZoneDays &currentZoneDays()
{
    ZoneDays &days = threadZoneDays();
    if (days.held)
        return days;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (days.zoneId != id || !days.zone.isValid()) {
        days.zoneId = id;
        days.zone = QTimeZone::systemTimeZone();
        days.starts.clear();
    }
    days.held = days.holds > 0;
    return days;
}

// Resolving local midnight goes through the zone's rules for every call; a
// reload reads thousands of items on a few hundred days, so the start of each
// day is remembered.
qint64 startOfDayMSecs(QDate date)
{
    ZoneDays &days = currentZoneDays();
    const auto found = days.starts.constFind(date.toJulianDay());
    if (found != days.starts.cend())
        return *found;
    if (days.starts.size() >= 4096)
        days.starts.clear();
    // startOfDay() also copes with zones whose clocks skip midnight.
    const qint64 msecs = date.startOfDay(days.zone).toMSecsSinceEpoch();
    days.starts.insert(date.toJulianDay(), msecs);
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
    return format(instant.toTimeZone(currentZoneDays().zone).date());
}

QString CalendarDayFormatter::format(QDate date)
{
    return date.toString(u"yyyy-MM-dd");
}

CalendarDayFormatter::ZoneHold::ZoneHold()
{
    ++threadZoneDays().holds;
}

CalendarDayFormatter::ZoneHold::~ZoneHold()
{
    ZoneDays &days = threadZoneDays();
    if (--days.holds == 0)
        days.held = false;
}

} // namespace wenu
