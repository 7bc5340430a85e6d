/*
 * Paints a tinted, outlined rectangle with an optional symbol and a label, centred together as one
 * group. The tint gives the colour, the strengths give the opacities, and the hover progress moves
 * the outline between its two strengths. The size hint counts the text and padding; what does not
 * fit at paint time is elided.
 */
#include "panel/controls/TintedButton.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr int symbolSide = 13;
constexpr int symbolGap = 6;

} // namespace

TintedButton::TintedButton(const QString &text, const QColor &tint, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_tint(tint)
{
    setText(text);
    setFont(theme::font(13));
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TintedButton::setTint(const QColor &tint)
{
    m_tint = tint;
    update();
}

void TintedButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void TintedButton::setStrengths(qreal fill, qreal outline, qreal hoverOutline)
{
    m_fill = fill;
    m_outline = outline;
    m_hoverOutline = hoverOutline;
    update();
}

void TintedButton::setPadding(int horizontal, int vertical)
{
    m_horizontalPadding = horizontal;
    m_verticalPadding = vertical;
    updateGeometry();
}

QSize TintedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 2 * m_horizontalPadding, metrics.height() + 2 * m_verticalPadding);
}

void TintedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set on the painter, so it dims the fill, outline, focus ring, symbol and text alike.
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Half a pixel inwards, the 1-wide outline covers whole pixels instead of straddling two rows.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Drops the tint's own alpha, so the strengths alone decide the opacity.
    const QColor opaque(m_tint.red(), m_tint.green(), m_tint.blue());
    // With the default strengths, a hover progress of 0.5 gives 0.4 + 0.2 × 0.5 = 0.5.
    const qreal outline = m_outline + (m_hoverOutline - m_outline) * hoverProgress();
    painter.setPen(QPen(theme::faded(opaque, outline), 1));
    painter.setBrush(theme::faded(opaque, m_fill));
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus())
        paintFocusRing(painter, rect(), 10);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // A symbol takes 13 + 6 = 19 from the label's room; without one the label gets it all.
    const int symbolWidth = m_symbol.isEmpty() ? 0 : symbolSide + symbolGap;
    const QString label = metrics.elidedText(text(), Qt::ElideRight, width() - 16 - symbolWidth);
    const int labelWidth = metrics.horizontalAdvance(label);
    // In a width of 200, a label of 80 with a symbol starts at (200 - 80 - 19) / 2 = 50, and its
    // text at 69.
    const int left = (width() - labelWidth - symbolWidth) / 2;
    if (!m_symbol.isEmpty())
        paintSymbol(painter, m_symbol, QRectF(left, height() / 2.0 - symbolSide / 2.0, symbolSide, symbolSide),
                    Qt::white);
    painter.setPen(Qt::white);
    painter.drawText(QRect(left + symbolWidth, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

} // namespace wenu
