#include "screens/entities/NoteDrawer.h"

#include "panel/controls/GlassTextField.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"
#include "screens/entities/EntityAction.h"
#include "screens/entities/EntityControls.h"
#include "state/entities/NoteState.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace wenu {

NoteDrawer::NoteDrawer(NoteState &notes, bool editing, Host host, QWidget *parent)
    : EntityDrawer(editing ? QStringLiteral("Edit Note") : QStringLiteral("New Note"), 20, parent)
    , m_notes(notes)
    , m_editing(editing)
    , m_host(std::move(host))
    , m_action(new EntityAction(this))
    , m_title(new GlassTextField(QStringLiteral("Enter note title..."), Qt::Horizontal))
    , m_body(new GlassTextField(QStringLiteral("Write your note..."), Qt::Vertical))
    , m_save(
          new EntityButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Create Note"), theme::accent()))
{
    if (editing)
        useBackHeader(QStringLiteral("Edit Note"), m_host.back);
    else
        useTitleHeader(QStringLiteral("New Note"), m_host.close);
    setEscapeAction(m_host.close);
    m_title->editor()->setAccessibleName(QStringLiteral("Title"));
    m_body->editor()->setAccessibleName(QStringLiteral("Content"));
    m_body->setMinimumHeight(150);
    connect(m_title, &GlassTextField::textChanged, this, [this](const QString &text) {
        m_form.title = text;
        sync();
    });
    connect(m_body, &GlassTextField::textChanged, this, [this](const QString &text) { m_form.body = text; });
    connect(qobject_cast<QLineEdit *>(m_title->editor()), &QLineEdit::returnPressed, this, [this] { save(); });

    content()->addWidget(labelled(QStringLiteral("Title"), m_title));
    content()->addWidget(labelled(QStringLiteral("Content"), m_body));
    content()->addStretch();
    onClick(m_save, [this] { save(); });
    addButton(m_save);
    if (editing) {
        m_delete = new EntityButton(QStringLiteral("Delete Note"), theme::systemRed());
        onClick(m_delete, [this] { askDelete(); });
        markDestructive(m_delete);
        addButton(m_delete);
    }
    connect(m_action, &EntityAction::runningChanged, this, &NoteDrawer::sync);
    refill();
}

void NoteDrawer::present(bool shown, const std::optional<Note> &note)
{
    const bool opening = markShown(shown);
    if (shown)
        m_note = note;
    if (!opening || (m_editing && !note))
        return;
    m_form = m_editing ? NoteForm::of(*note) : NoteForm{};
    refill();
}

void NoteDrawer::refill()
{
    m_title->setText(m_form.title);
    m_body->setText(m_form.body);
    qobject_cast<QLineEdit *>(m_title->editor())->setCursorPosition(0);
    sync();
}

void NoteDrawer::sync()
{
    m_save->setEnabled(m_form.canSave() && !m_action->isRunning());
    if (m_delete)
        m_delete->setEnabled(!m_action->isRunning());
}

void NoteDrawer::save()
{
    if (!m_form.canSave() || (m_editing && !m_note))
        return;
    NoteState &notes = m_notes;
    const QString title = m_form.savedTitle();
    const QString body = m_form.savedBody();
    if (m_editing) {
        const QString id = m_note->id;
        m_action->run([&notes, id, title, body] { return notes.updateNote(id, title, body); },
                      closeForThisShowing(m_host.close));
    } else {
        m_action->run([&notes, title, body] { return notes.createNote(title, body); },
                      closeForThisShowing(m_host.close));
    }
}

void NoteDrawer::askDelete()
{
    if (!m_note || m_action->isRunning())
        return;
    const QString id = m_note->id;
    confirmDelete(QStringLiteral("Delete Note"),
                  QStringLiteral("Are you sure you want to delete this note? This action cannot be undone."),
                  [this, id] {
                      NoteState &notes = m_notes;
                      m_action->run([&notes, id] { return notes.deleteNote(id); }, closeForThisShowing(m_host.close));
                  });
}

NoteDetailDrawer::NoteDetailDrawer(std::function<void()> close, std::function<void()> edit, QWidget *parent)
    : EntityDrawer(QStringLiteral("Note"), 14, parent)
    , m_title(new TextLabel(QString(), theme::text::title, theme::white(1)))
    , m_date(new TextLabel(QString(), theme::text::caption, theme::white(0.5)))
    , m_project(new TextLabel(QString(), theme::text::captionStrong, theme::accent(0.8)))
    , m_body(new TextLabel(QString(), {14}, theme::white(0.85)))
    , m_edit(new HeaderLink(HeaderLink::Look::edit))
{
    useBackHeader(QString(), close);
    setEscapeAction(close);
    headerRow()->addWidget(m_edit, 0, Qt::AlignVCenter);
    onClick(m_edit, std::move(edit));
    m_title->setWordWrap(true);
    m_body->setWordWrap(true);
    m_body->setTextInteractionFlags(Qt::NoTextInteraction);
    m_project->setContentsMargins(6, 3, 6, 3);
    m_project->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(theme::accent(0.15).name(QColor::HexArgb)));

    auto *info = new QHBoxLayout;
    info->setSpacing(12);
    info->addWidget(m_date);
    info->addWidget(m_project);
    info->addStretch();
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    // One alpha step under white(0.1), as the divider has always been drawn.
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::white(25 / 255.0).name(QColor::HexArgb)));

    // The title and the info row stay; only the text scrolls.
    addFixedTop(m_title);
    addFixedTop(info);
    addFixedTop(divider);
    content()->addWidget(m_body);
    content()->addStretch();
}

QString NoteDetailDrawer::dateText(const Note &note)
{
    const QDateTime when = note.updatedAt.value_or(note.createdAt).toLocalTime();
    return QLocale().toString(when, QStringLiteral("MMM d, yyyy 'at' h:mm AP"));
}

void NoteDetailDrawer::showNote(const std::optional<Note> &note, const QDateTime &now)
{
    const Note shown =
        note.value_or(Note{QString(), QString(), QString(), QString(), now, std::nullopt, std::nullopt, std::nullopt});
    m_title->setText(shown.title.isEmpty() ? QStringLiteral("Untitled") : shown.title);
    m_date->setText(dateText(shown));
    m_project->setVisible(shown.projectName.has_value());
    m_project->setText(shown.projectName.value_or(QString()));
    const bool empty = shown.body.isEmpty();
    QFont bodyFont = theme::font(14);
    bodyFont.setItalic(empty);
    m_body->setFont(bodyFont);
    m_body->setColor(theme::white(empty ? 0.4 : 0.85));
    m_body->setText(empty ? QStringLiteral("No content") : shown.body);
}

} // namespace wenu
