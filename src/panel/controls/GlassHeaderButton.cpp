/*
 * Draws a button face from left to right: optional symbol, caption, chevron. The setters store
 * state and ask for a repaint, and paintEvent derives fill, outline and positions from that state
 * each time. The button does not open itself on a click: its owner listens for the click and calls
 * setOpen, which turns the chevron and switches the outline.
 */
#include "panel/controls/GlassHeaderButton.h"

#include "panel/theme/Animation.h"
#include "panel/theme/GlassSurface.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

namespace {
constexpr int insetX = 12;
constexpr int insetY = 10;
constexpr qreal leadingSize = 12;
constexpr qreal chevronSize = 10;
constexpr int itemGap = 8;
} // namespace

GlassHeaderButton::GlassHeaderButton(const QColor &accentColor, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_accent(accentColor)
    , m_captionColor(Qt::white)
    , m_rotation(new AnimatedValue(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GlassHeaderButton::setCaption(const QString &text, const QColor &color)
{
    m_caption = text;
    m_captionColor = color;
    // The caption is the button's only text, so it also serves as the name that screen readers
    // announce.
    setAccessibleName(text);
    update();
}

void GlassHeaderButton::setOpen(bool open)
{
    m_open = open;
    // 180 degrees turns the down chevron to point up. The outline does not take part in the
    // animation and switches with the next paint.
    m_rotation->animateTo(open ? 180 : 0, theme::timing::openClose);
    update();
}

QColor GlassHeaderButton::currentFill() const
{
    return isHovering() ? theme::white(0.08) : theme::white(0.06);
}

QColor GlassHeaderButton::currentOutline() const
{
    return m_open ? theme::faded(m_accent, 0.5) : theme::white(0.12);
}

qreal GlassHeaderButton::chevronRotation() const
{
    // Gives the angle the chevron is heading for, not the one on screen: right after setOpen(true)
    // this is 180 while painting still uses the running value.
    return m_rotation->target();
}

QSize GlassHeaderButton::sizeHint() const
{
    const QFontMetrics metrics(theme::font(14));
    const int leading = m_leadingSymbol.isEmpty() ? 0 : int(leadingSize) + itemGap;
    // Apart from the caption this adds up to 42 (24 insets, 8 gap, 10 chevron), or 62 with a
    // leading symbol and its gap.
    return QSize(2 * insetX + leading + metrics.horizontalAdvance(m_caption) + itemGap + int(chevronSize),
                 metrics.height() + 2 * insetY);
}

void GlassHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GlassSurface surface = GlassSurface::standard();
    surface.fill = currentFill();
    surface.outline = currentOutline();
    surface.paint(painter, rect());

    const QRectF content = QRectF(rect()).adjusted(insetX, insetY, -insetX, -insetY);
    const qreal middle = content.center().y();
    qreal x = content.left();
    if (!m_leadingSymbol.isEmpty()) {
        paintSymbol(painter, m_leadingSymbol, QRectF(x, middle - leadingSize / 2, leadingSize, leadingSize),
                    theme::white(0.6));
        x += leadingSize + itemGap;
    }
    const QRectF chevron(content.right() - chevronSize, middle - chevronSize / 2, chevronSize, chevronSize);
    painter.setFont(theme::font(14));
    painter.setPen(m_captionColor);
    // The caption gets what the symbol and chevron leave: at a width of 200 that is 158, or 138
    // with a leading symbol, and longer text is elided.
    const QRectF textRect(x, rect().top(), chevron.left() - itemGap - x, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     elidedLine(painter.font(), m_caption, int(textRect.width())));
    painter.save();
    // Rotation acts about the painter's origin, so the origin moves to the chevron's centre and
    // back; otherwise the chevron would swing around the widget's corner.
    painter.translate(chevron.center());
    painter.rotate(m_rotation->value());
    painter.translate(-chevron.center());
    paintSymbol(painter, "chevron.down", chevron, theme::white(0.6), QFont::DemiBold);
    painter.restore();
}

} // namespace wenu
