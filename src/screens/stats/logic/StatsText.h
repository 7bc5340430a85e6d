#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace wenu {

// The whole number of a figure, the fraction dropped toward zero. A figure
// that floating point left a hair below a whole number (0.29 × 100) counts as
// that number, so 29 % never shows as 28 %.
qint64 wholeNumber(double value);

// How a comparison card writes its figure.
enum class StatValueFormat {
    integer, // 12
    decimal, // 2.5
    percent, // 67%
    minutes, // a number of minutes: 45m, 2h, 1h 30m
    hours, // a number of hours: 30m, 1h, 1h 45m, 0h
    minutesWithSeconds, // a number of minutes: 45s, 1m 30s, 1h 5m
};

QString formatStatValue(StatValueFormat format, double value);

// The change badge of a card: an arrow and the whole percent, or nothing (a
// dash) when there is no change to show.
struct ChangeBadge
{
    QString arrow; // ▲ or ▼
    QString magnitude; // "12%"
    bool isGood = false;
    bool operator==(const ChangeBadge &) const = default;
};
// invertColors: a fall is good (backlog, distractions).
std::optional<ChangeBadge> changeBadge(double change, bool invertColors);

// A priority row's share of completed items (0 to 1) and its two texts.
double completedShare(double completed, double total);
QString shareText(double share); // "66%"
QString countsText(double completed, double total); // "3/10"

// The focus score's text and the colour band it falls in.
enum class ScoreBand { good, fair, poor };
QString scoreText(double score); // "83%"
ScoreBand scoreBand(double score); // good from 80, fair from 50

// The value label of a chart point worth this many hours: "0", "45m", "2h", "2h15m".
QString formatChartValue(double hours);
// The hours of a personal best: "0m", "15m", "2h", "2h 30m".
QString formatBestHours(double hours);
// "12 tasks", "1 days": no singular form.
QString countWithUnit(qint64 count, const QString &unit);

// Date texts of the statistics in the locale: "Mar 7", "Week of Mar 2", "M"
// (the weekday's first letter) and "3/7".
QString shortDateText(QDate day, const QLocale &locale = QLocale());
QString weekOfText(QDate day, const QLocale &locale = QLocale());
QString weekdayInitial(QDate day, const QLocale &locale = QLocale());
QString monthDayText(QDate day, const QLocale &locale = QLocale());

} // namespace wenu
