/*
 * Joins a caption, a text field and a note into one widget that acts as its inner line edit:
 * focus, text and change signals all pass through to that editor. The kind sets the input hints
 * and whether the content is a password.
 */
#include "screens/signin/LabeledField.h"

#include "panel/controls/GlassTextField.h"
#include "panel/controls/TextLabel.h"
#include "panel/theme/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wenu {

LabeledField::LabeledField(const QString &label, const QString &placeholder, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_label(new TextLabel(label, theme::text::caption, theme::white(0.6), this))
    , m_field(new GlassTextField(
          placeholder, kind == Kind::password ? GlassTextField::Content::password : GlassTextField::Content::text,
          this))
    , m_editor(qobject_cast<QLineEdit *>(m_field->editor()))
    , m_note(new TextLabel(QString(), theme::text::caption, theme::systemRed(), this))
{
    m_note->wrapping(Qt::AlignLeft);
    m_note->hide();
    m_label->setBuddy(m_editor);
    m_editor->setAccessibleName(label);

    switch (kind) {
    case Kind::text: m_editor->setInputMethodHints(Qt::ImhNoPredictiveText); break;
    case Kind::email:
        m_editor->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        break;
    case Kind::password: break;
    }
    // QLineEdit also emits this when the program sets the text, so a listener that writes back
    // must ignore an unchanged value.
    connect(m_editor, &QLineEdit::textChanged, this, &LabeledField::textChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_label);
    layout->addWidget(m_field);
    layout->addWidget(m_note);
    // Focus given to this widget lands in the editor, so callers can use the whole field in
    // setFocus and setTabOrder.
    setFocusProxy(m_editor);
}

QString LabeledField::text() const
{
    return m_editor->text();
}

void LabeledField::setNote(const std::optional<QString> &note)
{
    const QString shown = note.value_or(QString());
    if (shown == m_note->text())
        return;
    m_note->setText(shown);
    m_note->setVisible(note.has_value());
}

QString LabeledField::note() const
{
    // isHidden tells only whether the note itself was hidden; isVisible would also be false while
    // the form around it is off screen.
    return m_note->isHidden() ? QString() : m_note->text();
}

void LabeledField::setText(const QString &text)
{
    // Setting the same text again would still move the caret to the end, in the middle of
    // someone's typing.
    if (m_editor->text() != text)
        m_editor->setText(text);
}

} // namespace wenu
