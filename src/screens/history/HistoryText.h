#pragma once

#include "model/WorkSession.h"
#include "screens/rangecalendar/RangeCalendar.h"
#include "screens/sessiontimeline/SessionFigures.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace wenu {

// The name of a session without one, by the hour it started in zone:
// "Morning Session" before noon, "Afternoon Session" before 17:00, else
// "Evening Session".
QString defaultSessionName(const QDateTime &startTime, const QTimeZone &zone = QTimeZone::systemTimeZone());
// Its stored name when not empty, else the default name.
QString sessionDisplayName(const WorkSession &session, const QTimeZone &zone = QTimeZone::systemTimeZone());

// "9:05 AM - 10:30 AM"; a session without an end ends now.
QString timeRangeText(const WorkSession &session, const QDateTime &now,
                      const QTimeZone &zone = QTimeZone::systemTimeZone(), const QLocale &locale = QLocale());
// A time of day as the history writes it, "9:05 AM".
QString clockTimeText(const QDateTime &time, const QTimeZone &zone = QTimeZone::systemTimeZone(),
                      const QLocale &locale = QLocale());

// What the distractions of a session cost (secondsLostTo).
qint64 timeLostSeconds(const WorkSessionWithDetails &session);

// The stored sessions whose start falls on the chosen day or range, both end
// days included, in their order. Days are calendar days in zone.
QList<WorkSessionWithDetails> sessionsOnDays(QList<WorkSessionWithDetails> sessions, const RangeCalendarDates &dates,
                                             const QTimeZone &zone = QTimeZone::systemTimeZone());
// The instants that bound the read of those days: 00:00 of the first day up
// to 00:00 of the day after the last, in zone.
struct DayBounds
{
    QDateTime from;
    QDateTime to;

    bool operator==(const DayBounds &) const = default;
};
DayBounds dayBoundsOf(const RangeCalendarDates &dates, const QTimeZone &zone = QTimeZone::systemTimeZone());

// The text of an empty list: for today the invitation to start one.
QString emptyHistoryText(const RangeCalendarDates &dates, const QDateTime &now,
                         const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace wenu
