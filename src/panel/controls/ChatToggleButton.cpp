/*
 * Draws the symbol and its pill in one pass, with fill, glow, outline and symbol all following the
 * same hoverProgress() value, so they brighten together.
 */
#include "panel/controls/ChatToggleButton.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace wenu {

ChatToggleButton::ChatToggleButton(const QString &symbolName, QWidget *parent)
    : PlainButton(parent, 200)
    , m_symbolName(symbolName)
{
    setAccessibleName(symbolName);
}

QSize ChatToggleButton::sizeHint() const
{
    // The symbol's 14 plus 24 gives 38; as the symbol is centred, 12 remains on each side.
    return QSize(14 + 24, 36);
}

void ChatToggleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverProgress();
    QPainterPath shape;
    // The half-pixel inset keeps the outline, 1 wide and centred on this path, inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, theme::white(0.08 + 0.04 * hover));
    if (hover > 0) {
        // At the hinted width of 38 the sides are 19 from the centre, about halfway along the
        // radius of 40, so the glow still shows at the edge instead of fading out inside the pill.
        QRadialGradient glow(QRectF(rect()).center(), 40);
        glow.setColorAt(0, theme::accent(0.15 * hover));
        glow.setColorAt(1, Qt::transparent);
        painter.fillPath(shape, glow);
    }
    painter.strokePath(shape, QPen(theme::accent(0.25 + 0.2 * hover), 1));
    const qreal side = 14;
    paintSymbol(painter, m_symbolName,
                QRectF(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                theme::accent(0.8 + 0.2 * hover));
}

} // namespace wenu
