/*
 * Paints a glass card with a still, three-quarter ring and a caption below it, both placed from
 * the widget's centre.
 */
#include "panel/shell/LoadingCard.h"

#include "panel/shell/BlurCardWidget.h"
#include "panel/shell/ShellColors.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu::panel {

LoadingCard::LoadingCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Loading..."));
}

void LoadingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassCard(painter, rect(), 22);
    const QRectF spinner(width() / 2.0 - 12, height() / 2.0 - 26, 24, 24);
    painter.setPen(QPen(colors::accent(1), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree and negative spans run clockwise: from twelve
    // o'clock round to nine, leaving the upper left quarter open.
    painter.drawArc(spinner, 90 * 16, -270 * 16);
    QFont f = font();
    f.setPixelSize(13);
    painter.setFont(f);
    painter.setPen(colors::white(0.7));
    painter.drawText(QRectF(0, spinner.bottom() + 12, width(), 20), Qt::AlignCenter, QStringLiteral("Loading..."));
}

} // namespace wenu::panel
