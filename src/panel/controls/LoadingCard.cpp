/*
 * Paints a glass card with a motionless spinner and a caption under it, both placed from the
 * widget's current size at each paint.
 */
#include "panel/controls/LoadingCard.h"

#include "panel/controls/Spinner.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPaintEvent>
#include <QPainter>

namespace wenu {

LoadingCard::LoadingCard(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Loading..."));
}

void LoadingCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassCard(painter, rect(), theme::radius::card, event->rect());
    // The 24-point box is centred across and starts 26 above the middle: at 200 by 100 it lies at
    // (88, 24), and the caption starts at y 60.
    const QRectF spinner(width() / 2.0 - 12, height() / 2.0 - 26, 24, 24);
    // Still: the card stands for a moment only.
    paintSpinner(painter, spinner.adjusted(-1.5, -1.5, 1.5, 1.5), 0, theme::accent(), {3, 90, -270, {}});
    painter.setFont(theme::font(13));
    painter.setPen(theme::white(0.7));
    painter.drawText(QRectF(0, spinner.bottom() + 12, width(), 20), Qt::AlignCenter, QStringLiteral("Loading..."));
}

} // namespace wenu
