#pragma once

#include "backend/api/HabitNoteStore.h"

namespace wenu {

class SupabaseSession;

// The user's habits with their logs, and notes, newest first; none of their
// writes is announced on the sync channel.
class SupabaseHabitNoteStore : public HabitNoteStore
{
public:
    // session must outlive the store.
    explicit SupabaseHabitNoteStore(SupabaseSession &session);

    QCoro::Task<ServiceResult<QList<Habit>>> fetchHabits() override;
    QCoro::Task<ServiceResult<Habit>> createHabit(HabitInput input) override;
    QCoro::Task<ServiceResult<Habit>> updateHabit(QString id, HabitInput input) override;
    QCoro::Task<ServiceResult<Done>> deleteHabit(QString id) override;
    // The logs of one of the user's habits whose day lies from first to last, both included.
    QCoro::Task<ServiceResult<QList<HabitLog>>> fetchHabitLogs(QString habitId, QDateTime first,
                                                               QDateTime last) override;
    QCoro::Task<ServiceResult<QList<Note>>> fetchNotes() override;
    QCoro::Task<ServiceResult<Note>> createNote(QString title, QString body) override;
    QCoro::Task<ServiceResult<Note>> updateNote(QString id, QString title, QString body) override;
    QCoro::Task<ServiceResult<Done>> deleteNote(QString id) override;

private:
    SupabaseSession &m_session;
};

} // namespace wenu
