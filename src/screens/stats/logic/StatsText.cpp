/*
 * Turns the figures of the statistics into the short texts shown on cards, chart points and rows.
 * Hours and minutes first become whole seconds through roundedSeconds and are then split by
 * integer division, while plain numbers and percentages go through wholeNumber. Both helpers turn
 * a non-finite figure into 0 and clamp huge ones before converting to an integer. The functions
 * hold no state, so they can be called in any order.
 */
#include "screens/stats/logic/StatsText.h"

#include "panel/format/DurationText.h"

#include <cmath>
#include <limits>

namespace wenu {

namespace {

constexpr qint64 secondsPerHour = 3600;
constexpr qint64 secondsPerMinute = 60;

// Seconds come from whole seconds divided into minutes or hours; rounding
// gives the whole seconds back, where truncating the quotient would lose one
// (3,900 s as hours is 1.08333…, whose minutes truncate to 4).
qint64 roundedSeconds(double units, double secondsPerUnit)
{
    const double seconds = units * secondsPerUnit;
    if (!std::isfinite(seconds))
        return 0;
    // Half the maximum keeps the cast in range: the full qint64 maximum rounds up to 2^63 as a
    // double, which no longer fits.
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    return qint64(std::round(std::clamp(seconds, -limit, limit)));
}

// Leftover seconds are dropped and zero minutes leave the hours alone: 5,430 s with a space gives
// "1h 30m", 7,200 s gives "2h".
QString hoursAndMinutes(qint64 seconds, const QString &separator)
{
    const qint64 minutes = (seconds % secondsPerHour) / secondsPerMinute;
    const QString hours = QString::number(seconds / secondsPerHour) + QLatin1Char('h');
    return minutes == 0 ? hours : hours + separator + QString::number(minutes) + QLatin1Char('m');
}

} // namespace

qint64 wholeNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
    const double clamped = std::clamp(value, -limit, limit);
    const double nearest = std::round(clamped);
    // The tolerance is relative above 1, because the rounding error of a double grows with its
    // size. A real fraction lies far outside it, so 66.67 still becomes 66.
    if (std::abs(clamped - nearest) <= 1e-9 * std::max(1.0, std::abs(clamped)))
        return qint64(nearest);
    return qint64(std::trunc(clamped));
}

QString formatStatValue(StatValueFormat format, double value)
{
    switch (format) {
    case StatValueFormat::integer: return QString::number(wholeNumber(value));
    case StatValueFormat::decimal: return QString::asprintf("%.1f", std::isfinite(value) ? value : 0.0);
    case StatValueFormat::percent: return QString::number(wholeNumber(value)) + QLatin1Char('%');
    case StatValueFormat::minutes: return formatCompactMinutes(wholeNumber(value));
    case StatValueFormat::hours: {
        const qint64 seconds = roundedSeconds(value, secondsPerHour);
        // From one hour up both units are written; below it only minutes, so 0.5 gives 1,800 s and
        // "30m". Less than a whole minute reads "0h".
        if (seconds >= secondsPerHour)
            return hoursAndMinutes(seconds, QStringLiteral(" "));
        const qint64 minutes = seconds / secondsPerMinute;
        return minutes != 0 ? QString::number(minutes) + QLatin1Char('m') : QStringLiteral("0h");
    }
    case StatValueFormat::minutesWithSeconds: {
        const qint64 seconds = roundedSeconds(value, secondsPerMinute);
        if (seconds < secondsPerMinute)
            return QString::number(seconds) + QLatin1Char('s');
        // 1.5 minutes are 90 s and give "1m 30s" below; from 3,600 s the text is left to
        // formatCompactDuration.
        if (seconds >= secondsPerHour)
            return formatCompactDuration(seconds);
        const qint64 rest = seconds % secondsPerMinute;
        const QString minutes = QString::number(seconds / secondsPerMinute) + QLatin1Char('m');
        return rest == 0 ? minutes : minutes + QLatin1Char(' ') + QString::number(rest) + QLatin1Char('s');
    }
    }
    return {};
}

std::optional<ChangeBadge> changeBadge(double change, bool invertColors)
{
    if (change == 0 || !std::isfinite(change))
        return std::nullopt;
    const bool rises = change > 0;
    // The last field compares direction with preference: a change of -12 with invertColors set
    // gives ▼, "12%" and isGood true, since false != true.
    return ChangeBadge{
        rises ? QStringLiteral("▲") : QStringLiteral("▼"),
        QString::number(std::abs(wholeNumber(change))) + QLatin1Char('%'),
        rises != invertColors,
    };
}

double completedShare(double completed, double total)
{
    // No items at all gives a share of 0 instead of a division by zero.
    return total > 0 ? completed / total : 0;
}

QString shareText(double share)
{
    return QString::number(wholeNumber(share * 100)) + QLatin1Char('%');
}

QString countsText(double completed, double total)
{
    return QString::number(wholeNumber(completed)) + QLatin1Char('/') + QString::number(wholeNumber(total));
}

QString scoreText(double score)
{
    return QString::number(wholeNumber(score)) + QLatin1Char('%');
}

ScoreBand scoreBand(double score)
{
    // The bounds are inclusive and the unrounded score is compared, so 80 is good and 79.5 is
    // fair. NaN fails both tests and ends up poor.
    if (score >= 80)
        return ScoreBand::good;
    return score >= 50 ? ScoreBand::fair : ScoreBand::poor;
}

QString formatChartValue(double hours)
{
    const qint64 seconds = roundedSeconds(hours, secondsPerHour);
    // Under 0.01 h (36 s) a point reads 0.
    if (seconds < secondsPerHour / 100)
        return QStringLiteral("0");
    // From 36 to 59 s there is still no whole minute, so the label stays "0" rather than "0m".
    if (seconds < secondsPerHour) {
        const qint64 minutes = seconds / secondsPerMinute;
        return minutes == 0 ? QStringLiteral("0") : QString::number(minutes) + QLatin1Char('m');
    }
    return hoursAndMinutes(seconds, QString());
}

QString formatBestHours(double hours)
{
    // Negative hours are raised to 0, so the text never carries a minus sign.
    const qint64 seconds = std::max<qint64>(roundedSeconds(hours, secondsPerHour), 0);
    if (seconds < secondsPerHour)
        return QString::number(seconds / secondsPerMinute) + QLatin1Char('m');
    return hoursAndMinutes(seconds, QStringLiteral(" "));
}

QString countWithUnit(qint64 count, const QString &unit)
{
    return QString::number(count) + QLatin1Char(' ') + unit;
}

QString shortDateText(QDate day, const QLocale &locale)
{
    return locale.toString(day, QStringLiteral("MMM d"));
}

QString weekOfText(QDate day, const QLocale &locale)
{
    // The part in single quotes is literal text for QLocale, so only the month name follows the
    // locale.
    return locale.toString(day, QStringLiteral("'Week of' MMM d"));
}

QString weekdayInitial(QDate day, const QLocale &locale)
{
    const QString name = locale.toString(day, QStringLiteral("ddd"));
    if (name.isEmpty())
        return {};
    // One character, which may take two UTF-16 units.
    return name.left(name.front().isHighSurrogate() ? 2 : 1);
}

QString monthDayText(QDate day, const QLocale &locale)
{
    return locale.toString(day, QStringLiteral("M/d"));
}

} // namespace wenu
