/*
 * Paints the settings' small buttons and coloured messages by hand. A button takes what it shows
 * from one Look, which setLook stores and hands on to the focus ring, the title and the layout.
 * sizeHint and paintEvent then measure with the same font, symbol size and gap, so a change to one
 * must be made in the other. The banner works alike: heightForWidth and paintEvent share their
 * insets.
 */
#include "screens/settings/SettingsControls.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

namespace {

constexpr qreal symbolSide = 10;
constexpr int symbolGap = 4;

} // namespace

SettingsButton::SettingsButton(Look look, QWidget *parent)
    : PlainButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLook(std::move(look));
}

void SettingsButton::setLook(Look look)
{
    m_look = std::move(look);
    // The ring follows the button's own corners.
    setFocusRingRadius(m_look.radius);
    setText(m_look.title);
    setAccessibleName(m_look.title);
    updateGeometry();
    update();
}

// A title 60 wide with a symbol and padding 12 gives 60 + 24 + 10 + 4 = 98; the fixed size policy
// holds the button to this.
QSize SettingsButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(m_look.fontSize, QFont::Medium));
    int width = metrics.horizontalAdvance(m_look.title) + 2 * m_look.paddingX;
    if (!m_look.symbol.isEmpty())
        width += int(symbolSide) + symbolGap;
    return {width, metrics.height() + 2 * m_look.paddingY};
}

void SettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.6);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Both a transparent outline and an invalid one, as {} gives, draw no border.
    painter.setPen(m_look.outline.isValid() && m_look.outline.alpha() ? QPen(m_look.outline, 1) : QPen(Qt::NoPen));
    painter.setBrush(isHovering() ? theme::faded(m_look.fill, 1.4) : m_look.fill);
    painter.drawRoundedRect(box, m_look.radius, m_look.radius);

    const QFont font = theme::font(m_look.fontSize, QFont::Medium);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(m_look.title);
    const int contentWidth = textWidth + (m_look.symbol.isEmpty() ? 0 : int(symbolSide) + symbolGap);
    qreal x = (width() - contentWidth) / 2.0;
    if (!m_look.symbol.isEmpty()) {
        paintSymbol(painter, m_look.symbol, QRectF(x, (height() - symbolSide) / 2, symbolSide, symbolSide),
                    m_look.color, QFont::Medium);
        x += symbolSide + symbolGap;
    }
    painter.setFont(font);
    painter.setPen(m_look.color);
    // The extra pixel leaves room for rounding, so that the last letter is not cut.
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_look.title);
}

SettingsBanner::SettingsBanner(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Only fills the banner and does not make it visible; for callers holding a SettingsBanner it
// hides QWidget::show().
void SettingsBanner::show(const QString &symbol, const QString &text, const QColor &color)
{
    m_symbol = symbol;
    m_text = text;
    m_color = color;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize SettingsBanner::sizeHint() const
{
    return {200, heightForWidth(200)};
}

// The 34 taken off are the left margin, symbol, gap and right margin, so 200 wide leaves 166 for
// the text. A short line gives at least 14 + 16 = 30, in which the 12 high symbol at 9 stands
// centred.
int SettingsBanner::heightForWidth(int width) const
{
    const QFontMetrics metrics(theme::font(11));
    const QRect text =
        metrics.boundingRect(QRect(0, 0, qMax(20, width - 8 - 12 - 6 - 8), 1000), Qt::TextWordWrap, m_text);
    return qMax(text.height(), 14) + 16;
}

void SettingsBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::faded(m_color, 0.1));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    paintSymbol(painter, m_symbol, QRectF(8, 9, 12, 12), m_color);
    painter.setFont(theme::font(11));
    painter.setPen(m_color);
    painter.drawText(QRect(8 + 12 + 6, 8, width() - 8 - 12 - 6 - 8, height() - 16), Qt::TextWordWrap, m_text);
}

} // namespace wenu
