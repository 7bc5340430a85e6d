/*
 * Holds the habits in memory and carries changes between the list on show and the store. A create,
 * update or delete first changes m_list, then awaits the store through settleChange, and after a
 * stored write reloads the list. m_list publishes into m_habits through its callback, while logs
 * sit in a separate map that a habit reload does not touch. The coroutines keep a QPointer to the
 * state, since it can be destroyed while they are suspended.
 */
#include "state/entities/HabitState.h"

#include "state/core/ListSync.h"
#include "state/core/TemporaryId.h"

#include <QPointer>

namespace wenu {

// m_habits is declared before m_list, so it is already constructed when m_list is built with it.
HabitState::HabitState(HabitNoteStore &store, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_context(context)
    , m_list(m_habits,
             [this](QList<Habit> habits) { publish(this, m_habits, std::move(habits), &HabitState::habitsChanged); })
    , m_habitsSelectedDate(context.clock.now())
{ }

QCoro::Task<> HabitState::loadHabits()
{
    co_await reloadHabits();
}

QCoro::Task<bool> HabitState::reloadHabits()
{
    QPointer<HabitState> self(this);
    co_return co_await reloadList(self, m_list, m_store.fetchHabits(), m_context, "Failed to load habits: ");
}

QCoro::Task<> HabitState::loadHabitLogs(QDateTime date)
{
    QPointer<HabitState> self(this);
    // The local calendar month that holds date, first and last day at the start of the day.
    const QDate day = date.toLocalTime().date();
    const QDate firstDay(day.year(), day.month(), 1);
    // An invalid date has year and month 0, which makes firstDay invalid too; the logs already
    // held then stay as they are.
    if (!firstDay.isValid())
        co_return;
    const QDateTime start = firstDay.startOfDay();
    // For a day in February of a leap year this goes to 1 March and back to 29 February. The
    // result is the start of the last day, not its final moment.
    const QDateTime end = firstDay.addMonths(1).addDays(-1).startOfDay();

    // The loop walks a copy, because a reload during one of the awaits can replace m_habits and
    // would invalidate its iterators.
    const QList<Habit> habits = m_habits;
    for (const Habit &habit : habits) {
        const auto result = co_await m_store.fetchHabitLogs(habit.id, start, end);
        if (!self)
            co_return;
        if (result) {
            // Copied from the member after the await, so entries that other loads added meanwhile
            // are kept.
            HabitLogMap logs = m_habitLogs;
            logs.insert(habit.id, result.value());
            publish(this, m_habitLogs, std::move(logs), &HabitState::habitLogsChanged);
        } else {
            // One failed habit does not end the loop, and its earlier logs stay in the map.
            m_context.reportFailure("Failed to load habit logs: ", result.error());
        }
    }
}

QCoro::Task<WriteResult<>> HabitState::createHabit(HabitInput input)
{
    QPointer<HabitState> self(this);
    Habit temporary{temporaryId(),
                    QStringLiteral("local"),
                    input.name,
                    input.description,
                    input.targetPerWeek,
                    m_context.clock.now(),
                    std::nullopt,
                    std::nullopt,
                    input.consistencyDays,
                    input.active};
    // Taken before the move below, after which temporary.id can no longer be relied on.
    const QString shownId = temporary.id;
    const auto change = m_list.insertFront(std::move(temporary));
    const WriteResult<Habit> created =
        co_await settleChange(self, m_list, change, m_store.createHabit(input), m_context, "Failed to create habit: ");
    // The row on show was inserted under the temporary id, so that id is passed along with the
    // stored habit.
    if (created && self)
        co_await reloadOrShowStored(self, m_list, reloadHabits(), shownId, created.value());
    co_return storedOrRefused(created);
}

QCoro::Task<WriteResult<>> HabitState::updateHabit(QString id, HabitInput input)
{
    QPointer<HabitState> self(this);
    // The captured reference holds for the whole coroutine, because input is a by-value parameter
    // kept in its frame.
    const auto change = m_list.update(id, [&input](const Habit &habit) { return applyingInput(habit, input); });
    const WriteResult<Habit> updated = co_await settleChange(self, m_list, change, m_store.updateHabit(id, input),
                                                             m_context, "Failed to update habit: ");
    if (updated && self)
        co_await reloadOrShowStored(self, m_list, reloadHabits(), id, updated.value());
    co_return storedOrRefused(updated);
}

QCoro::Task<WriteResult<>> HabitState::deleteHabit(QString id)
{
    QPointer<HabitState> self(this);
    const auto change = m_list.remove(id);
    const WriteResult<> deleted =
        co_await settleChange(self, m_list, change, m_store.deleteHabit(id), m_context, "Failed to delete habit: ");
    if (deleted && self)
        co_await reloadHabits();
    // Reads a local only, so the caller gets its answer even when the state has gone.
    co_return deleted;
}

} // namespace wenu
