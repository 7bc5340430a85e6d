/*
 * Answers calendar questions for one reading of the clock and one zone. LocalDays cuts time into
 * fixed spans, reads the offsets of a span from the zone once and keeps them; after that a day
 * costs a binary search and some integer arithmetic. The store fills from const methods without a
 * lock, so one LocalDays belongs to one thread at a time.
 */
#include "screens/stats/logic/StatsCalendar.h"

#include <QLocale>

#include <algorithm>

namespace wenu {

namespace {

// Offsets are read for spans of 2^35 ms (about 398 days) at a time.
constexpr int spanShift = 35;
constexpr qint64 msecsPerDay = 86'400'000;
constexpr qint64 julianDayOfEpoch = 2'440'588;

qint64 floorDivision(qint64 value, qint64 divisor)
{
    // Plain division rounds towards zero, which would put an instant 1 ms before the epoch on the
    // epoch's own day; rounding down gives the day before.
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

} // namespace

StatsCalendar StatsCalendar::current(const Clock &clock)
{
    return StatsCalendar{clock.now(), QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()};
}

QDate StatsCalendar::today() const
{
    return now.toTimeZone(zone).date();
}

QDate StatsCalendar::startOfWeek(QDate day) const
{
    if (!day.isValid())
        return {};
    // Adding 7 keeps the remainder from going negative. For a week starting on Sunday (7), a
    // Wednesday (3) gives 3, and three days back is Sunday.
    return day.addDays(-((day.dayOfWeek() - int(firstDayOfWeek) + 7) % 7));
}

QDateTime StatsCalendar::startOfDay(QDate day) const
{
    return day.startOfDay(zone);
}

LocalDays::LocalDays(const QTimeZone &zone)
    : m_zone(zone)
{ }

QDate LocalDays::dayOf(const QDateTime &instant) const
{
    if (!instant.isValid())
        return {};
    const qint64 msecs = instant.toMSecsSinceEpoch();
    const QList<Offset> &offsets = offsetsOfSpan(msecs >> spanShift);
    // The last change at or before the instant; the first entry starts the span.
    auto after = std::upper_bound(offsets.cbegin(), offsets.cend(), msecs,
                                  [](qint64 at, const Offset &offset) { return at < offset.fromMSecs; });
    const qint64 offset = after == offsets.cbegin() ? offsets.front().offsetMSecs : std::prev(after)->offsetMSecs;
    return QDate::fromJulianDay(julianDayOfEpoch + floorDivision(msecs + offset, msecsPerDay));
}

const QList<LocalDays::Offset> &LocalDays::offsetsOfSpan(qint64 span) const
{
    const auto found = m_spans.constFind(span);
    if (found != m_spans.cend())
        return *found;
    const qint64 from = span << spanShift;
    const qint64 to = from + (qint64(1) << spanShift);
    QList<Offset> offsets;
    if (!m_zone.isValid()) {
        offsets.append({from, 0});
    } else {
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(from, Qt::UTC);
        offsets.append({from, qint64(m_zone.offsetFromUtc(start)) * 1000});
        // The range stops 1 ms short of the next span, which records a change at its own start in
        // its first entry. For the same reason a change exactly at from is skipped below.
        const QTimeZone::OffsetDataList changes =
            m_zone.transitions(start, QDateTime::fromMSecsSinceEpoch(to - 1, Qt::UTC));
        for (const QTimeZone::OffsetData &change : changes) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            if (at > from)
                offsets.append({at, qint64(change.offsetFromUtc) * 1000});
        }
    }
    // The reference points into m_spans and holds only until the next insertion, so it is used at
    // once and not kept.
    return *m_spans.insert(span, offsets);
}

} // namespace wenu
