#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wenu {

// The texts of a clock shown in one time zone: "3:07" and "PM", "Wed, Mar 4"
// (short) or "Wednesday, Mar 4" (long).
struct ZoneClockTexts
{
    QString time;
    QString dayPeriod;
    QString shortDate;
    QString longDate;

    bool operator==(const ZoneClockTexts &) const = default;
};

ZoneClockTexts zoneClockTexts(const QDateTime &moment, const QTimeZone &zone);

// The zone's offset from UTC at that moment in whole hours, minutes dropped
// toward zero: +5:30 gives 5, -3:30 gives -3.
int wholeHourOffset(const QTimeZone &zone, const QDateTime &at);
// "UTC+5", "UTC-3", "UTC+0".
QString utcOffsetText(int hours);
// The last piece of the identifier with "_" read as a space: "New York".
QString zoneCityName(const QByteArray &identifier);

// The zone the picker stores for a whole-hour offset: the first of the list
// with that offset now under America/, Europe/, Asia/, Australia/, Pacific/ (in
// that order of preference), else the first of the list, else a fixed offset.
QTimeZone zoneForHourOffset(int hours, const QDateTime &at,
                            const QList<QByteArray> &identifiers = QTimeZone::availableTimeZoneIds());
// The zone most people at that offset (in seconds, half hours included) live
// in at that moment, when the list has it: Berlin for +1 in January, Lagos in
// July, when Berlin keeps summer time at +2.
std::optional<QTimeZone> mostPopulousZone(int offsetSeconds, const QDateTime &at,
                                          const QList<QByteArray> &identifiers = QTimeZone::availableTimeZoneIds());
// The zone the picker stores: the selected zone when it has that offset now,
// else the system's own zone (one of the list) when it has it, else the zone
// most people at that offset live in, else the rule above. A user choosing
// UTC-5 gets New York and its summer time instead of the first "America/" zone
// at -5 today, which has none.
QTimeZone zoneForHourOffset(int hours, const QDateTime &at, const QTimeZone &selected, const QTimeZone &system,
                            const QList<QByteArray> &identifiers = QTimeZone::availableTimeZoneIds());

} // namespace wenu
