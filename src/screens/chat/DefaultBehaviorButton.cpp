/*
 * Draws a welcome action as a card with an icon and two wrapped texts, and works out the height it
 * needs. heightForWidth and paintEvent share textRect, wrappedHeight and the two fonts, so the
 * texts are painted in the space that was measured for them; a change to one side has to be made
 * on the other. Hover progress raises and brightens the card, while the shimmer phase set from
 * outside places the band of light.
 */
#include "screens/chat/DefaultBehaviorButton.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace wenu {

namespace {

constexpr qreal padding = 14;
constexpr qreal iconBox = 22;
constexpr qreal iconGap = 12;
constexpr qreal lineGap = 4;
constexpr qreal radius = 14;
// Kept free above the resting card, so that the hovered card can rise without being cut off by the
// widget's edge.
constexpr qreal lift = 2;

QFont titleFont()
{
    return theme::font(14, QFont::DemiBold);
}

QFont descriptionFont()
{
    return theme::font(13);
}

// The very tall rectangle leaves the width as the only limit, so the result is the full height of
// the wrapped text.
int wrappedHeight(const QFont &font, const QString &text, qreal width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, int(width), 100000), Qt::TextWordWrap, text).height();
}

} // namespace

QString behaviorSymbol(DefaultBehaviorIcon icon)
{
    switch (icon) {
    case DefaultBehaviorIcon::checkbox: return QStringLiteral("checkmark.square");
    case DefaultBehaviorIcon::folder: return QStringLiteral("folder");
    case DefaultBehaviorIcon::document: return QStringLiteral("doc.text");
    case DefaultBehaviorIcon::sparkles: return QStringLiteral("sparkles");
    case DefaultBehaviorIcon::chart: return QStringLiteral("chart.bar.fill");
    case DefaultBehaviorIcon::repeatIcon: return QStringLiteral("arrow.triangle.2.circlepath");
    }
    return QString();
}

DefaultBehaviorButton::DefaultBehaviorButton(const DefaultBehavior &behavior, QWidget *parent)
    : PlainButton(parent, 200)
    , m_behavior(behavior)
{
    setAccessibleName(behavior.title);
    setAccessibleDescription(behavior.description);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Both texts wrap, so the height depends on the width the layout gives.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DefaultBehaviorButton::setShimmerPhase(qreal phase)
{
    m_phase = phase;
    update();
}

// Gives the text's left edge, top and width; the height stays 0 because callers measure it. At
// width 240 the text starts at 14 + 22 + 12 = 48 and is 240 - 48 - 14 = 178 wide. The width is at
// least 1, even in a very narrow button.
QRectF DefaultBehaviorButton::textRect(qreal width) const
{
    const qreal left = padding + iconBox + iconGap;
    return QRectF(left, padding, qMax<qreal>(1, width - left - padding), 0);
}

int DefaultBehaviorButton::heightForWidth(int width) const
{
    const qreal textWidth = textRect(width).width();
    const int text = wrappedHeight(titleFont(), m_behavior.title, textWidth) + int(lineGap)
        + wrappedHeight(descriptionFont(), m_behavior.description, textWidth);
    // The icon sets the least height. A text block of 40 gives 40 + 28 + 2 = 70, while one shorter
    // than the icon gives 22 + 28 + 2 = 52.
    return int(qMax<qreal>(text, iconBox) + 2 * padding + lift);
}

QSize DefaultBehaviorButton::sizeHint() const
{
    // Uses the current width, but at least 240, so a button not yet laid out doesn't ask for the
    // height of a very narrow one.
    const int width = qMax(this->width(), 240);
    return QSize(width, heightForWidth(width));
}

void DefaultBehaviorButton::changeEvent(QEvent *event)
{
    // A button that is disabled drops its hover look at the next pointer move.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHovering(false);
    PlainButton::changeEvent(event);
}

void DefaultBehaviorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.6);
    // Forced to 0 when disabled, as the hover progress may still be above it.
    const qreal hover = isEnabled() ? hoverProgress() : 0;
    // At rest the card starts 2 below the widget's top; at full hover it has moved up to 0 with
    // its size unchanged.
    const QRectF card = QRectF(rect()).adjusted(0, lift, 0, 0).translated(0, -lift * hover);
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.6, 0.6, -0.6, -0.6), radius, radius);

    painter.fillPath(shape, theme::accent(0.15 + 0.07 * hover));
    // The sweeping band: its leading edge runs from -b to W over the first three quarters.
    painter.save();
    // The clip keeps the band inside the rounded corners. The save and restore around it keep the
    // clip and the reduced opacity away from the border and texts.
    painter.setClipPath(shape);
    const qreal band = 0.4 * card.width();
    // On a card 240 wide the band is 96: phase 0 puts it at -96, 0.375 at 72, and from 0.75 on it
    // rests at 240, out of sight until the phase starts over.
    const qreal x = card.left() + (card.width() + band) * qMin<qreal>(1, m_phase / 0.75) - band;
    QLinearGradient sweep(x, 0, x + band, 0);
    sweep.setColorAt(0, Qt::transparent);
    sweep.setColorAt(0.3, theme::accent(0.08));
    sweep.setColorAt(0.5, theme::accent(0.2));
    sweep.setColorAt(0.7, theme::accent(0.08));
    sweep.setColorAt(1, Qt::transparent);
    // Multiplied rather than set, so a disabled button keeps its fade: 0.6 * 0.8 = 0.48.
    painter.setOpacity(painter.opacity() * 0.8);
    painter.fillRect(QRectF(x, card.top(), band, card.height()), sweep);
    painter.restore();
    painter.setPen(QPen(theme::accent(0.35 + 0.15 * hover), 1.1 + 0.2 * hover));
    painter.drawPath(shape);
    if (hover > 0) {
        QRadialGradient glow(card.center(), 150);
        glow.setColorAt(0, theme::accent(0.15 * hover));
        glow.setColorAt(1, Qt::transparent);
        painter.fillPath(shape, glow);
    }

    const QRectF text = textRect(card.width()).translated(0, card.top());
    const QRectF icon(card.left() + padding, card.center().y() - iconBox / 2, iconBox, iconBox);
    paintSymbol(painter, behaviorSymbol(m_behavior.icon), icon, theme::accent(0.9));
    painter.setFont(titleFont());
    painter.setPen(theme::accent());
    // Measured at the same width as in heightForWidth, since the card is as wide as the widget.
    const int titleHeight = wrappedHeight(titleFont(), m_behavior.title, text.width());
    // The text block stands centred on the row, as the icon does.
    const int descriptionHeight = wrappedHeight(descriptionFont(), m_behavior.description, text.width());
    const qreal block = titleHeight + lineGap + descriptionHeight;
    const qreal top = card.center().y() - block / 2;
    painter.drawText(QRectF(text.left(), top, text.width(), titleHeight), Qt::TextWordWrap, m_behavior.title);
    painter.setFont(descriptionFont());
    painter.setPen(theme::white(0.88));
    painter.drawText(QRectF(text.left(), top + titleHeight + lineGap, text.width(), descriptionHeight),
                     Qt::TextWordWrap, m_behavior.description);
}

} // namespace wenu
