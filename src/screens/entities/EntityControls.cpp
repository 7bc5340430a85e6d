/*
 * Draws the buttons, chips and header links that entity drawers are built from. The chip and the
 * link set their text, font and focus behaviour once, then derive both size hint and painting from
 * that state, so the measurements in sizeHint and the offsets in paintEvent have to change
 * together. A chip's look follows its checked state, and a link's follows the pointer. Both paint
 * their own focus ring, shaped to their face.
 */
#include "screens/entities/EntityControls.h"

#include "panel/controls/FocusRing.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

EntityButton::EntityButton(const QString &text, const QColor &tint, QWidget *parent)
    : TintedButton(text, tint, parent)
{
    setAccessibleName(text);
    setPadding(20, 10);
}

ChoiceChip::ChoiceChip(Shape shape, const QString &text, const QString &accessibleName, const QColor &color,
                       QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_shape(shape)
    , m_color(color)
    , m_outline(color)
{
    setText(text);
    // The name is passed apart from the text because a swatch paints no text, and a day circle has
    // room for very little.
    setAccessibleName(accessibleName);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    setFont(theme::font(shape == Shape::dayCircle ? 11 : 12));
}

void ChoiceChip::setColors(const QColor &fill, const QColor &outline)
{
    m_color = fill;
    m_outline = outline;
    update();
}

QSize ChoiceChip::sizeHint() const
{
    switch (m_shape) {
    case Shape::dayCircle: return {30, 30};
    case Shape::swatch: return {22, 22};
    case Shape::statusChip: break;
    }
    // Measured in the heavier weight of the checked state, so choosing a chip does not change its
    // width. A text 40 wide gives 40 + 24 = 64.
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    return QSize(QFontMetrics(bold).horizontalAdvance(text()) + 24, QFontMetrics(bold).height() + 16);
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // Drops the alpha of the fill, so chips and day circles fade from the full colour; the swatch
    // below uses the fill with its alpha.
    const QColor opaque(m_color.red(), m_color.green(), m_color.blue());
    if (m_shape == Shape::swatch) {
        // Keeps the swatch at 22 points, centred in whatever room the layout gives: a widget 30
        // wide shifts it by 4.
        const QRectF box = QRectF(0, 0, 22, 22).translated((width() - 22) / 2.0, (height() - 22) / 2.0);
        painter.setBrush(m_color);
        painter.setPen(QPen(m_outline, 1.5));
        // Half the pen's width is taken off on every side, so the stroke stays inside the box.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
        if (on) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 2));
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 5, 5);
        }
        if (hasFocus())
            paintFocusRing(painter, box.adjusted(-2, -2, 2, 2), 7);
        return;
    }
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(on ? theme::faded(opaque, 0.3) : theme::white(0.06));
    painter.setPen(QPen(on ? theme::faded(opaque, 0.6) : theme::white(0.12), 1));
    // For a 30 by 30 day circle the box is 29 high, and a radius of 14.5 closes it into a circle.
    const qreal radius = m_shape == Shape::dayCircle ? box.height() / 2 : 8;
    painter.drawRoundedRect(box, radius, radius);
    if (hasFocus())
        paintFocusRing(painter, rect(), radius);
    QFont face = font();
    face.setWeight(on ? QFont::DemiBold : QFont::Normal);
    painter.setFont(face);
    painter.setPen(on ? theme::white() : theme::white(m_shape == Shape::dayCircle ? 0.5 : 0.6));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

HeaderLink::HeaderLink(Look look, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_look(look)
{
    setText(look == Look::back ? QStringLiteral("Back") : QStringLiteral("Edit"));
    setAccessibleName(text());
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
    setFont(theme::font(look == Look::back ? 13 : 12, QFont::Medium));
}

QSize HeaderLink::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Symbol, gap and text, the same 12 + 4 that paintEvent puts before the text. The edit look
    // adds 20, which is 10 on either side within its filled background.
    const int inner = 12 + 4 + metrics.horizontalAdvance(text());
    return m_look == Look::back ? QSize(inner + 2, metrics.height() + 4) : QSize(inner + 20, metrics.height() + 12);
}

void HeaderLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hover = isHovering();
    QColor color;
    int left = 0;
    QString symbol;
    if (m_look == Look::back) {
        color = hover ? theme::white() : theme::white(0.7);
        symbol = QStringLiteral("chevron.left");
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::white(hover ? 0.1 : 0.06));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        color = hover ? theme::accent() : theme::white(0.8);
        symbol = QStringLiteral("pencil.and.outline");
        // Matches the left half of the 20 extra points in sizeHint; the back look has no
        // background and starts at 0.
        left = 10;
    }
    paintSymbol(painter, symbol, QRectF(left, height() / 2.0 - 6, 12, 12), color, QFont::DemiBold);
    painter.setFont(font());
    painter.setPen(color);
    painter.drawText(QRect(left + 16, 0, width() - left - 16, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus())
        paintFocusRing(painter, rect(), m_look == Look::back ? 4 : 8);
}

} // namespace wenu
