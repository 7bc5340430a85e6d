/*
 * Declares a history source that keeps no data of its own and holds only a reference to the
 * work-session state, so copies of dates or sessions cannot drift from it.
 */
#pragma once

#include "screens/history/SessionHistorySource.h"

namespace wenu {

class WorkSessionState;

// The history's source on the application state's work-session feature.
class AppSessionHistory : public SessionHistorySource
{
public:
    // sessions must outlive the source.
    explicit AppSessionHistory(WorkSessionState &sessions, QObject *parent = nullptr);

    RangeCalendarDates calendarDates() const override;
    void setCalendarDates(const RangeCalendarDates &dates) override;
    bool isCalendarExpanded() const override;

    QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> sessionsStartedBetween(QDateTime from,
                                                                                        QDateTime to) override;
    // The strings are taken by value because a coroutine keeps its parameters across a suspension,
    // whereas a reference could outlive the caller's string.
    QCoro::Task<WriteResult<>> renameSession(QString id, QString name) override;
    QCoro::Task<WriteResult<>> deleteSession(QString id) override;

private:
    WorkSessionState &m_sessions;
};

} // namespace wenu
