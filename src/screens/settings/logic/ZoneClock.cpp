#include "screens/settings/logic/ZoneClock.h"

#include <QLocale>

#include <array>
#include <optional>

namespace wenu {

ZoneClockTexts zoneClockTexts(const QDateTime &moment, const QTimeZone &zone)
{
    const QDateTime local = moment.toTimeZone(zone);
    const int hour = local.time().hour();
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    // The day names and months are English like every other text of the panel.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return {
        QStringLiteral("%1:%2").arg(hour12).arg(local.time().minute(), 2, 10, QLatin1Char('0')),
        hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"),
        english.toString(local.date(), QStringLiteral("ddd, MMM d")),
        english.toString(local.date(), QStringLiteral("dddd, MMM d")),
    };
}

int wholeHourOffset(const QTimeZone &zone, const QDateTime &at)
{
    return zone.offsetFromUtc(at) / 3600;
}

QString utcOffsetText(int hours)
{
    return QStringLiteral("UTC") + (hours >= 0 ? QStringLiteral("+") : QString()) + QString::number(hours);
}

QString zoneCityName(const QByteArray &identifier)
{
    const QString text = QString::fromUtf8(identifier).replace(u'_', u' ');
    const QStringList pieces = text.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? text : pieces.last();
}

QTimeZone zoneForHourOffset(int hours, const QDateTime &at, const QList<QByteArray> &identifiers)
{
    const int seconds = hours * 3600;
    QList<QTimeZone> candidates;
    for (const QByteArray &id : identifiers) {
        QTimeZone zone(id);
        if (zone.isValid() && zone.offsetFromUtc(at) == seconds)
            candidates << zone;
    }
    static const std::array<QByteArray, 5> preferred{"America/", "Europe/", "Asia/", "Australia/", "Pacific/"};
    for (const QByteArray &prefix : preferred) {
        for (const QTimeZone &zone : std::as_const(candidates)) {
            if (zone.id().startsWith(prefix))
                return zone;
        }
    }
    if (!candidates.isEmpty())
        return candidates.first();
    const QTimeZone fixed(seconds);
    return fixed.isValid() ? fixed : QTimeZone::systemTimeZone();
}

std::optional<QTimeZone> mostPopulousZone(int offsetSeconds, const QDateTime &at, const QList<QByteArray> &identifiers)
{
    // The zones people live in, most people first; each stands first for an
    // offset at some time of the year. Summer time moves a zone between
    // offsets, so the order also settles who stands for one at a date: New
    // York for -4 in July, Caracas in January. Nobody lives at -12.
    static constexpr std::array populousZones{
        "Asia/Kolkata",         "Asia/Shanghai",      "Europe/Berlin",       "Africa/Nairobi",      "Africa/Lagos",
        "America/New_York",     "Asia/Karachi",       "Asia/Jakarta",        "America/Sao_Paulo",   "Asia/Dhaka",
        "America/Chicago",      "Asia/Tokyo",         "Africa/Cairo",        "America/Mexico_City", "Europe/London",
        "Africa/Abidjan",       "Asia/Tehran",        "America/Los_Angeles", "Asia/Yangon",         "America/Denver",
        "America/Caracas",      "Asia/Kabul",         "Australia/Sydney",    "Asia/Kathmandu",      "Asia/Dubai",
        "Pacific/Port_Moresby", "Australia/Adelaide", "Pacific/Auckland",    "Pacific/Honolulu",    "America/Anchorage",
        "America/St_Johns",     "Pacific/Fiji",       "Atlantic/Cape_Verde", "Pacific/Guadalcanal", "Australia/Darwin",
        "Pacific/Apia",         "Australia/Eucla",    "Pacific/Kiritimati",  "Pacific/Pago_Pago",   "America/Noronha",
        "Pacific/Marquesas",    "Pacific/Chatham",    "Pacific/Gambier",     "Australia/Lord_Howe",
    };
    for (const char *id : populousZones) {
        const QByteArray identifier(id);
        if (!identifiers.contains(identifier))
            continue;
        const QTimeZone zone(identifier);
        if (zone.isValid() && zone.offsetFromUtc(at) == offsetSeconds)
            return zone;
    }
    return std::nullopt;
}

QTimeZone zoneForHourOffset(int hours, const QDateTime &at, const QTimeZone &selected, const QTimeZone &system,
                            const QList<QByteArray> &identifiers)
{
    const int seconds = hours * 3600;
    if (selected.isValid() && selected.offsetFromUtc(at) == seconds)
        return selected;
    // A system zone Qt made from a rule, which no identifier of the list names, is not stored.
    if (system.isValid() && system.offsetFromUtc(at) == seconds && identifiers.contains(system.id()))
        return system;
    if (const std::optional<QTimeZone> populous = mostPopulousZone(seconds, at, identifiers))
        return *populous;
    return zoneForHourOffset(hours, at, identifiers);
}

} // namespace wenu
