/*
 * Formats dates through QLocale, deriving the medium style by editing the locale's long pattern.
 */
#include "panel/format/DateText.h"

#include <QRegularExpression>

namespace wenu {

QString mediumDateText(QDate date, const QLocale &locale)
{
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    pattern.remove(weekday);
    // An English "dddd, MMMM d, yyyy" ends up as "MMM d, yyyy".
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, pattern.trimmed());
}

QString monthTitleText(QDate date, const QLocale &locale)
{
    return locale.toString(date, QStringLiteral("MMMM yyyy"));
}

} // namespace wenu
