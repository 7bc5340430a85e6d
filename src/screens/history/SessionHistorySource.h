#pragma once

#include "base/Outcome.h"
#include "model/WorkSession.h"
#include "screens/rangecalendar/RangeCalendar.h"
#include "state/core/WriteResult.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace wenu {

// What the work-session history reads of the application state and the
// actions it calls. The calendar's dates and its expansion live in the state.
// Main thread only.
class SessionHistorySource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual RangeCalendarDates calendarDates() const = 0;
    virtual void setCalendarDates(const RangeCalendarDates &dates) = 0;
    virtual bool isCalendarExpanded() const = 0;

    // The stored sessions that started from `from` up to (not including) `to`,
    // newest first, or the text of the failure.
    virtual QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> sessionsStartedBetween(QDateTime from,
                                                                                                QDateTime to) = 0;
    // The state reports a refusal itself.
    virtual QCoro::Task<WriteResult<>> renameSession(QString id, QString name) = 0;
    virtual QCoro::Task<WriteResult<>> deleteSession(QString id) = 0;

Q_SIGNALS:
    void calendarChanged();
    // The stored sessions may have changed (a session ended, was renamed or deleted).
    void historyChanged();
};

} // namespace wenu
