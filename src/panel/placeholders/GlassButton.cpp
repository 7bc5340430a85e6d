/*
 * Paints a pill by hand and leaves clicking and the enabled state to QAbstractButton. Hover and
 * prominence are stored as flags that request a repaint, and painting derives its colours from
 * them.
 */
#include "panel/placeholders/GlassButton.h"

#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu::panel {

GlassButton::GlassButton(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(13, QFont::DemiBold));
}

void GlassButton::setProminent(bool prominent)
{
    m_prominent = prominent;
    update();
}

QSize GlassButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 16 pixels on either side of the label: a 40-pixel text asks for 72 by 34.
    return {metrics.horizontalAdvance(text()) + 32, 34};
}

void GlassButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void GlassButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void GlassButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // The half-pixel inset centres the one-pixel outline on whole pixels, keeping it sharp and
    // inside the widget. At height 34 the box is 33 high and the radius 16.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // Hover adds to the fill's opacity, 0.85 to 0.89 or 0.10 to 0.14.
    const qreal lift = m_hovered ? 0.04 : 0;
    painter.fillPath(pill, m_prominent ? theme::accent(0.85 + lift) : theme::white(0.10 + lift));
    painter.setPen(QPen(m_prominent ? theme::accent(1) : theme::white(0.16), 1));
    painter.drawPath(pill);
    painter.setPen(theme::white(isEnabled() ? 0.95 : 0.4));
    painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 16));
}

} // namespace wenu::panel
