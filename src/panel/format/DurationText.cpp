/*
 * Turns whole seconds and minutes into short texts and cuts measured intervals down to whole
 * units. The formatters take integers and keep the sign, while the two converters from double
 * share one truncation helper that gives no negative result. A caller with a measured double
 * converts it first, then formats it.
 */
#include "panel/format/DurationText.h"

#include <cmath>
#include <limits>

namespace wenu {

namespace {

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

qint64 truncateToWhole(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 0;
    // 2^63 as a double; anything at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Casting a double outside the qint64 range is undefined behaviour, so this test has to come
    // before the cast.
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(value);
}

} // namespace

QString formatElapsedClock(qint64 seconds)
{
    // The magnitude in unsigned arithmetic, which the most negative value also has.
    const quint64 s = seconds < 0 ? quint64(0) - quint64(seconds) : quint64(seconds);
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    const quint64 minutes = (s % 3600) / 60;
    const quint64 rest = s % 60;
    if (s < 3600)
        return sign + QString::number(minutes) + QLatin1Char(':') + twoDigits(qint64(rest));
    return sign + QString::number(s / 3600) + QLatin1Char(':') + twoDigits(qint64(minutes)) + QLatin1Char(':')
        + twoDigits(qint64(rest));
}

QString formatCompactDuration(qint64 seconds)
{
    const qint64 s = seconds;
    if (s >= 3600) {
        const qint64 rest = s % 3600;
        // Leftover seconds short of a minute are dropped: 3659 gives "1h", 3660 gives "1h 1m".
        if (rest > 59)
            return QStringLiteral("%1h %2m").arg(s / 3600).arg(rest / 60);
        return QStringLiteral("%1h").arg(s / 3600);
    }
    // Past this range the division truncates toward zero, so -90 gives "-1m" and 119 gives "1m".
    if (s >= -59 && s <= 59)
        return QStringLiteral("%1s").arg(s);
    // Negative spans stay in minutes: there are no negative hours.
    return QStringLiteral("%1m").arg(s / 60);
}

QString formatCompactMinutes(qint64 minutes)
{
    const qint64 n = minutes;
    if (n < 60)
        return QStringLiteral("%1m").arg(n);
    if (n % 60 == 0)
        return QStringLiteral("%1h").arg(n / 60);
    return QStringLiteral("%1h %2m").arg(n / 60).arg(n % 60);
}

qint64 wholeSeconds(double seconds)
{
    return truncateToWhole(seconds);
}

qint64 wholeMinutes(double seconds)
{
    return std::isfinite(seconds) ? truncateToWhole(seconds / 60.0) : 0;
}

} // namespace wenu
