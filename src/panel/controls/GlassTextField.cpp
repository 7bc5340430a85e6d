/*
 * Wraps one of two Qt editors in a painted glass frame: a line edit for the horizontal axis, a
 * plain text edit for the vertical one. The editor holds the text, and this class passes it
 * through text, setText and its own textChanged signal. An event filter on the editor drives the
 * outline's focus animation and, for the multi-line kind, refits the height when the width may
 * have changed.
 */
#include "panel/controls/GlassTextField.h"

#include "panel/controls/AccessibilityEventGuard.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

namespace wenu {

namespace {

void styleEditor(QWidget *editor)
{
    editor->setFont(theme::font(14));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, Qt::white);
    // The editor's own background is made transparent so that the glass painted by the parent
    // shows through it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::PlaceholderText, theme::white(0.4));
    palette.setColor(QPalette::Highlight, theme::accent(0.5));
    editor->setPalette(palette);
    editor->setAutoFillBackground(false);
    editor->setAttribute(Qt::WA_TranslucentBackground);
}

} // namespace

GlassTextField::GlassTextField(const QString &placeholder, Qt::Orientation axis, QWidget *parent)
    : QWidget(parent)
    , m_placeholder(placeholder)
    , m_axis(axis)
    , m_focus(new AnimatedValue(this))
{
    installAccessibilityEventGuard();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::spacing::fieldInsetX, theme::spacing::fieldInsetY, theme::spacing::fieldInsetX,
                               theme::spacing::fieldInsetY);
    if (axis == Qt::Horizontal) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        m_line->setPlaceholderText(placeholder);
        m_line->setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; }");
        connect(m_line, &QLineEdit::textChanged, this, &GlassTextField::textChanged);
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setPlaceholderText(placeholder);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A keyboard user leaves the field with Tab as with any other.
        m_multi->setTabChangesFocus(true);
        m_multi->setStyleSheet("QPlainTextEdit { background: transparent; border: none; }");
        // Without a document margin the text starts at the layout's insets, and fitHeight has no
        // margin to account for.
        m_multi->document()->setDocumentMargin(0);
        m_multi->viewport()->setAutoFillBackground(false);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            // The height is refitted before the signal, so listeners find the field already at its
            // new size.
            fitHeight();
            Q_EMIT textChanged(text());
        });
    }
    QWidget *edit = editor();
    styleEditor(edit);
    edit->installEventFilter(this);
    layout->addWidget(edit);
    // Giving focus to the field itself passes it on to the editor, which takes the typing.
    setFocusProxy(edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

// Builds the single-line form whatever the content, so m_line exists when the echo mode is set.
GlassTextField::GlassTextField(const QString &placeholder, Content content, QWidget *parent)
    : GlassTextField(placeholder, Qt::Horizontal, parent)
{
    if (content != Content::password)
        return;
    // Masked on screen and to assistive technology, kept out of the clipboard.
    m_line->setEchoMode(QLineEdit::Password);
}

QString GlassTextField::text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void GlassTextField::setText(const QString &text)
{
    // Setting equal text would still reset the cursor in the multi-line editor and emit
    // textChanged, so a value echoed back by a listener stops here.
    if (text == this->text())
        return;
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
}

bool GlassTextField::isFocused() const
{
    return editor()->hasFocus();
}

// Exactly one of the two editors is created, chosen by the axis, and it stays for the field's
// lifetime.
QWidget *GlassTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QColor GlassTextField::currentOutline() const
{
    // The focus value runs from 0 to 1, so the outline fades from faint white to the accent
    // colour.
    return theme::mix(theme::white(0.12), theme::accent(0.5), m_focus->value());
}

void GlassTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassSurface surface = GlassSurface::standard();
    surface.outline = currentOutline();
    surface.paint(painter, rect());
}

bool GlassTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only observes: the event goes on to the base class and still reaches the editor.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_focus->animateTo(event->type() == QEvent::FocusIn ? 1 : 0, theme::timing::hover);
    // A new width can wrap the text into a different number of lines. The resize that fitHeight
    // itself causes comes back here, but then the height is unchanged and it ends.
    if (watched == m_multi && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void GlassTextField::mousePressEvent(QMouseEvent *event)
{
    // The insets belong to the field too.
    editor()->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void GlassTextField::fitHeight()
{
    const int insets = 2 * theme::spacing::fieldInsetY;
    if (m_line) {
        setFixedHeight(QFontMetrics(m_line->font()).height() + 4 + insets);
        return;
    }
    // A plain-text document measures its height in laid-out lines, wrapped ones included.
    const QFontMetrics metrics(m_multi->font());
    // An empty document still gets one line. With 3 laid-out lines and a line spacing of 17, the
    // editor becomes 3 * 17 + 4 = 55 high, and the field adds its insets to that.
    const int lines = qMax(1, qCeil(m_multi->document()->documentLayout()->documentSize().height()));
    m_multi->setFixedHeight(lines * metrics.lineSpacing() + 4);
    setFixedHeight(m_multi->height() + insets);
}

} // namespace wenu
