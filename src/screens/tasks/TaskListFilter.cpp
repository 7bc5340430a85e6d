/*
 * Decides which items are listed for a selected day or range. The constructor turns the dates into
 * millisecond bounds, weekday bits and flags, all in the given zone; visiblePositions then sends
 * each item to the rule for plain items, for templates on a day or for templates in a range. The
 * filter keeps the now it was built with, so a new day or changed settings need a new filter.
 */
#include "screens/tasks/TaskListFilter.h"

namespace wenu {

namespace {

constexpr int daysPerWeek = 7;

int weekdayIndex(QDate date)
{
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // others as they are.
    return date.dayOfWeek() % daysPerWeek;
}

qint64 instant(const QDateTime &date)
{
    return date.toMSecsSinceEpoch();
}

bool hasWeekday(const Item &item, unsigned weekdays)
{
    for (const qint64 day : item.consistencyDays) {
        // The bounds are tested before the shift, since shifting by a negative or too large count
        // is undefined. Day 3 tests the bit of value 8.
        if (day >= 0 && day < daysPerWeek && (weekdays & (1u << day)))
            return true;
    }
    return false;
}

} // namespace

bool isRecurringTemplate(const Item &item)
{
    return item.recurring && !item.consistencyDays.isEmpty();
}

TaskListFilter::TaskListFilter(const TaskListSettings &settings, const QDateTime &now, const QTimeZone &zone)
    : m_settings(settings)
    , m_range(dayRangeOf(settings.selectedDate, settings.rangeEndDate))
    , m_now(instant(now))
{
    const QDate today = now.toTimeZone(zone).date();
    const QDateTime todayStart = today.startOfDay(zone);
    const QDate selected = settings.selectedDate.toTimeZone(zone).date();
    m_dayStart = instant(selected.startOfDay(zone));
    // Taken from the next day's own start instead of adding 24 hours, because a day on which the
    // clocks change is shorter or longer.
    m_dayEnd = instant(selected.addDays(1).startOfDay(zone));
    m_selectedWeekday = weekdayIndex(selected);
    m_selectedBeforeToday = selected < today;
    m_selectedIsToday = selected == today;
    m_rangeStart = instant(m_range.start);
    m_rangeEnd = instant(m_range.end);
    m_rangeEndsBeforeToday = m_range.end.toTimeZone(zone).date() < today;

    // Weekdays repeat after seven steps, so the walk never needs more.
    QDateTime day = (m_range.start > todayStart ? m_range.start : todayStart).toTimeZone(zone);
    // A walk that reaches Friday, Saturday and Sunday sets bits 5, 6 and 0, so the mask is 97. A
    // range that ended before today takes no step and leaves the mask 0.
    for (int step = 0; step < daysPerWeek && day.isValid() && day <= m_range.end; ++step) {
        m_rangeWeekdays |= 1u << weekdayIndex(day.date());
        day = day.addDays(1);
    }
}

bool TaskListFilter::liesInView(qint64 date) const
{
    // A range includes its end instant, while a day excludes its own, which is the first instant
    // of the next day.
    if (m_range.isRange)
        return m_rangeStart <= date && date <= m_rangeEnd;
    return m_dayStart <= date && date < m_dayEnd;
}

std::optional<QString> TaskListFilter::recurringParentIdInView(const Item &item) const
{
    if (!item.parentRecurringId || !item.calendarDate || !liesInView(instant(*item.calendarDate)))
        return std::nullopt;
    return item.parentRecurringId;
}

QList<qsizetype> TaskListFilter::visiblePositions(const QList<Item> &tasks, const QSet<QString> &transientCompleted,
                                                  const QSet<QString> &pendingRecurringCompletions) const
{
    QList<qsizetype> visible;
    if (m_settings.showRecurring) {
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            if (isRecurringTemplate(tasks.at(i)))
                visible.append(i);
        }
        return visible;
    }

    // Days that already have an occurrence of their template.
    QSet<QString> parentsInView;
    // Gathered in a pass of its own, because an occurrence may stand after its template in the
    // list.
    for (const Item &item : tasks) {
        if (std::optional<QString> parent = recurringParentIdInView(item))
            parentsInView.insert(*parent);
    }

    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const Item &item = tasks.at(i);
        const bool transient = transientCompleted.contains(item.id);
        bool shown;
        if (!isRecurringTemplate(item))
            shown = plainItemShown(item, transient);
        else if (m_range.isRange)
            shown = templateShownInRange(item, pendingRecurringCompletions.contains(item.id));
        else
            shown = templateShownOnDay(item, parentsInView.contains(item.id), transient,
                                       pendingRecurringCompletions.contains(item.id));
        if (shown)
            visible.append(i);
    }
    return visible;
}

bool TaskListFilter::templateShownOnDay(const Item &item, bool inView, bool transient, bool pending) const
{
    if (m_selectedBeforeToday || !hasWeekday(item, 1u << m_selectedWeekday))
        return false;
    // A transient mark wins over the tests below: the template stays listed even when an
    // occurrence in view or a pending completion would hide it.
    if (transient)
        return true;
    return !inView && !pending && !m_settings.showCompleted;
}

bool TaskListFilter::templateShownInRange(const Item &item, bool pending) const
{
    if (m_rangeEndsBeforeToday || !hasWeekday(item, m_rangeWeekdays))
        return false;
    // Unlike on a single day, neither an occurrence in view nor a transient mark has a say here.
    return !pending && !m_settings.showCompleted;
}

bool TaskListFilter::plainItemShown(const Item &item, bool transient) const
{
    bool placed;
    // An item without a date is placed at the present instant in a range, and on today in the view
    // of a single day, so it is absent from other days.
    if (m_range.isRange)
        placed = liesInView(item.calendarDate ? instant(*item.calendarDate) : m_now);
    else
        placed = item.calendarDate ? liesInView(instant(*item.calendarDate)) : m_selectedIsToday;
    if (!placed)
        return false;
    if (transient)
        return true;
    return m_settings.showCompleted == item.complete;
}

QString TaskListFilter::emptyStateText() const
{
    if (m_settings.showRecurring)
        return QStringLiteral("No recurring tasks scheduled.");
    if (m_settings.showCompleted)
        return QStringLiteral("No completed tasks.");
    return QStringLiteral("No tasks here yet.");
}

} // namespace wenu
