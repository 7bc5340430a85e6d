/*
 * Paints a square back button by hand: a translucent rounded square, a ring on it while it has the
 * keyboard focus, and a chevron on top. Hovering changes only the opacity of the square.
 */
#include "screens/stats/StatsBackButton.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"
#include "screens/stats/StatsLook.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr qreal symbolSide = 15;
constexpr int padding = 10;
constexpr qreal radius = 10;

} // namespace

StatsBackButton::StatsBackButton(QWidget *parent)
    : PlainButton(parent, 0)
{
    setAccessibleName(QStringLiteral("Back"));
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    setFixedSize(sizeHint());
}

QSize StatsBackButton::sizeHint() const
{
    // 15 + 2 * 10 gives a side of 35. The constructor fixes the widget at this size, so the same
    // padding in paintEvent puts the symbol in the middle.
    const int side = int(symbolSide) + 2 * padding;
    return {side, side};
}

void StatsBackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(isHovering() ? 0.15 : 0.1));
    painter.drawRoundedRect(rect(), radius, radius);
    if (hasFocus())
        paintFocusRing(painter, rect(), radius);
    paintSymbol(painter, QStringLiteral("chevron.left"), QRectF(padding, padding, symbolSide, symbolSide),
                theme::white(), QFont::DemiBold);
}

} // namespace wenu
