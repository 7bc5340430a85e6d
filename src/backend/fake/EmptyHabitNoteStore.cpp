/*
 * Answers every habit and note call at once with success and a default-constructed value.
 * Arguments are ignored and nothing is stored, so a created habit or note does not show up in a
 * later fetch.
 */
#include "backend/fake/EmptyHabitNoteStore.h"

namespace wenu {

QCoro::Task<ServiceResult<QList<Habit>>> EmptyHabitNoteStore::fetchHabits()
{
    co_return QList<Habit>{};
}

// The returned habit carries nothing of the input, so callers cannot read their own values back
// from it.
QCoro::Task<ServiceResult<Habit>> EmptyHabitNoteStore::createHabit(HabitInput)
{
    co_return Habit{};
}

QCoro::Task<ServiceResult<Habit>> EmptyHabitNoteStore::updateHabit(QString, HabitInput)
{
    co_return Habit{};
}

QCoro::Task<ServiceResult<Done>> EmptyHabitNoteStore::deleteHabit(QString)
{
    co_return Done{};
}

QCoro::Task<ServiceResult<QList<HabitLog>>> EmptyHabitNoteStore::fetchHabitLogs(QString, QDateTime, QDateTime)
{
    co_return QList<HabitLog>{};
}

QCoro::Task<ServiceResult<QList<Note>>> EmptyHabitNoteStore::fetchNotes()
{
    co_return QList<Note>{};
}

QCoro::Task<ServiceResult<Note>> EmptyHabitNoteStore::createNote(QString, QString)
{
    co_return Note{};
}

// Succeeds for whatever id it gets; there is no not-found answer here.
QCoro::Task<ServiceResult<Note>> EmptyHabitNoteStore::updateNote(QString, QString, QString)
{
    co_return Note{};
}

QCoro::Task<ServiceResult<Done>> EmptyHabitNoteStore::deleteNote(QString)
{
    co_return Done{};
}

} // namespace wenu
