/*
 * Paints a rounded tile with a symbol inset from its edges, in colours chosen by hover, focus and
 * enabled state. Focus has two looks, switched by setFocusRinged: the lit tile, or a ring that
 * paintEvent draws itself.
 */
#include "panel/controls/TileButton.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr qreal radius = 10;
// From the tile's edge to its symbol.
constexpr qreal symbolInset = 10;

} // namespace

TileButton::TileButton(const QString &symbol, const QString &accessibleName, int side, QWidget *parent)
    : PlainButton(parent)
    , m_symbol(symbol)
{
    setAccessibleName(accessibleName);
    setFixedSize(side, side);
    setFocusPolicy(Qt::TabFocus);
    setFocusRingRadius(radius);
}

void TileButton::setSymbolColors(const QColor &rest, const QColor &lit)
{
    m_rest = rest;
    m_lit = lit;
    update();
}

void TileButton::setSymbolWeight(QFont::Weight weight)
{
    m_weight = weight;
    update();
}

void TileButton::setFocusRinged(bool ringed)
{
    // Both branches are needed because the mode can be switched back: setting the radius again
    // restores what the constructor asked for.
    m_focusRinged = ringed;
    // Ringed, the tile draws the ring under its symbol itself.
    if (ringed)
        setPaintsOwnFocusRing();
    else
        setFocusRingRadius(radius);
    update();
}

void TileButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Focus alone lights the tile in the default mode (fill 0.15); ringed, the fill stays 0.1 and
    // the ring marks the focus.
    const bool lit = isHovering() || (hasFocus() && !m_focusRinged);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white(lit ? 0.15 : 0.1));
    painter.drawRoundedRect(rect(), radius, radius);
    if (m_focusRinged && hasFocus())
        paintFocusRing(painter, rect(), radius);
    const QColor color = isEnabled() ? (lit ? m_lit : m_rest) : theme::white(0.3);
    // A tile of side 32 leaves a 12 by 12 box for the symbol.
    paintSymbol(painter, m_symbol, QRectF(rect()).adjusted(symbolInset, symbolInset, -symbolInset, -symbolInset), color,
                m_weight);
}

} // namespace wenu
