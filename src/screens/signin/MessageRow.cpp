/*
 * Draws one tinted message box whose height follows its width. The kind picks the colour and
 * symbol once, in the constructor; after that setMessage changes the text and shows or hides the
 * row. textRect does the layout for both measuring and painting, so the height the row asks for
 * fits the lines that paintEvent draws.
 */
#include "screens/signin/MessageRow.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

QColor colourOf(MessageRow::Kind kind)
{
    switch (kind) {
    case MessageRow::Kind::error: return theme::systemRed();
    case MessageRow::Kind::success: return theme::systemGreen();
    case MessageRow::Kind::waiting: return theme::accent();
    }
    return theme::accent();
}

QString symbolOf(MessageRow::Kind kind)
{
    switch (kind) {
    case MessageRow::Kind::error: return QStringLiteral("exclamationmark.circle.fill");
    case MessageRow::Kind::success: return QStringLiteral("checkmark.circle.fill");
    case MessageRow::Kind::waiting: return QStringLiteral("lock.shield");
    }
    return {};
}

constexpr int symbolSide = 14;
constexpr int padding = 10;
constexpr int gap = 6;
constexpr int textFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

MessageRow::MessageRow(Kind kind, qreal textSize, QWidget *parent)
    : QWidget(parent)
    , m_color(colourOf(kind))
    , m_symbol(symbolOf(kind))
    , m_font(theme::font(textSize))
{
    setAccessibleRole(this, QAccessible::StaticText);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An explicit hide also holds when the parent is shown later; setMessage brings the row up.
    hide();
}

void MessageRow::setMessage(const std::optional<QString> &message)
{
    m_message = message.value_or(QString());
    setAccessibleName(m_message);
    // Visibility follows the optional, not the text: a present but empty string still shows the
    // row, one line high.
    setVisible(message.has_value());
    updateGeometry();
    update();
}

QRect MessageRow::textRect(int width) const
{
    const QFontMetrics metrics(m_font);
    // A row 280 wide leaves 280 - 20 - 14 - 6 = 240 for the text; the floor of 1 keeps the
    // wrapping width positive in a very narrow row.
    const int available = qMax(1, width - 2 * padding - symbolSide - gap);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, available, 100000), textFlags, m_message);
    const int textWidth = qMin(available, wrapped.width());
    // Centres symbol, gap and text as one block: in a row 280 wide, a text of 100 starts at (280 -
    // 120) / 2 + 20 = 100 and its symbol at 80.
    const int left = (width - (symbolSide + gap + textWidth)) / 2 + symbolSide + gap;
    return QRect(left, padding, textWidth, qMax(wrapped.height(), metrics.height()));
}

int MessageRow::heightForWidth(int width) const
{
    return qMax(symbolSide, textRect(width).height()) + 2 * padding;
}

QSize MessageRow::sizeHint() const
{
    return QSize(280, heightForWidth(280));
}

QSize MessageRow::minimumSizeHint() const
{
    // Measures at the current width but at no less than 120, so a row squeezed very narrow does
    // not ask for the height of a message wrapped almost letter by letter.
    return QSize(0, heightForWidth(qMax(width(), 120)));
}

void MessageRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, theme::faded(m_color, 0.1));

    const QRect text = textRect(width());
    const QFontMetrics metrics(m_font);
    // The symbol stands beside the first line.
    paintSymbol(painter, m_symbol,
                QRectF(text.left() - gap - symbolSide, text.top() + (metrics.height() - symbolSide) / 2.0, symbolSide,
                       symbolSide),
                m_color);
    painter.setFont(m_font);
    painter.setPen(m_color);
    painter.drawText(text, textFlags, m_message);
}

} // namespace wenu
