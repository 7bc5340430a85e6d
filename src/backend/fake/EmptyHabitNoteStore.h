#pragma once

#include "backend/api/HabitNoteStore.h"

namespace wenu {

// A user without habits or notes, for screens that must exist but show none:
// every read answers with nothing and every write with an empty row.
class EmptyHabitNoteStore : public HabitNoteStore
{
public:
    QCoro::Task<ServiceResult<QList<Habit>>> fetchHabits() override;
    QCoro::Task<ServiceResult<Habit>> createHabit(HabitInput input) override;
    QCoro::Task<ServiceResult<Habit>> updateHabit(QString id, HabitInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteHabit(QString id) override;
    QCoro::Task<ServiceResult<QList<HabitLog>>> fetchHabitLogs(QString habitId, QDateTime first,
                                                               QDateTime last) override;
    QCoro::Task<ServiceResult<QList<Note>>> fetchNotes() override;
    QCoro::Task<ServiceResult<Note>> createNote(QString title, QString body) override;
    QCoro::Task<ServiceResult<Note>> updateNote(QString id, QString title, QString body) override;
    QCoro::Task<ServiceResult<Done>> deleteNote(QString id) override;
};

} // namespace wenu
