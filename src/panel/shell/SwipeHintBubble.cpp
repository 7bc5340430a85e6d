/*
 * Sizes and paints a hint bubble with a drawn symbol and one line of text, and reports a tap on
 * it. sizeHint and paintEvent share the font and the same spacing numbers, so a change to one must
 * be matched in the other.
 */
#include "panel/shell/SwipeHintBubble.h"

#include "panel/shell/ShellColors.h"

#include <QPainter>
#include <QPainterPath>

#include <QMouseEvent>

namespace wenu::panel {

namespace {

const QString hintText = QStringLiteral("Hover and swipe with 2 fingers here");

QFont hintFont(QFont base)
{
    base.setPixelSize(13);
    base.setWeight(QFont::DemiBold);
    return base;
}

} // namespace

SwipeHintBubble::SwipeHintBubble(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

// With a text advance of 230 the width is 304. paintEvent takes 12 off for the bubble, then 46 and
// 16 around the text, which leaves exactly 230.
QSize SwipeHintBubble::sizeHint() const
{
    const QFontMetrics metrics(hintFont(font()));
    // Room for the symbol, the spacing, the text, the padding and the shadow.
    return {16 + 20 + 10 + metrics.horizontalAdvance(hintText) + 16 + 12, 12 + 22 + 12 + 12};
}

void SwipeHintBubble::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The larger right and bottom margins leave room for the shadow, which is drawn 5 lower than
    // the bubble.
    const QRectF bubble = QRectF(rect()).adjusted(2, 1, -10, -11);
    QPainterPath shape;
    shape.addRoundedRect(bubble, 14, 14);
    painter.fillPath(shape.translated(0, 5), colors::black(0.3));
    painter.fillPath(shape, colors::black(0.75));
    painter.setPen(QPen(colors::accent(0.5), 1));
    painter.drawPath(shape);

    // The hand.draw symbol: a pointing finger tracing a curve.
    const QPointF origin(bubble.left() + 16, bubble.center().y());
    painter.setPen(QPen(colors::accent(1), 2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trace(origin + QPointF(0, 6));
    trace.cubicTo(origin + QPointF(6, -10), origin + QPointF(12, 12), origin + QPointF(18, -4));
    painter.drawPath(trace);
    painter.drawEllipse(origin + QPointF(18, -4), 2.5, 2.5);

    painter.setFont(hintFont(font()));
    painter.setPen(colors::white(0.9));
    painter.drawText(bubble.adjusted(16 + 20 + 10, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, hintText);
}

void SwipeHintBubble::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the widget before the release does not count as a tap.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

} // namespace wenu::panel
