#include "screens/history/AppSessionHistory.h"

#include "state/worksession/WorkSessionState.h"

namespace wenu {

AppSessionHistory::AppSessionHistory(WorkSessionState &sessions, QObject *parent)
    : SessionHistorySource(parent)
    , m_sessions(sessions)
{
    for (const auto signal :
         {&WorkSessionState::workSessionsSelectedDateChanged, &WorkSessionState::workSessionsRangeEndDateChanged,
          &WorkSessionState::workSessionsDisplayedMonthChanged, &WorkSessionState::workSessionsCalendarExpandedChanged})
        connect(&sessions, signal, this, &SessionHistorySource::calendarChanged);
    // The state reloads its recent sessions after every change to the stored ones.
    connect(&sessions, &WorkSessionState::workSessionsChanged, this, &SessionHistorySource::historyChanged);
}

RangeCalendarDates AppSessionHistory::calendarDates() const
{
    return {m_sessions.workSessionsSelectedDate(), m_sessions.workSessionsRangeEndDate(),
            m_sessions.workSessionsDisplayedMonth()};
}

void AppSessionHistory::setCalendarDates(const RangeCalendarDates &dates)
{
    m_sessions.setWorkSessionsSelectedDate(dates.selectedDate);
    m_sessions.setWorkSessionsRangeEndDate(dates.rangeEndDate);
    m_sessions.setWorkSessionsDisplayedMonth(dates.displayedMonth);
}

bool AppSessionHistory::isCalendarExpanded() const
{
    return m_sessions.workSessionsCalendarExpanded();
}

QCoro::Task<Outcome<QList<WorkSessionWithDetails>, QString>> AppSessionHistory::sessionsStartedBetween(QDateTime from,
                                                                                                      QDateTime to)
{
    return m_sessions.readWorkSessionsStartedBetween(std::move(from), std::move(to));
}

QCoro::Task<bool> AppSessionHistory::renameSession(QString id, QString name)
{
    return m_sessions.renameWorkSession(std::move(id), std::move(name));
}

QCoro::Task<> AppSessionHistory::deleteSession(QString id)
{
    return m_sessions.deleteWorkSession(std::move(id));
}

} // namespace wenu
