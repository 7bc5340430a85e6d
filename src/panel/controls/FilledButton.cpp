/*
 * Paints a wide action button from its stored look: fill, then outline, then an optional mark and
 * the caption, centred together as one group. The setters store a value and ask for a repaint, and
 * paintEvent() derives the rest from the enabled, busy and hover state. A spinner takes the
 * symbol's place while busy, turned by an animated value that setBusy() starts and resets.
 */
#include "panel/controls/FilledButton.h"

#include "panel/controls/Spinner.h"
#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>

namespace wenu {

namespace {

constexpr qreal radius = 12;
constexpr qreal markGap = 8;
constexpr qreal spinnerSide = 16;

QFont captionFont()
{
    return theme::font(15, QFont::DemiBold);
}

} // namespace

FilledButton::FilledButton(const QString &text, const QColor &fill, QWidget *parent)
    : PlainButton(parent)
    , m_fill(fill)
    , m_spin(new AnimatedValue(this))
{
    setText(text);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FilledButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void FilledButton::setGradientEnd(const QColor &end)
{
    m_gradientEnd = end;
    update();
}

void FilledButton::setOutline(qreal rest, qreal hover)
{
    m_outline = rest;
    m_hoverOutline = hover;
    update();
}

void FilledButton::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void FilledButton::setMarkSide(qreal side)
{
    m_markSide = side;
    update();
}

void FilledButton::setDisabledOpacity(qreal opacity)
{
    m_disabledOpacity = opacity;
    update();
}

void FilledButton::setBusy(bool busy)
{
    // Setting busy again must not restart the loop, or the spinner would jump back to its first
    // angle.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        m_spin->loop(0, 360, theme::motion::spinnerTurn);
    else
        m_spin->setValue(0);
    update();
}

QSize FilledButton::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    return QSize(metrics.horizontalAdvance(text()) + 60, metrics.height() + 28);
}

void FilledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QBrush fill;
    // A valid end colour is what selects the gradient; the default QColor is invalid and gives a
    // flat fill.
    if (m_gradientEnd.isValid()) {
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, m_fill);
        gradient.setColorAt(1, m_gradientEnd);
        fill = gradient;
    } else {
        QColor flat = m_fill;
        // A negative m_disabledOpacity means none was set. Only then does a flat fill lose half
        // its alpha, for example 0.8 to 0.4, so the two ways of dimming never add up.
        if (!isEnabled() && !m_busy && m_disabledOpacity < 0)
            flat.setAlphaF(flat.alphaF() * 0.5);
        fill = flat;
    }
    // Set before anything is drawn, so it covers the fill, outline, mark and caption alike.
    if (m_disabledOpacity >= 0)
        painter.setOpacity(isEnabled() ? 1.0 : m_disabledOpacity);
    // The outline runs between its two opacities with the hover: from 0 to 0.12, half way gives
    // 0.06.
    paintRoundedFill(painter, rect(), radius, fill,
                     theme::white(m_outline + (m_hoverOutline - m_outline) * hoverProgress()));
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - 24);
    const bool hasMark = m_busy || !m_symbol.isEmpty();
    // At width 200, a caption of 80 with a mark of 16 and its gap of 8 totals 104, so the mark
    // starts at 48 and the caption at 72. A caption cut to width - 24 still fits beside a mark of
    // 16.
    const qreal total = metrics.horizontalAdvance(shown) + (hasMark ? m_markSide + markGap : 0);
    qreal x = (width() - total) / 2.0;
    const QRectF mark(x, height() / 2.0 - m_markSide / 2.0, m_markSide, m_markSide);
    // The spinner keeps its side of 16 whatever the mark's side: a mark of 24 leaves 4 around it.
    if (m_busy)
        paintSpinner(
            painter,
            QRectF(mark.center() - QPointF(spinnerSide / 2, spinnerSide / 2), QSizeF(spinnerSide, spinnerSide)),
            m_spin->value(), Qt::white);
    else if (!m_symbol.isEmpty())
        paintSymbol(painter, m_symbol, mark, Qt::white, QFont::DemiBold);
    if (hasMark)
        x += m_markSide + markGap;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace wenu
