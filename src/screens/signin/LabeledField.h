#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

namespace wenu {

class GlassTextField;
class TextLabel;

// A field of the sign-in screens: its small label above a one-line glass text
// field, and a note under it when something is wrong with what it holds. The label names the field for a screen reader;
// a password field reads as one and never exposes its text.
class LabeledField : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { text, email, password };

    LabeledField(const QString &label, const QString &placeholder, Kind kind, QWidget *parent = nullptr);

    QString text() const;
    // Leaves the caret alone when the text is already there.
    void setText(const QString &text);
    QLineEdit *editor() const { return m_editor; }
    // A word in red under the field about what it holds, none to hide it; a
    // screen reader reads it as static text.
    void setNote(const std::optional<QString> &note);
    QString note() const;

Q_SIGNALS:
    // Typed, pasted or set through the accessibility interface.
    void textChanged(const QString &text);

private:
    QLabel *m_label;
    GlassTextField *m_field;
    QLineEdit *m_editor;
    TextLabel *m_note;
};

} // namespace wenu
