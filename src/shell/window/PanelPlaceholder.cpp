/*
 * Paints a rounded, translucent card with a fixed title and a replaceable status line;
 * setStatusText() stores the text and paintEvent() draws it.
 */
#include "shell/window/PanelPlaceholder.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

PanelPlaceholder::PanelPlaceholder(QWidget *parent)
    : QWidget(parent)
    , m_status(QStringLiteral("Starting…"))
{
    // Leaves the pixels outside the card's round corners transparent.
    setAttribute(Qt::WA_TranslucentBackground);
}

void PanelPlaceholder::setStatusText(const QString &text)
{
    // An unchanged text costs no repaint.
    if (m_status == text)
        return;
    m_status = text;
    update();
}

void PanelPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel centres the one-pixel outline on whole pixels, so it stays sharp and is not
    // cut off at the edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, QColor(24, 26, 34, 235));
    painter.setPen(QColor(255, 255, 255, 40));
    painter.drawPath(card);

    QFont title = font();
    title.setPixelSize(22);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(20, 18, width() - 40, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Wenu"));

    QFont body = font();
    body.setPixelSize(14);
    painter.setFont(body);
    painter.setPen(QColor(255, 255, 255, 160));
    // Starts at 56 and leaves 14 below: a height of 200 gives 130 for the text.
    painter.drawText(QRect(20, 56, width() - 40, height() - 70), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     m_status);
}

} // namespace wenu
