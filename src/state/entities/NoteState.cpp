/*
 * Keeps the notes on show in step with the store. The three writes share one order: change m_list,
 * await the store's answer through settleChange, then reload if the write was stored and the state
 * still exists. The write's own result is returned whatever the reload gives.
 */
#include "state/entities/NoteState.h"

#include "state/core/ListSync.h"
#include "state/core/TemporaryId.h"

#include <QPointer>

namespace wenu {

NoteState::NoteState(HabitNoteStore &store, const StateContext &context, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_context(context)
    // A new note is announced also when the list compares equal.
    , m_list(m_notes, [this](QList<Note> notes) {
        publish(this, m_notes, std::move(notes), &NoteState::notesChanged, Announce::always);
    })
{ }

QCoro::Task<> NoteState::loadNotes()
{
    co_await reloadNotes();
}

QCoro::Task<bool> NoteState::reloadNotes()
{
    // Lets reloadList find out whether the state was destroyed while the fetch was pending.
    QPointer<NoteState> self(this);
    co_return co_await reloadList(self, m_list, m_store.fetchNotes(), m_context, "Failed to load notes: ");
}

QCoro::Task<WriteResult<>> NoteState::createNote(QString title, QString body)
{
    QPointer<NoteState> self(this);
    Note temporary{
        temporaryId(), QStringLiteral("local"), title, body, m_context.clock.now(), std::nullopt, std::nullopt,
        std::nullopt};
    // Saved before the move; it is later the only name for the row shown in advance.
    const QString shownId = temporary.id;
    const auto change = m_list.insertFront(std::move(temporary));
    const WriteResult<Note> created = co_await settleChange(self, m_list, change, m_store.createNote(title, body),
                                                            m_context, "Failed to create note: ");
    if (created && self)
        co_await reloadOrShowStored(self, m_list, reloadNotes(), shownId, created.value());
    co_return storedOrRefused(created);
}

QCoro::Task<WriteResult<>> NoteState::updateNote(QString id, QString title, QString body)
{
    QPointer<NoteState> self(this);
    // Read once outside the lambda, so the edit carries one fixed time however often it is
    // applied.
    const QDateTime now = m_context.clock.now();
    const auto change = m_list.update(id, [&](const Note &note) {
        // Starting from a copy keeps the fields that this edit does not set, such as the id.
        Note edited = note;
        edited.title = title;
        edited.body = body;
        edited.updatedAt = now;
        return edited;
    });
    const WriteResult<Note> updated = co_await settleChange(self, m_list, change, m_store.updateNote(id, title, body),
                                                            m_context, "Failed to update note: ");
    // self is tested before reloadNotes is called, since that call on a destroyed state would be
    // undefined.
    if (updated && self)
        co_await reloadOrShowStored(self, m_list, reloadNotes(), id, updated.value());
    co_return storedOrRefused(updated);
}

QCoro::Task<WriteResult<>> NoteState::deleteNote(QString id)
{
    QPointer<NoteState> self(this);
    const auto change = m_list.remove(id);
    const WriteResult<> deleted =
        co_await settleChange(self, m_list, change, m_store.deleteNote(id), m_context, "Failed to delete note: ");
    // A delete leaves no stored note to show in its place, so a plain reload is enough and its
    // bool is dropped.
    if (deleted && self)
        co_await reloadNotes();
    co_return deleted;
}

} // namespace wenu
