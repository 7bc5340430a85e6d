#pragma once

#include "screens/stats/logic/StatsSelections.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

namespace wenu {

// Calendar days from first to last, both included.
struct DaySpan
{
    QDate first;
    QDate last;

    bool contains(QDate day) const { return first <= day && day <= last; }
    int dayCount() const { return int(first.daysTo(last)) + 1; }
    bool operator==(const DaySpan &) const = default;
};

// A statistics period and the one before it, as whole calendar days, so that
// every day belongs to exactly one week or month whatever the time of day.
// A week is seven days ending today (or 7 × offset days from today), compared
// with the seven days before it; a month is a calendar month, the current one
// up to today, compared with the whole month before it.
struct StatsPeriod
{
    DaySpan current;
    DaySpan previous;

    // The days of the daily series, one per day of the period.
    QList<QDate> days() const;
    // The weekly series' buckets: days 1–7, 8–14, 15–21 and the rest of the
    // month, as far as the period reaches; a week is a single bucket.
    QList<DaySpan> weekBuckets() const;
    // Which of weekBuckets() holds day, or -1 when the period does not.
    int bucketOf(QDate day) const;
};

// The period offset periods from the one holding today (0 is the current one,
// -1 the one before it).
StatsPeriod statsPeriod(StatsTimeRange range, int offset, QDate today);

// The caption between the period chevrons: "Mar 2 - Mar 8" for a week,
// "March 2026" for a month.
QString statsPeriodLabel(StatsTimeRange range, int offset, QDate today, const QLocale &locale = QLocale());

} // namespace wenu
