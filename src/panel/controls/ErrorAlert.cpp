/*
 * Shows a modal-looking card over a dimmed backdrop for as long as its owner supplies a message.
 * The card's rectangle is not stored: painting and button placement both compute it from the
 * anchor and the measured message, so a change of either must place the button again and repaint.
 * The button only emits a signal, and the alert stays up until the owner sets an empty optional.
 */
#include "panel/controls/ErrorAlert.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/CTAButton.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

constexpr int cardWidth = 260;
constexpr int padding = 18;
constexpr int titleHeight = 22;
constexpr int buttonHeight = 34;
constexpr qreal radius = 16;

QFont titleFont()
{
    return theme::font(15, QFont::DemiBold);
}

QFont messageFont()
{
    return theme::font(13);
}

CTAButtonConfig okConfig()
{
    CTAButtonConfig config;
    config.title = QStringLiteral("OK");
    config.backgroundColor = theme::accent(0.85);
    config.textColor = theme::white();
    config.borderColor = theme::accent();
    config.fontWeight = QFont::DemiBold;
    return config;
}

} // namespace

ErrorAlert::ErrorAlert(QWidget *parent)
    : QWidget(parent)
    , m_ok(new CTAButton(okConfig(), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Announced as an alert; its message is the description.
    setAccessibleRole(this, QAccessible::AlertMessage);
    setAccessibleName(QStringLiteral("Error"));
    connect(m_ok, &QAbstractButton::clicked, this, &ErrorAlert::dismissed);
    hide();
}

void ErrorAlert::setMessage(const std::optional<QString> &message)
{
    // No message and an empty one store the same string, but visibility follows the optional, so
    // an empty string that is present still shows the card.
    m_message = message.value_or(QString());
    setAccessibleDescription(m_message);
    // Visibility comes before placeButton(), which returns early while the alert is hidden.
    setVisible(message.has_value());
    if (message)
        raise();
    placeButton();
    update();
}

void ErrorAlert::setAnchor(const QRect &anchor)
{
    // The new anchor is stored in the same step that compares the old one, so an unchanged anchor
    // costs no layout or repaint.
    if (std::exchange(m_anchor, anchor) == anchor)
        return;
    placeButton();
    update();
}

void ErrorAlert::resizeEvent(QResizeEvent *)
{
    placeButton();
}

void ErrorAlert::placeButton()
{
    // Measuring the message costs text layout at start, when no alert shows: placed once shown.
    if (isHidden())
        return;
    const QRect card = cardRect();
    // QRect::bottom() is top + height - 1, hence the + 1. A card at top 100 with height 200 has
    // bottom 299, so the button starts at 248 and ends 18 above the card's edge.
    m_ok->setGeometry(card.left() + padding, card.bottom() - padding - buttonHeight + 1, card.width() - 2 * padding,
                      buttonHeight);
}

int ErrorAlert::messageHeight() const
{
    const QFontMetrics metrics(messageFont());
    // Wraps at the card's inner width, 260 - 2 * 18 = 224; the 10000 is only room for the text to
    // grow downwards.
    return metrics.boundingRect(QRect(0, 0, cardWidth - 2 * padding, 10000), Qt::TextWordWrap, m_message).height();
}

QRect ErrorAlert::cardRect() const
{
    // Long messages scroll nowhere: the card grows up to the panel's height.
    const QRect anchor = m_anchor.isValid() ? m_anchor : rect();
    // A message 16 high asks for 18 + 22 + 8 + 16 + 16 + 34 + 18 = 132. The cap is the anchor's
    // height less 20, but at least 120, so a low anchor still leaves room for the title and
    // button.
    const int height = std::min(padding + titleHeight + 8 + messageHeight() + 16 + buttonHeight + padding,
                                std::max(anchor.height() - 20, 120));
    return {anchor.center().x() - cardWidth / 2, anchor.top() + std::max(20, (anchor.height() - height) / 2), cardWidth,
            height};
}

void ErrorAlert::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), theme::black(0.35));
    const QRect card = cardRect();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(shape, theme::alertFill());
    painter.strokePath(shape, QPen(theme::white(0.18), 1));

    painter.setFont(titleFont());
    painter.setPen(theme::white(0.95));
    painter.drawText(QRect(card.left(), card.top() + padding, card.width(), titleHeight), Qt::AlignCenter,
                     QStringLiteral("Error"));
    painter.setFont(messageFont());
    painter.setPen(theme::white(0.8));
    // Takes away the same 116 of padding, title, gaps and button that cardRect() adds, so an
    // uncapped card leaves exactly the message's height. In a capped card the clip below keeps a
    // long message off the button.
    const QRect text(card.left() + padding, card.top() + padding + titleHeight + 8, card.width() - 2 * padding,
                     card.height() - (2 * padding + titleHeight + 8 + 16 + buttonHeight));
    painter.save();
    painter.setClipRect(text);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_message);
    painter.restore();
}

} // namespace wenu
