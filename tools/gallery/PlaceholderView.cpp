/*
 * Draws a dashed, rounded block with its title in the middle, at a height fixed on construction.
 */
#include "PlaceholderView.h"

#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

PlaceholderView::PlaceholderView(const QString &title, int height, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_height(height)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
}

QSize PlaceholderView::sizeHint() const
{
    return QSize(200, m_height);
}

void PlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme::white(0.18), 1, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(theme::white(0.03));
    // The pen is 1 wide and centred on the outline, so moving in by half a pixel keeps the whole
    // line inside: 72 high runs from 0.5 to 71.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::radius::glass, theme::radius::glass);
    painter.setFont(theme::font(12));
    painter.setPen(theme::white(0.55));
    painter.drawText(rect(), Qt::AlignCenter, m_title);
}

} // namespace wenu
