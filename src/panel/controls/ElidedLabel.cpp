/*
 * Keeps the whole text apart from the line the base label shows. A change of text, mode, width or
 * font cuts that line afresh from the whole text, so a label that grows gets its letters back.
 */
#include "panel/controls/ElidedLabel.h"

#include "panel/theme/TextLines.h"

#include <QEvent>
#include <QFontMetrics>

namespace wenu {

ElidedLabel::ElidedLabel(const theme::TextStyle &style, const QColor &color, QWidget *parent)
    : TextLabel(QString(), style, color, parent)
{
    setWordWrap(false);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    setAccessibleName(text);
    elide();
    updateGeometry();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    m_mode = mode;
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured from the whole text: a hint taken from the cut line would keep a once narrowed
    // label narrow.
    return QSize(QFontMetrics(font()).horizontalAdvance(m_fullText) + margins.left() + margins.right(),
                 TextLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A minimum width of zero lets a layout squeeze the label below its text, which is what makes
    // it elide.
    return QSize(0, TextLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    TextLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    TextLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const int width = contentsRect().width();
    const QString shown = m_mode == Qt::ElideMiddle ? QFontMetrics(font()).elidedText(m_fullText, m_mode, width)
                                                    : elidedLine(font(), m_fullText, width);
    if (text() != shown)
        setText(shown);
}

} // namespace wenu
