/*
 * Declares the state that owns the list of notes, offers it read-only and changes it through
 * awaitable actions.
 */
#pragma once

#include "backend/api/HabitNoteStore.h"
#include "state/core/Published.h"
#include "state/core/RecordList.h"
#include "state/core/StateContext.h"
#include "state/core/WriteResult.h"

#include "model/Note.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

namespace wenu {

// The user's notes and the note actions.
class NoteState : public QObject
{
    Q_OBJECT

public:
    NoteState(HabitNoteStore &store, const StateContext &context, QObject *parent = nullptr);

    const QList<Note> &notes() const { return m_notes; }

    QCoro::Task<> loadNotes();
    // The same; whether the stored notes are now shown.
    QCoro::Task<bool> reloadNotes();
    // The strings are taken by value: a coroutine can outlive the caller's arguments, and
    // references to them would dangle once it suspends.
    QCoro::Task<WriteResult<>> createNote(QString title, QString body);
    QCoro::Task<WriteResult<>> updateNote(QString id, QString title, QString body);
    QCoro::Task<WriteResult<>> deleteNote(QString id);

Q_SIGNALS:
    void notesChanged();

private:
    // Not owned, like the context below; both must outlive this object.
    HabitNoteStore &m_store;
    const StateContext &m_context;
    QList<Note> m_notes;
    // Must stay declared after m_notes, which its constructor is given.
    RecordList<Note> m_list;
};

} // namespace wenu
