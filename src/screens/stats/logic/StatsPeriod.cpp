/*
 * Works out the days a statistics screen covers, the stretch before them to compare with, and the
 * split of a month into four buckets. A week is the seven days ending on today's weekday, whatever
 * day the locale's week starts on, while months follow the calendar. weekBuckets and bucketOf must
 * cut the days alike, since an index from one refers to the list of the other.
 */
#include "screens/stats/logic/StatsPeriod.h"

#include "panel/format/DateText.h"

#include <algorithm>

namespace wenu {

namespace {

constexpr int bucketDays = 7;
constexpr int bucketCount = 4;

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate lastOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), day.daysInMonth());
}

} // namespace

QList<QDate> StatsPeriod::days() const
{
    QList<QDate> days;
    if (!current.first.isValid() || !current.last.isValid())
        return days;
    days.reserve(current.dayCount());
    for (QDate day = current.first; day <= current.last; day = day.addDays(1))
        days.append(day);
    return days;
}

QList<DaySpan> StatsPeriod::weekBuckets() const
{
    QList<DaySpan> buckets;
    // A full month of 31 days gives 1-7, 8-14, 15-21 and 22-31. If the period stops on the 10th,
    // only 1-7 and 8-10 come out.
    for (int i = 0; i < bucketCount; ++i) {
        const QDate first = current.first.addDays(i * bucketDays);
        if (!first.isValid() || first > current.last)
            break;
        // The last bucket runs to the end of the month the period starts in.
        const QDate nominalLast = i + 1 < bucketCount ? first.addDays(bucketDays - 1) : lastOfMonth(current.first);
        buckets.append({first, std::min(nominalLast, current.last)});
    }
    return buckets;
}

int StatsPeriod::bucketOf(QDate day) const
{
    if (!current.contains(day))
        return -1;
    // The 30th is 29 days in, and 29 / 7 is 4, so the cap puts it in the last bucket, index 3.
    return std::min(int(current.first.daysTo(day)) / bucketDays, bucketCount - 1);
}

StatsPeriod statsPeriod(StatsTimeRange range, int offset, QDate today)
{
    if (range == StatsTimeRange::week) {
        // With today the 28th and offset -1, the week is the 15th to the 21st, and the one before
        // it the 8th to the 14th.
        const QDate last = today.addDays(qint64(offset) * 7);
        const QDate first = last.addDays(-6);
        return {{first, last}, {first.addDays(-7), first.addDays(-1)}};
    }
    // addMonths shortens the day where the month is too short, so going back one from the 31st
    // still lands in the month before.
    const QDate target = today.addMonths(offset);
    const QDate first = firstOfMonth(target);
    // The current month ends today, yet the month it is compared with is taken whole.
    const QDate last = offset == 0 ? today : lastOfMonth(target);
    const QDate previousFirst = first.addMonths(-1);
    return {{first, last}, {previousFirst, lastOfMonth(previousFirst)}};
}

QString statsPeriodLabel(StatsTimeRange range, int offset, QDate today, const QLocale &locale)
{
    if (range == StatsTimeRange::month)
        return monthTitleText(today.addMonths(offset), locale);
    const DaySpan week = statsPeriod(range, offset, today).current;
    const QString pattern = QStringLiteral("MMM d");
    return locale.toString(week.first, pattern) + QStringLiteral(" - ") + locale.toString(week.last, pattern);
}

} // namespace wenu
