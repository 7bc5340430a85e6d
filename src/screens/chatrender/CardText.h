#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace wenu::cardtext {

// A "yyyy-MM-dd" day as "MMM d" in the current locale (Mar 5); anything that
// is not such a day comes back unchanged.
QString shortDate(const QString &day);
// An estimate in minutes: nothing below 1, "45 min", "2h", "1h 30m".
QString estimate(std::optional<qint64> minutes);
// Each word with its first letter in upper case and the rest in lower case.
QString capitalizedWords(const QString &text);
// Red for "high", green for "low", the accent otherwise; always at 0.8.
QColor priorityColor(const QString &priority);
QString taskCount(qint64 count); // "1 Task", "3 Tasks"
QString weeklyTarget(qint64 perWeek); // "3x per week"
// Fractional hours, cut (not rounded) to minutes: "2h 15m", "45 min".
QString focusTime(double hours);
QString moreCount(qint64 hidden); // "+ 2 more"
// What a reply sent beyond what its card holds: "…and 99,900 more were not shown".
QString leftOutLine(qint64 leftOut);

} // namespace wenu::cardtext
