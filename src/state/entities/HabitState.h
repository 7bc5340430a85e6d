#pragma once

#include "backend/api/HabitNoteStore.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WriteResult.h"

#include "model/Habit.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

namespace wenu {

// The user's habits, the logs of the month shown and the habit actions.
class HabitState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime habitsSelectedDate READ habitsSelectedDate WRITE setHabitsSelectedDate NOTIFY
                   habitsSelectedDateChanged)

public:
    using HabitLogMap = QHash<QString, QList<HabitLog>>;

    HabitState(HabitNoteStore &store, const StateContext &context, QObject *parent = nullptr);

    const QList<Habit> &habits() const { return m_habits; }
    const HabitLogMap &habitLogs() const { return m_habitLogs; }
    const QDateTime &habitsSelectedDate() const { return m_habitsSelectedDate; }
    void setHabitsSelectedDate(const QDateTime &value)
    {
        publish(this, m_habitsSelectedDate, value, &HabitState::habitsSelectedDateChanged);
    }

    QCoro::Task<> loadHabits();
    // The same; whether the stored habits are now shown.
    QCoro::Task<bool> reloadHabits();
    // The logs of every habit for the local calendar month that holds date.
    QCoro::Task<> loadHabitLogs(QDateTime date);
    QCoro::Task<WriteResult<>> createHabit(HabitInput input);
    QCoro::Task<WriteResult<>> updateHabit(QString id, HabitInput input);
    QCoro::Task<WriteResult<>> deleteHabit(QString id);

Q_SIGNALS:
    void habitsChanged();
    void habitLogsChanged();
    void habitsSelectedDateChanged();

private:
    HabitNoteStore &m_store;
    const StateContext &m_context;
    QList<Habit> m_habits;
    RecordList<Habit> m_list;
    HabitLogMap m_habitLogs;
    QDateTime m_habitsSelectedDate;
};

} // namespace wenu
