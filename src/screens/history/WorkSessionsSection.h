#pragma once

#include "base/Clock.h"
#include "model/WorkSession.h"
#include "screens/rangecalendar/RangeCalendarView.h"

#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace wenu {

class SessionHistorySource;

// The logic of the full panel's work-session section: the calendar that
// chooses a day or a range, and the stored sessions that started on those
// days, read from the store whenever the days change or the stored sessions
// do. Main thread only.
class WorkSessionsSection : public QObject, public RangeCalendarHost
{
    Q_OBJECT

public:
    enum class Status { loading, loaded, failed };

    // source must outlive the section; onSelect opens a session.
    WorkSessionsSection(SessionHistorySource &source, std::function<void(const WorkSessionWithDetails &)> onSelect,
                        Clock &clock = Clock::current(), const QTimeZone &zone = QTimeZone::systemTimeZone(),
                        QObject *parent = nullptr);

    Clock &clock() const { return m_clock; }
    const QTimeZone &zone() const { return m_zone; }
    bool isCalendarExpanded() const;
    Status status() const { return m_status; }
    // The sessions of the chosen days, newest first; empty until the first read answers.
    const QList<WorkSessionWithDetails> &sessions() const { return m_sessions; }
    // Loading, the failure or the empty list's text; empty while sessions show.
    QString messageText() const;
    void select(int row);
    // Reads the days again after a failure (the user may have signed in since).
    void retryAfterFailure();

    const RangeCalendar &calendar() const override { return m_calendar; }
    RangeCalendarDates calendarDates() const override;
    CalendarDayMarks dayMarks(int day) const override;
    void hoverDay(std::optional<int> day) override;
    void tapDay(int day) override;
    void changeMonth(int months) override;

Q_SIGNALS:
    // The calendar, the status, the message or the sessions changed.
    void changed();

private:
    // Reads the chosen days again; a reread of the same days keeps the list on screen.
    void reload(bool daysChanged);
    void calendarMoved();

    SessionHistorySource &m_source;
    std::function<void(const WorkSessionWithDetails &)> m_onSelect;
    Clock &m_clock;
    QTimeZone m_zone;
    RangeCalendar m_calendar;
    Status m_status = Status::loading;
    QList<WorkSessionWithDetails> m_sessions;
    QString m_error;
    // The days of the list, and the ticket of the newest read: an older answer is dropped.
    std::optional<std::pair<QDateTime, QDateTime>> m_days;
    quint64 m_reads = 0;
};

} // namespace wenu
