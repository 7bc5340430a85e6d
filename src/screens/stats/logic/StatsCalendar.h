#pragma once

#include "base/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QTimeZone>

namespace wenu {

// The calendar one statistics computation works in: a single reading of now,
// the user's time zone and the weekday a week starts on.
struct StatsCalendar
{
    QDateTime now;
    QTimeZone zone = QTimeZone::utc();
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    // Now on the clock, in the system's time zone and the locale's week.
    static StatsCalendar current(const Clock &clock = Clock::current());

    QDate today() const;
    // The first day of the week that day lies in.
    QDate startOfWeek(QDate day) const;
    // The first instant of day in the zone.
    QDateTime startOfDay(QDate day) const;
};

// The calendar day of an instant in one zone. Asking the zone's rules for every
// one of ten thousand items takes longer than a frame, so the offsets of each
// stretch of time asked about are read once and searched after that.
class LocalDays
{
public:
    explicit LocalDays(const QTimeZone &zone);

    // An invalid instant gives an invalid date.
    QDate dayOf(const QDateTime &instant) const;

private:
    struct Offset
    {
        qint64 fromMSecs;
        qint64 offsetMSecs;
    };
    const QList<Offset> &offsetsOfSpan(qint64 span) const;

    QTimeZone m_zone;
    mutable QHash<qint64, QList<Offset>> m_spans;
};

} // namespace wenu
