#include "panel/content/HeaderIconButton.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

namespace {

// The marks sit on the symbol's top trailing corner, moved out by these.
constexpr qreal badgeOffset = 6;
constexpr qreal dotOffset = 4;
constexpr qreal dotRadius = 3;
// The pulsing ring's widest radius.
constexpr qreal ringRadius = dotRadius * 1.8;

QFont badgeFont()
{
    return theme::font(8, QFont::Bold);
}

QSizeF badgeSize(int count)
{
    const QFontMetricsF metrics(badgeFont());
    const qreal height = metrics.height() + 2;
    return {qMax(height, metrics.horizontalAdvance(QString::number(count)) + 8), height};
}

} // namespace

HeaderIconButton::HeaderIconButton(const QString &symbolName, Mark mark, QWidget *parent)
    : SymbolButton(symbolName, 12, QFont::Medium, parent)
    , m_mark(mark)
    , m_pulse(new AnimatedValue(this))
{
    updatePadding();
}

void HeaderIconButton::updatePadding()
{
    // Room above and after the symbol for the badge and for the dot's ring at
    // its widest, so neither is cut at the button's edge.
    const QSizeF badge = badgeSize(m_count);
    const qreal dot = dotOffset + ringRadius;
    // The top room is the same for both marks, so the two symbols line up.
    const qreal top = qMax(badgeOffset + badge.height() / 2, dot) + 1;
    const int trailing =
        m_mark == Mark::count ? qMax(14, qCeil(qMax(badgeOffset + badge.width() / 2, dot) + 1)) : qCeil(dot);
    setPadding(QMargins(2, qCeil(top), trailing, 2));
}

void HeaderIconButton::setUpdateDot(bool shown)
{
    if (shown == m_updateDot)
        return;
    m_updateDot = shown;
    // The ring starts pulsing the first time the dot shows and never stops.
    if (shown && !m_pulseStarted) {
        m_pulseStarted = true;
        m_pulse->loop(0, 1, 1200, QEasingCurve::InOutQuad);
    }
    update();
}

void HeaderIconButton::setBadgeCount(int count)
{
    m_count = qMax(0, count);
    setAccessibleDescription(m_count > 0 ? QStringLiteral("%1 new").arg(m_count) : QString());
    // Wide counts ("120") need more room after the symbol.
    updatePadding();
    update();
}

void HeaderIconButton::paintEvent(QPaintEvent *event)
{
    SymbolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF symbol = symbolRect();
    if (m_updateDot) {
        const QPointF centre = symbol.topRight() + QPointF(dotOffset, -dotOffset);
        const qreal p = m_pulseStarted && AnimatedValue::animationsEnabled() ? m_pulse->value() : 0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::updateBadge());
        painter.drawEllipse(centre, dotRadius, dotRadius);
        painter.setBrush(theme::updateBadge(0.5 * (1 - p)));
        const qreal ring = dotRadius + (ringRadius - dotRadius) * p;
        painter.drawEllipse(centre, ring, ring);
    }
    if (m_count > 0) {
        const QSizeF size = badgeSize(m_count);
        const QPointF corner = symbol.topRight() + QPointF(badgeOffset, -badgeOffset);
        const QRectF badge(corner - QPointF(size.width() / 2, size.height() / 2), size);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::systemRed());
        painter.drawRoundedRect(badge, size.height() / 2, size.height() / 2);
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_count));
    }
}

} // namespace wenu
