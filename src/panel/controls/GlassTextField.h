#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace wenu {

class AnimatedValue;

// A text field on the glass surface whose outline turns to the accent while it
// has focus. Horizontal: one line. Vertical: grows line by line without limit,
// and Tab moves the focus on rather than typing a tab. A password field is one
// line, masked, and sends nothing of its text to the accessibility bus.
class GlassTextField : public QWidget
{
    Q_OBJECT
public:
    enum class Content { text, password };

    GlassTextField(const QString &placeholder, Qt::Orientation axis, QWidget *parent = nullptr);
    GlassTextField(const QString &placeholder, Content content, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    Qt::Orientation axis() const { return m_axis; }
    bool isFocused() const;
    QWidget *editor() const;
    QColor currentOutline() const;

Q_SIGNALS:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fitHeight();

    QString m_placeholder;
    Qt::Orientation m_axis;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    AnimatedValue *m_focus;
};

} // namespace wenu
