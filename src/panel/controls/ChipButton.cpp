/*
 * Draws a chip in one of two layouts, chosen by whether the symbol name is empty. The constructor
 * fixes the size from the same offsets that paintEvent() draws with, so a change to one has to be
 * made in the other.
 */
#include "panel/controls/ChipButton.h"

#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int symbolSide = 14;
constexpr int trailingPadding = 12;

} // namespace

ChipButton::ChipButton(const QString &text, const QString &symbol, const Look &look, int height, QWidget *parent)
    : PlainButton(parent)
    , m_symbol(symbol)
    , m_look(look)
{
    setText(text);
    if (symbol.isEmpty()) {
        setFixedHeight(height);
        return;
    }
    const int textWidth = QFontMetrics(theme::font(look.style)).horizontalAdvance(text);
    // With the default offsets and text 50 wide this is 12 + 14 + 6 + 50 + 12 = 94.
    setFixedSize(look.symbolLeft + symbolSide + look.symbolGap + textWidth + trailingPadding, height);
}

void ChipButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = hoverProgress();
    // A negative radius on a chip 30 high becomes 15, which rounds the ends fully.
    const qreal radius = m_look.radius < 0 ? height() / 2.0 : m_look.radius;
    // The opacity moves in a straight line between the two looks: from 0.1 to 0.2, half a hover
    // gives 0.15. The ink below does the same.
    paintRoundedFill(painter, rect(), radius, theme::white(m_look.fill + (m_look.hoverFill - m_look.fill) * hover),
                     theme::white(m_look.outline));
    const QColor ink = theme::white(m_look.ink + (m_look.hoverInk - m_look.ink) * hover);
    if (m_symbol.isEmpty()) {
        painter.setFont(theme::font(m_look.style));
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    paintSymbol(painter, m_symbol, QRectF(m_look.symbolLeft, height() / 2.0 - symbolSide / 2.0, symbolSide, symbolSide),
                ink, QFont::Medium);
    // Must match the sum in the constructor, or the text would no longer fit the fixed width; the
    // default offsets give 32.
    const int textLeft = m_look.symbolLeft + symbolSide + m_look.symbolGap;
    painter.setFont(theme::font(m_look.style));
    painter.setPen(ink);
    painter.drawText(QRectF(textLeft, 0, width() - textLeft, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace wenu
