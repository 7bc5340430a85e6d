/*
 * Adapts the work-session state to the interface the history screens read from. Calendar values
 * and session reads pass straight through, so the state remains the one place that holds them. Its
 * signals are folded into two, one for the calendar and one for the sessions, and successful
 * writes made here announce the second themselves.
 */
#include "screens/history/AppSessionHistory.h"

#include "state/worksession/WorkSessionState.h"

#include <QPointer>

namespace wenu {

AppSessionHistory::AppSessionHistory(WorkSessionState &sessions, QObject *parent)
    : SessionHistorySource(parent)
    , m_sessions(sessions)
{
    // The four signals share one member-pointer type, which lets a single loop connect them;
    // listeners learn that the calendar changed, not which part.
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

// The state reloads only its ten most recent sessions, which an older
// session's change leaves as they were: the history reads its days again.
QCoro::Task<WriteResult<>> AppSessionHistory::renameSession(QString id, QString name)
{
    // This object may be destroyed while the write is awaited. After resuming, only self and the
    // local result are used, and m_sessions is read before the suspension.
    const QPointer<AppSessionHistory> self(this);
    const WriteResult<> stored = co_await m_sessions.renameWorkSession(std::move(id), std::move(name));
    if (self && stored)
        Q_EMIT self->historyChanged();
    co_return stored;
}

QCoro::Task<WriteResult<>> AppSessionHistory::deleteSession(QString id)
{
    const QPointer<AppSessionHistory> self(this);
    const WriteResult<> deleted = co_await m_sessions.deleteWorkSession(std::move(id));
    // A failed delete changes nothing in the list, so it emits no signal and the caller gets the
    // failure through the returned result.
    if (self && deleted)
        Q_EMIT self->historyChanged();
    co_return deleted;
}

} // namespace wenu
