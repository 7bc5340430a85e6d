/*
 * Builds times in one fixed zone and stored sessions from them, so the history tests don't depend
 * on the zone the machine is set to.
 */
#pragma once

#include "model/WorkSession.h"

#include <QDateTime>
#include <QTimeZone>

namespace wenu::test {

inline const QTimeZone berlin("Europe/Berlin");

inline QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), berlin);
}

// A stored, ended session that started at start and ran for seconds.
inline WorkSessionWithDetails storedSession(const QString &id, const QDateTime &start, qint64 seconds = 1800,
                                            std::optional<QString> name = std::nullopt)
{
    WorkSession base;
    base.id = id;
    base.userId = QStringLiteral("u1");
    base.name = std::move(name);
    base.startTime = start;
    // Derived from start and seconds so that the end and the stored duration agree; the default
    // 1800 gives half an hour.
    base.endTime = start.addSecs(seconds);
    base.durationSeconds = seconds;
    base.createdAt = start;
    return makeWorkSessionWithDetails(base, {}, {}, {});
}

} // namespace wenu::test
