/*
 * Paints a caption whose colour follows the hover progress of PlainButton. The caption and the
 * padding feed sizeHint, so their setters tell the layout, while painting just centres the caption
 * in the space given.
 */
#include "panel/controls/TextButton.h"

#include <QPainter>

namespace wenu {

TextButton::TextButton(const QString &caption, const theme::TextStyle &style, const QColor &rest, const QColor &hover,
                       QWidget *parent)
    : PlainButton(parent)
    , m_rest(rest)
    , m_hover(hover)
{
    setFont(theme::font(style));
    setFocusPolicy(Qt::TabFocus);
    setCaption(caption);
}

void TextButton::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    updateGeometry();
    update();
}

void TextButton::setPadding(int horizontal, int vertical)
{
    m_horizontalPadding = horizontal;
    m_verticalPadding = vertical;
    updateGeometry();
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A caption 80 wide and 16 high with paddings 4 and 3 asks for 88 by 22.
    return QSize(metrics.horizontalAdvance(m_caption) + 2 * m_horizontalPadding,
                 metrics.height() + 2 * m_verticalPadding);
}

void TextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    QColor color = theme::mix(m_rest, m_hover, hoverProgress());
    // Fading comes after mixing, so a disabled button fades whatever hover colour it has reached.
    if (!isEnabled())
        color = theme::faded(color, 0.5);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

} // namespace wenu
