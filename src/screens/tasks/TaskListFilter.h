#pragma once

#include "model/Item.h"
#include "screens/rangecalendar/RangeCalendar.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace wenu {

// The task state's list settings that decide what the list shows.
struct TaskListSettings
{
    QDateTime selectedDate;
    std::optional<QDateTime> rangeEndDate;
    bool showCompleted = false;
    bool showRecurring = false;
};

// Recurring with weekdays: completing it records a completed occurrence for the
// day instead of changing the item itself.
bool isRecurringTemplate(const Item &item);

// Which of the user's items the task list shows, in their own order. The day
// arithmetic is done once per settings and instant, so a list of thousands
// costs one pass of instant comparisons. Days are calendar days in zone.
class TaskListFilter
{
public:
    TaskListFilter(const TaskListSettings &settings, const QDateTime &now, const QTimeZone &zone);

    // Positions in tasks of the visible items, ascending.
    QList<qsizetype> visiblePositions(const QList<Item> &tasks, const QSet<QString> &transientCompleted,
                                      const QSet<QString> &pendingRecurringCompletions) const;
    // The template a completed occurrence names, when the occurrence lies in the shown day or range.
    std::optional<QString> recurringParentIdInView(const Item &item) const;
    QString emptyStateText() const;

private:
    bool liesInView(qint64 instant) const;
    bool templateShownOnDay(const Item &item, bool inView, bool transient, bool pending) const;
    bool templateShownInRange(const Item &item, bool pending) const;
    bool plainItemShown(const Item &item, bool transient) const;

    TaskListSettings m_settings;
    CalendarDayRange m_range;
    qint64 m_now;
    // The selected day, [start, end).
    qint64 m_dayStart;
    qint64 m_dayEnd;
    int m_selectedWeekday;
    bool m_selectedBeforeToday;
    bool m_selectedIsToday;
    qint64 m_rangeStart;
    qint64 m_rangeEnd;
    bool m_rangeEndsBeforeToday;
    // Weekdays (bit n: 0 = Sunday) that a range walk from the later of today and
    // the range start reaches before passing the range end.
    unsigned m_rangeWeekdays = 0;
};

} // namespace wenu
