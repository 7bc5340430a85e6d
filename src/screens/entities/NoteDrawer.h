#pragma once

#include "panel/controls/TextLabel.h"
#include "screens/entities/EntityDrawer.h"
#include "screens/entities/EntityForms.h"

#include <optional>

namespace wenu {

class EntityAction;
class EntityButton;
class GlassTextField;
class NoteState;

// The note add drawer ("New Note") and edit drawer ("Edit Note"): a one-line
// title and free content, kept exactly as typed but for spaces and tabs at
// the ends. Each showing starts empty (add) or from the stored note (edit).
class NoteDrawer : public EntityDrawer
{
    Q_OBJECT

public:
    struct Host
    {
        std::function<void()> close;
        // The edit drawer's "Back": the note's detail drawer again.
        std::function<void()> back;
    };

    NoteDrawer(NoteState &notes, bool editing, Host host, QWidget *parent = nullptr);

    void present(bool shown, const std::optional<Note> &note);

    const NoteForm &form() const { return m_form; }
    GlassTextField *titleField() const { return m_title; }
    GlassTextField *bodyField() const { return m_body; }
    EntityButton *saveButton() const { return m_save; }
    EntityButton *deleteButton() const { return m_delete; }

private:
    void refill();
    void sync();
    void save();
    void askDelete();

    NoteState &m_notes;
    bool m_editing;
    Host m_host;
    NoteForm m_form;
    std::optional<Note> m_note;
    EntityAction *m_action;
    GlassTextField *m_title;
    GlassTextField *m_body;
    EntityButton *m_save;
    EntityButton *m_delete = nullptr;
};

// The note shown read-only: "Back", "Edit", its title ("Untitled" when it has
// none), when it last changed, its project and its text ("No content").
class NoteDetailDrawer : public EntityDrawer
{
    Q_OBJECT

public:
    NoteDetailDrawer(std::function<void()> close, std::function<void()> edit, QWidget *parent = nullptr);

    void showNote(const std::optional<Note> &note, const QDateTime &now);
    // "MMM d, yyyy 'at' h:mm a" of the last change, else of the creation.
    static QString dateText(const Note &note);

    QLabel *titleLabel() const { return m_title; }
    QLabel *dateLabel() const { return m_date; }
    QLabel *projectLabel() const { return m_project; }
    QLabel *bodyLabel() const { return m_body; }
    HeaderLink *editButton() const { return m_edit; }

private:
    TextLabel *m_title;
    TextLabel *m_date;
    TextLabel *m_project;
    TextLabel *m_body;
    HeaderLink *m_edit;
};

} // namespace wenu
