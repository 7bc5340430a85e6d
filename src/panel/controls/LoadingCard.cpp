#include "panel/controls/LoadingCard.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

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
    paintGlassCard(painter, rect(), theme::radius::card);
    const QRectF spinner(width() / 2.0 - 12, height() / 2.0 - 26, 24, 24);
    painter.setPen(QPen(theme::accent(), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(spinner, 90 * 16, -270 * 16);
    painter.setFont(theme::font(13));
    painter.setPen(theme::white(0.7));
    painter.drawText(QRectF(0, spinner.bottom() + 12, width(), 20), Qt::AlignCenter, QStringLiteral("Loading..."));
}

} // namespace wenu
