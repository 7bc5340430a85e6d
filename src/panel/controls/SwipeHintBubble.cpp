/*
 * Draws a symbol and a fixed line of text on a dark rounded box, and emits tapped() when the mouse
 * is released over it. The size hint adds paddings and shadow room around the content, and
 * painting takes the same constants off again, so both must keep using the same ones.
 */
#include "panel/controls/SwipeHintBubble.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

constexpr qreal paddingX = 16;
constexpr qreal paddingY = 12;
constexpr qreal symbolSize = 20;
constexpr qreal spacing = 10;
constexpr qreal radius = 14;
// Room around the bubble for its shadow, 5 below it.
constexpr qreal shadowLeft = 2;
constexpr qreal shadowTop = 1;
constexpr qreal shadowRight = 10;
constexpr qreal shadowBottom = 11;

QFont hintFont()
{
    return theme::font(13, QFont::DemiBold);
}

} // namespace

SwipeHintBubble::SwipeHintBubble(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(text());
}

QString SwipeHintBubble::text()
{
    return QStringLiteral("Hover and swipe with 2 fingers here");
}

QSize SwipeHintBubble::sizeHint() const
{
    const QFontMetricsF metrics(hintFont());
    const qreal width = paddingX + symbolSize + spacing + metrics.horizontalAdvance(text()) + paddingX;
    // The taller of symbol and text sets the height: with text 16 high it is 12 + 20 + 12 = 44,
    // and 56 with the shadow room.
    const qreal height = paddingY + std::max(symbolSize, metrics.height()) + paddingY;
    // Rounded up, so that a fraction of a pixel is not taken from the text.
    return {qCeil(shadowLeft + width + shadowRight), qCeil(shadowTop + height + shadowBottom)};
}

void SwipeHintBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = QRectF(rect()).adjusted(shadowLeft, shadowTop, -shadowRight, -shadowBottom);
    QPainterPath shape;
    shape.addRoundedRect(bubble, radius, radius);
    // The shadow is the same shape 5 lower. It is filled first, so that the box lies over it.
    painter.fillPath(shape.translated(0, 5), theme::black(0.3));
    painter.fillPath(shape, theme::black(0.75));
    painter.strokePath(shape, QPen(theme::accent(0.5), 1));

    const QRectF symbol(bubble.left() + paddingX, bubble.center().y() - symbolSize / 2, symbolSize, symbolSize);
    paintSymbol(painter, QStringLiteral("hand.draw"), symbol, theme::accent(), QFont::Medium);

    painter.setFont(hintFont());
    painter.setPen(theme::white(0.9));
    // The text starts 16 + 20 + 10 = 46 from the bubble's left edge.
    painter.drawText(bubble.adjusted(paddingX + symbolSize + spacing, 0, -paddingX, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

void SwipeHintBubble::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after dragging off the widget does nothing. rect() takes in the shadow room, so a
    // release there counts too.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

} // namespace wenu
