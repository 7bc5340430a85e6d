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
    QPointer<NoteState> self(this);
    co_return co_await reloadList(self, m_list, m_store.fetchNotes(), m_context, "Failed to load notes: ");
}

QCoro::Task<bool> NoteState::createNote(QString title, QString body)
{
    QPointer<NoteState> self(this);
    Note temporary{
        temporaryId(), QStringLiteral("local"), title, body, m_context.clock.now(), std::nullopt, std::nullopt,
        std::nullopt};
    const auto change = m_list.insertFront(std::move(temporary));
    const bool stored = (co_await settleChange(self, m_list, change, m_store.createNote(title, body), m_context,
                                               "Failed to create note: "))
                            .has_value();
    if (stored && self)
        co_await loadNotes();
    co_return stored;
}

QCoro::Task<bool> NoteState::updateNote(QString id, QString title, QString body)
{
    QPointer<NoteState> self(this);
    const QDateTime now = m_context.clock.now();
    const auto change = m_list.update(id, [&](const Note &note) {
        Note edited = note;
        edited.title = title;
        edited.body = body;
        edited.updatedAt = now;
        return edited;
    });
    const bool stored = (co_await settleChange(self, m_list, change, m_store.updateNote(id, title, body), m_context,
                                               "Failed to update note: "))
                            .has_value();
    if (stored && self)
        co_await loadNotes();
    co_return stored;
}

QCoro::Task<bool> NoteState::deleteNote(QString id)
{
    QPointer<NoteState> self(this);
    const auto change = m_list.remove(id);
    const bool stored =
        (co_await settleChange(self, m_list, change, m_store.deleteNote(id), m_context, "Failed to delete note: "))
            .has_value();
    if (stored && self)
        co_await loadNotes();
    co_return stored;
}

} // namespace wenu
