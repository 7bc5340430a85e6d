/*
 * Turns raw card values into short display strings and one colour. The functions keep no state and
 * do not depend on each other, so call order does not matter. Month names and digit grouping come
 * from the default QLocale, while units and plurals are fixed English.
 */
#include "screens/chatrender/CardText.h"

#include "panel/theme/Theme.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace wenu::cardtext {

QString shortDate(const QString &day)
{
    // An impossible day such as 2025-02-30 parses as invalid and is returned as it came.
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return day;
    return QLocale().toString(date, QStringLiteral("MMM d"));
}

QString estimate(std::optional<qint64> minutes)
{
    if (!minutes || *minutes < 1)
        return {};
    // 135 splits into 2 and 15, "2h 15m"; values below 1 are gone already, so rest cannot be 0
    // when hours is.
    const qint64 hours = *minutes / 60;
    const qint64 rest = *minutes % 60;
    if (hours == 0)
        return QStringLiteral("%1 min").arg(rest);
    if (rest == 0)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

QString capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        result.append(wordStart ? c.toUpper() : c.toLower());
        // Only white space opens a word, so "follow-UP" becomes "Follow-up".
        wordStart = c.isSpace();
    }
    return result;
}

QColor priorityColor(const QString &priority)
{
    const QString lower = priority.toLower();
    if (lower == QLatin1String("high"))
        return theme::systemRed(0.8);
    if (lower == QLatin1String("low"))
        return theme::systemGreen(0.8);
    return theme::accent(0.8);
}

QString taskCount(qint64 count)
{
    return QStringLiteral("%1 Task%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString weeklyTarget(qint64 perWeek)
{
    return QStringLiteral("%1x per week").arg(perWeek);
}

QString focusTime(double hours)
{
    // Beyond the 64-bit range the value means nothing a person could read.
    constexpr double limit = 9.2e18;
    // qint64 ends near 9.22e18, and converting NaN or a double beyond that is undefined in C++.
    if (!std::isfinite(hours) || std::abs(hours) >= limit)
        return QStringLiteral("\u2014");
    const double whole = std::trunc(hours);
    const qint64 wholeHours = qint64(whole);
    // 2.99 leaves 0.99 * 60 = 59.4, cut to 59.
    const qint64 minutes = qint64(std::trunc((hours - whole) * 60));
    if (wholeHours > 0)
        return QStringLiteral("%1h %2m").arg(wholeHours).arg(minutes);
    return QStringLiteral("%1 min").arg(minutes);
}

QString moreCount(qint64 hidden)
{
    return QStringLiteral("+ %1 more").arg(hidden);
}

QString leftOutLine(qint64 leftOut)
{
    return QStringLiteral("\u2026and %1 more were not shown").arg(QLocale().toString(leftOut));
}

} // namespace wenu::cardtext
