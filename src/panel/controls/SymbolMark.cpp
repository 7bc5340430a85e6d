/*
 * Draws one themed symbol centred in its widget, over an optional disc. The setters store what
 * paintEvent reads and ask for a repaint. The symbol's side is kept apart from the widget's size,
 * so a larger frame leaves the symbol as it was.
 */
#include "panel/controls/SymbolMark.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

SymbolMark::SymbolMark(const QString &symbol, const QColor &color, int side, QFont::Weight weight, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_side(side)
    , m_weight(weight)
{
    setFixedSize(side, side);
}

void SymbolMark::setSymbol(const QString &symbol, const QColor &color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

void SymbolMark::setFrameSize(QSize frame)
{
    setFixedSize(frame);
}

void SymbolMark::setDisc(qreal strength)
{
    m_disc = strength;
    update();
}

void SymbolMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_disc > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::faded(m_color, m_disc));
        painter.drawEllipse(QRectF(rect()));
    }
    // A side of 20 in a 32 by 28 frame puts the box at (6, 4).
    const QRectF box((width() - m_side) / 2.0, (height() - m_side) / 2.0, m_side, m_side);
    paintSymbol(painter, m_symbol, box, m_color, m_weight);
}

} // namespace wenu
