/*
 * Keeps a list of stored sessions in step with the days chosen in a calendar. Taps and month
 * changes go to the source as new dates, and the source's calendarChanged signal then decides
 * whether the store must be read again. A read runs as a coroutine holding a ticket, and only the
 * newest ticket may write the list, the error and the status. Listeners get changed() and fetch
 * the new state through the getters.
 */
#include "screens/history/WorkSessionsSection.h"

#include "screens/history/HistoryText.h"
#include "screens/history/SessionHistorySource.h"

#include <QPointer>

namespace wenu {

WorkSessionsSection::WorkSessionsSection(SessionHistorySource &source,
                                         std::function<void(const WorkSessionWithDetails &)> onSelect, Clock &clock,
                                         const QTimeZone &zone, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_onSelect(std::move(onSelect))
    , m_clock(clock)
    , m_zone(zone)
    , m_calendar(zone)
{
    connect(&source, &SessionHistorySource::calendarChanged, this, &WorkSessionsSection::calendarMoved);
    connect(&source, &SessionHistorySource::historyChanged, this, [this] { reload(false); });
    reload(true);
}

bool WorkSessionsSection::isCalendarExpanded() const
{
    return m_source.isCalendarExpanded();
}

QString WorkSessionsSection::messageText() const
{
    switch (m_status) {
    case Status::loading: return QStringLiteral("Loading sessions…");
    case Status::failed: return m_error;
    case Status::loaded:
        return m_sessions.isEmpty() ? emptyHistoryText(calendarDates(), m_clock.now(), m_zone) : QString();
    }
    return {};
}

void WorkSessionsSection::select(int row)
{
    if (row >= 0 && row < m_sessions.size() && m_onSelect)
        m_onSelect(m_sessions.at(row));
}

void WorkSessionsSection::retryAfterFailure()
{
    if (m_status == Status::failed)
        reload(true);
}

RangeCalendarDates WorkSessionsSection::calendarDates() const
{
    return m_source.calendarDates();
}

CalendarDayMarks WorkSessionsSection::dayMarks(int day) const
{
    return m_calendar.marks(day, calendarDates(), m_clock.now());
}

void WorkSessionsSection::hoverDay(std::optional<int> day)
{
    if (m_calendar.setHoveredDay(day))
        Q_EMIT changed();
}

void WorkSessionsSection::tapDay(int day)
{
    const RangeCalendarDates dates = calendarDates();
    const RangeCalendarDates next = m_calendar.tap(m_calendar.dateOfDay(day, dates.displayedMonth), dates);
    // Changed dates come back through calendarChanged, where a failed status leads to a new read.
    // Equal dates may bring no signal, hence the retry below.
    m_source.setCalendarDates(next);
    // A tap on the failed day itself is the way to try it again.
    if (next == dates)
        retryAfterFailure();
    // The pending tap changed even when the dates did not.
    Q_EMIT changed();
}

void WorkSessionsSection::changeMonth(int months)
{
    m_source.setCalendarDates(m_calendar.changeMonth(months, calendarDates()));
}

void WorkSessionsSection::calendarMoved()
{
    const DayBounds bounds = dayBoundsOf(calendarDates(), m_zone);
    // A calendar change that leaves both bounds alike, such as expanding the calendar, only
    // redraws and costs no read.
    if (!m_days || m_days->first != bounds.from || m_days->second != bounds.to || m_status == Status::failed)
        reload(true);
    else
        Q_EMIT changed();
}

void WorkSessionsSection::reload(bool daysChanged)
{
    const DayBounds bounds = dayBoundsOf(calendarDates(), m_zone);
    m_days = std::pair{bounds.from, bounds.to};
    const quint64 ticket = ++m_reads;
    // After a failure there is no list to keep, so even a reread of the same days goes back to
    // loading.
    if (daysChanged || m_status == Status::failed) {
        m_status = Status::loading;
        m_sessions.clear();
        Q_EMIT changed();
    }
    // The lambda captures nothing: captures would die with the temporary closure at the first
    // suspension, while parameters live in the coroutine's frame.
    [](QPointer<WorkSessionsSection> self, SessionHistorySource &source, DayBounds bounds,
       quint64 ticket) -> QCoro::Task<> {
        auto answer = co_await source.sessionsStartedBetween(bounds.from, bounds.to);
        // With reads 4 and 5 under way m_reads is 5, so a late answer to 4 is dropped. The null
        // test comes first because the section may be gone.
        if (!self || ticket != self->m_reads)
            co_return;
        if (answer) {
            self->m_sessions = sessionsOnDays(answer.value(), self->calendarDates(), self->m_zone);
            self->m_status = Status::loaded;
        } else {
            self->m_error = answer.error();
            // A failed reread drops the old list too, or the cards would stand beside the error
            // text.
            self->m_sessions.clear();
            self->m_status = Status::failed;
        }
        Q_EMIT self->changed();
    }(QPointer(this), m_source, bounds, ticket);
}

} // namespace wenu
