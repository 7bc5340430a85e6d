#include "CalendarDayFormatter.h"

#include <QHash>
#include <QTimeZone>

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

bool readDigits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    int result = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        result = result * 10 + (c - u'0');
    }
    value = result;
    return true;
}

} // namespace

std::optional<QDate> CalendarDayFormatter::parseDate(QStringView text)
{
    int year, month, day;
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-' || !readDigits(text, 0, 4, year)
        || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> CalendarDayFormatter::parse(QStringView text)
{
    const std::optional<QDate> date = parseDate(text);
    if (!date)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(startOfDayMSecs(*date), Qt::UTC);
}

QString CalendarDayFormatter::format(const QDateTime &instant)
{
    return format(instant.toTimeZone(localZone()).date());
}

QString CalendarDayFormatter::format(QDate date)
{
    return date.toString(u"yyyy-MM-dd");
}
