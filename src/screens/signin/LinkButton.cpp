/*
 * Draws a caption as a button whose fixed size follows the text and font. A new caption goes
 * through setCaption, which keeps the accessible name, layout and picture together.
 */
#include "screens/signin/LinkButton.h"

#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

LinkButton::LinkButton(const QString &caption, qreal fontSize, QFont::Weight weight, QColor color, QWidget *parent)
    : PlainButton(parent)
    , m_font(theme::font(fontSize, weight))
    , m_color(std::move(color))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCaption(caption);
}

void LinkButton::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    updateGeometry();
    update();
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The 4 extra pixels leave 2 on each side of the centred text.
    return QSize(metrics.horizontalAdvance(m_caption) + 4, metrics.height() + 4);
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    // Hovering shifts the colour towards white by up to 0.3: a progress of 0.5 gives a weight of
    // 0.15.
    QColor color = theme::mix(m_color, Qt::white, 0.3 * hoverProgress());
    if (!isEnabled())
        color = theme::faded(color, 0.5);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

} // namespace wenu
