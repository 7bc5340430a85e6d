/*
 * Draws the confirm button in its three states, either straight into a card or as a live widget.
 * Both ways end in paintConfirmButton, so a painted button and the widget over it look alike. The
 * state picks the words, the colours and whether a press counts, and setState keeps the enabled
 * flag, the accessible name and the picture in step with it.
 */
#include "screens/chatrender/ConfirmButton.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace wenu {

namespace {

constexpr qreal verticalPadding = 8;
constexpr qreal iconSize = 11;
constexpr qreal labelSpacing = 6;
constexpr qreal cornerRadius = 8;

QFont labelFont()
{
    return theme::font(12, QFont::DemiBold);
}

struct Look
{
    QString symbol;
    QString text;
    QColor ink;
    QColor fill;
    QColor outline;
};

// Only the active look uses hover, blending fill and outline from the resting to the stronger
// accent.
Look lookOf(ConfirmButtonState state, qreal hover)
{
    switch (state) {
    case ConfirmButtonState::confirmed:
        return {QStringLiteral("checkmark.circle.fill"), confirmButtonName(state), theme::systemGreen(),
                Qt::transparent, theme::systemGreen(0.6)};
    case ConfirmButtonState::disabled:
        return {QStringLiteral("checkmark"), confirmButtonName(state), theme::systemGray(), theme::systemGray(0.1),
                theme::systemGray(0.3)};
    case ConfirmButtonState::active: break;
    }
    return {QStringLiteral("checkmark"), confirmButtonName(state), theme::accent(),
            theme::mix(theme::accent(0.15), theme::accent(0.25), hover),
            theme::mix(theme::accent(0.5), theme::accent(0.7), hover)};
}

} // namespace

ConfirmButtonState confirmButtonState(bool isConfirmed, bool isDisabled)
{
    if (isConfirmed)
        return ConfirmButtonState::confirmed;
    return isDisabled ? ConfirmButtonState::disabled : ConfirmButtonState::active;
}

QString confirmButtonName(ConfirmButtonState state)
{
    // A disabled button still reads "Confirm"; only the confirmed state changes the word.
    return state == ConfirmButtonState::confirmed ? QStringLiteral("Confirmed") : QStringLiteral("Confirm");
}

qreal confirmButtonHeight()
{
    // The taller of icon and text counts: a font height of 15 gives 8 + 15 + 8 = 31.
    return verticalPadding * 2 + qMax(iconSize, QFontMetricsF(labelFont()).height());
}

void paintConfirmButton(QPainter &painter, const QRectF &rect, ConfirmButtonState state, qreal hover)
{
    const Look look = lookOf(state, hover);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the one-pixel outline inside rect. The radius shrinks by
    // the same half, so the outer edge of the stroke still curves at 8.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(inner, cornerRadius - 0.5, cornerRadius - 0.5);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    // Icon and gap take 17, so a button 200 wide leaves at most 183 for the text.
    const qreal textWidth = qMin(metrics.horizontalAdvance(look.text), rect.width() - iconSize - labelSpacing);
    const qreal labelWidth = iconSize + labelSpacing + textWidth;
    // Icon, gap and text are centred as one group: text 50 wide makes a group of 67, which starts
    // 33.5 left of the centre.
    const qreal left = rect.center().x() - labelWidth / 2;
    paintSymbol(painter, look.symbol, QRectF(left, rect.center().y() - iconSize / 2, iconSize, iconSize), look.ink,
                QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(look.ink);
    // The spare pixel of width keeps rounding from clipping the last letter.
    painter.drawText(QRectF(left + iconSize + labelSpacing, rect.top(), textWidth + 1, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, look.text);
    painter.restore();
}

ConfirmButton::ConfirmButton(QWidget *parent)
    : PlainButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    // Set here as well because setState returns early when asked for the initial active state.
    setAccessibleName(confirmButtonName(m_state));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_state == ConfirmButtonState::active)
            Q_EMIT confirmed();
    });
}

void ConfirmButton::setState(ConfirmButtonState state)
{
    if (state == m_state)
        return;
    m_state = state;
    setEnabled(state == ConfirmButtonState::active);
    setAccessibleName(confirmButtonName(state));
    update();
}

QSize ConfirmButton::sizeHint() const
{
    // The width is only a suggestion for layouts; the chat list sets the geometry from the card.
    return QSize(200, qCeil(confirmButtonHeight()));
}

void ConfirmButton::enterEvent(QEnterEvent *event)
{
    if (m_state == ConfirmButtonState::active)
        PlainButton::enterEvent(event);
}

void ConfirmButton::leaveEvent(QEvent *event)
{
    if (m_state == ConfirmButtonState::active)
        PlainButton::leaveEvent(event);
}

void ConfirmButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The eased hover shows only while the button is active.
    const qreal hover = m_state == ConfirmButtonState::active ? hoverProgress() : 0;
    paintConfirmButton(painter, rect(), m_state, hover);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The 1.5 wide stroke is centred 1 inside the edge, so it covers 0.25 to 1.75 and stays
        // within the widget.
        painter.setPen(QPen(theme::accent(0.9), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    }
}

} // namespace wenu
