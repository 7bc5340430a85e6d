/*
 * Sets up a QLabel with a theme font and keeps its colour in the widget's palette, not in a
 * member.
 */
#include "panel/controls/TextLabel.h"

namespace wenu {

TextLabel::TextLabel(const QString &text, const theme::TextStyle &style, const QColor &color, QWidget *parent)
    : QLabel(parent)
{
    setFont(theme::font(style));
    // Set before the text, so that angle brackets in a name show as typed.
    setTextFormat(Qt::PlainText);
    setColor(color);
    setText(text);
}

QColor TextLabel::color() const
{
    return palette().color(QPalette::WindowText);
}

void TextLabel::setColor(const QColor &color)
{
    // Changing a copy keeps the palette's other roles.
    QPalette shown = palette();
    shown.setColor(QPalette::WindowText, color);
    setPalette(shown);
}

TextLabel *TextLabel::wrapping(Qt::Alignment alignment)
{
    setAlignment(alignment);
    setWordWrap(true);
    return this;
}

} // namespace wenu
