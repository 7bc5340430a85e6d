#include "panel/content/HeaderIconButton.h"

#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

HeaderIconButton::HeaderIconButton(const QString &symbolName, QWidget *parent)
    : SymbolButton(symbolName, 12, QFont::Medium, parent)
    , m_pulse(new AnimatedValue(this))
{
    // Room for the badge, which sits 6 up and 6 to the trailing side of the corner.
    setPadding(QMargins(2, 9, 14, 2));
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
    // Wide counts ("120") must not be cut at the button's edge.
    const QFontMetricsF metrics(theme::font(8, QFont::Bold));
    const qreal width = qMax(metrics.height() + 2, metrics.horizontalAdvance(QString::number(m_count)) + 8);
    setPadding(QMargins(2, 9, qMax(14, qCeil(6 + width / 2 + 1)), 2));
    update();
}

void HeaderIconButton::paintEvent(QPaintEvent *event)
{
    SymbolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF symbol = symbolRect();
    if (m_updateDot) {
        const QPointF centre = symbol.topRight() + QPointF(4, -4);
        const qreal p = m_pulseStarted && AnimatedValue::animationsEnabled() ? m_pulse->value() : 0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::updateBadge());
        painter.drawEllipse(centre, 3, 3);
        painter.setBrush(theme::updateBadge(0.5 * (1 - p)));
        const qreal ring = 3 * (1 + 0.8 * p);
        painter.drawEllipse(centre, ring, ring);
    }
    if (m_count > 0) {
        const QFont font = theme::font(8, QFont::Bold);
        const QFontMetricsF metrics(font);
        const QString text = QString::number(m_count);
        const qreal h = metrics.height() + 2;
        const qreal w = qMax(h, metrics.horizontalAdvance(text) + 8);
        const QPointF corner = symbol.topRight() + QPointF(6, -6);
        const QRectF badge(corner.x() - w / 2, corner.y() - h / 2, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::systemRed());
        painter.drawRoundedRect(badge, h / 2, h / 2);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
}

} // namespace wenu
