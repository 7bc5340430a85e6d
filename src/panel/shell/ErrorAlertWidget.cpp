/*
 * Draws a dimmed layer with a centred card over its parent while ContentView has an error text.
 * Changes of text, anchor or size all lead to refresh, which copies the message, shows or hides
 * the widget and places the button. cardRect is computed afresh for both the button and the
 * painting, so the two agree as long as refresh runs after each change of its inputs.
 */
#include "panel/shell/ErrorAlertWidget.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/GlassButton.h"
#include "panel/shell/ShellColors.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu::panel {

namespace {
constexpr int cardWidth = 260;
constexpr int padding = 18;
constexpr int titleHeight = 22;
constexpr int buttonHeight = 34;

QFont sized(QFont font, int pixels, QFont::Weight weight)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}
} // namespace

ErrorAlertWidget::ErrorAlertWidget(ContentView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_ok(new GlassButton(QStringLiteral("OK"), this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_ok->setProminent(true);
    connect(m_ok, &QAbstractButton::clicked, this, [this] { m_view.dismissErrorAlert(); });
    connect(&view, &ContentView::errorAlertChanged, this, &ErrorAlertWidget::refresh);
    refresh();
}

void ErrorAlertWidget::setAnchor(const QRect &anchor)
{
    if (std::exchange(m_anchor, anchor) == anchor)
        return;
    refresh();
}

void ErrorAlertWidget::refresh()
{
    const std::optional<QString> message = m_view.errorAlertText();
    m_message = message.value_or(QString());
    setAccessibleName(QStringLiteral("Error"));
    setAccessibleDescription(m_message);
    setVisible(message.has_value());
    if (message)
        raise();
    // QRect::bottom() is top plus height minus 1, hence the + 1. A card at top 226 with height 148
    // has bottom 373; the button starts at 322 and leaves 18 pixels below it.
    const QRect card = cardRect();
    m_ok->setGeometry(card.left() + padding, card.bottom() - padding - buttonHeight + 1, card.width() - 2 * padding,
                      buttonHeight);
    update();
}

void ErrorAlertWidget::resizeEvent(QResizeEvent *)
{
    refresh();
}

int ErrorAlertWidget::messageHeight() const
{
    // Font and wrap width must match those in paintEvent, or the card would be sized for different
    // line breaks. The 10000 leaves the wrapped text room to grow downwards.
    const QFontMetrics metrics(sized(font(), 13, QFont::Normal));
    return metrics.boundingRect(QRect(0, 0, cardWidth - 2 * padding, 10000), Qt::TextWordWrap, m_message).height();
}

QRect ErrorAlertWidget::cardRect() const
{
    // Long messages scroll nowhere: the card grows up to the panel's height.
    const QRect anchor = m_anchor.isValid() ? m_anchor : rect();
    // The fixed parts add up to 116, so a message 32 pixels high gives a card of 148. In an anchor
    // 600 high the limit is 580 and the card starts 226 below the anchor's top.
    const int height = std::min(padding + titleHeight + 8 + messageHeight() + 16 + buttonHeight + padding,
                                std::max(anchor.height() - 20, 120));
    return {anchor.center().x() - cardWidth / 2, anchor.top() + std::max(20, (anchor.height() - height) / 2), cardWidth,
            height};
}

void ErrorAlertWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), colors::black(0.35));
    const QRect card = cardRect();
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, inside the card.
    shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, colors::alertFill());
    painter.setPen(QPen(colors::white(0.18), 1));
    painter.drawPath(shape);

    painter.setFont(sized(font(), 15, QFont::DemiBold));
    painter.setPen(colors::white(0.95));
    painter.drawText(QRect(card.left(), card.top() + padding, card.width(), titleHeight), Qt::AlignCenter,
                     QStringLiteral("Error"));
    painter.setFont(sized(font(), 13, QFont::Normal));
    painter.setPen(colors::white(0.8));
    // What remains after the fixed 116 pixels goes to the message; when the card has reached its
    // limit, the clip cuts the text off above the button.
    const QRect text(card.left() + padding, card.top() + padding + titleHeight + 8, card.width() - 2 * padding,
                     card.height() - (2 * padding + titleHeight + 8 + 16 + buttonHeight));
    painter.save();
    painter.setClipRect(text);
    painter.drawText(text, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_message);
    painter.restore();
}

} // namespace wenu::panel
