/*
 * Declares the asynchronous contract for reading and changing habits and notes, and for reading
 * habit logs. An operation gives a QCoro task, to be awaited for its value or the ServiceError
 * that stopped it; the deletes give Done.
 */
#pragma once

#include "backend/api/ServiceError.h"
#include "model/Habit.h"
#include "model/Note.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace wenu {

class HabitNoteStore
{
public:
    virtual ~HabitNoteStore() = default;

    virtual QCoro::Task<ServiceResult<QList<Habit>>> fetchHabits() = 0;
    // Arguments are taken by value, so a coroutine that implements this owns its copies while
    // suspended, when the caller's originals may be gone.
    virtual QCoro::Task<ServiceResult<Habit>> createHabit(HabitInput input) = 0;
    virtual QCoro::Task<ServiceResult<Habit>> updateHabit(QString id, HabitInput input) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteHabit(QString id) = 0;
    virtual QCoro::Task<ServiceResult<QList<HabitLog>>> fetchHabitLogs(QString habitId, QDateTime first,
                                                                       QDateTime last) = 0;
    virtual QCoro::Task<ServiceResult<QList<Note>>> fetchNotes() = 0;
    virtual QCoro::Task<ServiceResult<Note>> createNote(QString title, QString body) = 0;
    virtual QCoro::Task<ServiceResult<Note>> updateNote(QString id, QString title, QString body) = 0;
    virtual QCoro::Task<ServiceResult<Done>> deleteNote(QString id) = 0;
};

} // namespace wenu
