#pragma once

#include "model/Item.h"
#include "model/WorkSession.h"
#include "screens/stats/logic/StatsCalendar.h"

#include <QTimeZone>

#include <optional>

namespace wenu::statstest {

// The zones the figures must agree in, each around a change of its clocks.
inline QTimeZone berlin()
{
    return QTimeZone("Europe/Berlin");
}
inline QTimeZone losAngeles()
{
    return QTimeZone("America/Los_Angeles");
}
inline QTimeZone newYork()
{
    return QTimeZone("America/New_York");
}

inline QDateTime at(QDate day, int hour, int minute, const QTimeZone &zone)
{
    return QDateTime(day, QTime(hour, minute), zone);
}

// A calendar whose now is day at hour:minute in zone.
inline StatsCalendar calendarAt(QDate day, int hour, int minute, const QTimeZone &zone,
                                Qt::DayOfWeek firstDay = Qt::Monday)
{
    return StatsCalendar{at(day, hour, minute, zone).toUTC(), zone, firstDay};
}

// An item planned on a day (or none), created at noon of createdOn in zone.
inline Item item(std::optional<QDate> planned, bool complete, QDate createdOn, const QTimeZone &zone)
{
    Item task{};
    task.id = QStringLiteral("item");
    task.name = QStringLiteral("Task");
    task.type = ItemType::task;
    task.complete = complete;
    task.priority = Priority::medium;
    task.createdAt = at(createdOn, 12, 0, zone).toUTC();
    if (planned)
        task.calendarDate = planned->startOfDay(zone).toUTC();
    return task;
}

inline Item withMinutes(Item task, std::optional<qint64> minutes, const QString &name = QStringLiteral("Task"))
{
    task.expectedMinutes = minutes;
    task.name = name;
    return task;
}

// A session that started at start and lasted duration seconds (none while it runs).
inline WorkSessionWithDetails session(const QDateTime &start, std::optional<qint64> duration, qint64 tasks = 0,
                                      QList<std::optional<qint64>> distractions = {})
{
    static int number = 0;
    const QString id = QStringLiteral("session-%1").arg(++number);
    WorkSession base{id,       QStringLiteral("user"), std::nullopt, start.toUTC(), std::nullopt,
                     duration, start.toUTC(),          std::nullopt};
    QList<WorkSessionTask> done;
    for (qint64 i = 0; i < tasks; ++i)
        done.append({id + QString::number(i), id, QStringLiteral("item"), 60, start, start, std::nullopt});
    // One after another, as a session logs them.
    QList<WorkSessionDistraction> away;
    qint64 offset = 0;
    for (const std::optional<qint64> &length : distractions) {
        away.append({id + QStringLiteral("-away"), id, QStringLiteral("Browser"), offset, length, start});
        offset += length.value_or(0);
    }
    return makeWorkSessionWithDetails(base, done, away, {});
}

} // namespace wenu::statstest
