/*
 * Paints a symbol that changes colour and size with the hover progress of PlainButton and turns
 * with an animated rotation. The setters for looks store a value and ask for a repaint, while
 * padding asks for a new layout because it enters the size hint. Painting and the focus ring both
 * start from symbolRect(), which keeps them on the same centre. The section button and the chevron
 * at the end are presets of this one class.
 */
#include "panel/controls/SymbolButton.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>

namespace wenu {

SymbolButton::SymbolButton(const QString &symbolName, qreal size, QFont::Weight weight, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_symbolName(symbolName)
    , m_size(size)
    , m_weight(weight)
    , m_rest(theme::white(0.8))
    , m_hoverColor(theme::white(1.0))
    , m_activeColor(theme::accent())
    , m_padding(3, 3, 3, 3)
    , m_rotation(new AnimatedValue(this))
{
    setAccessibleName(symbolName);
}

void SymbolButton::setSymbolName(const QString &name)
{
    // A name the owner gave says what the button does; only the stand-in
    // symbol name follows the symbol.
    if (accessibleName() == m_symbolName)
        setAccessibleName(name);
    // Replaced only now, as the comparison above needs the old name.
    m_symbolName = name;
    update();
}

void SymbolButton::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void SymbolButton::setColors(const QColor &rest, const QColor &hover)
{
    m_rest = rest;
    m_hoverColor = hover;
    update();
}

void SymbolButton::setActiveColor(const QColor &color)
{
    m_activeColor = color;
    update();
}

void SymbolButton::setHoverScale(qreal scale)
{
    m_hoverScale = scale;
    update();
}

void SymbolButton::setPadding(const QMargins &padding)
{
    m_padding = padding;
    updateGeometry();
}

void SymbolButton::setBackdrop(const QColor &color)
{
    m_backdrop = color;
    update();
}

void SymbolButton::setRotation(qreal degrees, int durationMs)
{
    m_rotation->animateTo(degrees, durationMs);
}

QColor SymbolButton::currentColor() const
{
    // Gives the colour being headed for at once, while paintEvent() blends from rest to hover by
    // hoverProgress().
    if (m_active)
        return m_activeColor;
    return isHovering() ? m_hoverColor : m_rest;
}

qreal SymbolButton::currentScale() const
{
    // With a hover scale of 1.1, half progress gives 1.05; a hover scale of 1 never changes the
    // size.
    return 1 + (m_hoverScale - 1) * hoverProgress();
}

QSize SymbolButton::sizeHint() const
{
    // Size 14 gives 16.1, rounded up to 17, and the default padding makes it 23.
    const int side = qCeil(m_size * 1.15);
    return QSize(side, side).grownBy(m_padding);
}

QRectF SymbolButton::symbolRect() const
{
    const QRectF area = QRectF(rect()).marginsRemoved(m_padding.toMarginsF());
    const qreal side = m_size * 1.15;
    // Centred in what the padding leaves, so uneven padding moves the symbol off the widget's
    // centre.
    return QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backdrop.alpha() > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_backdrop);
        // The largest circle that fits, drawn before the painter is transformed so that it neither
        // turns nor grows with the symbol.
        const qreal side = qMin(width(), height());
        painter.drawEllipse(QRectF(rect()).center(), side / 2, side / 2);
    }
    const QRectF box = symbolRect();
    const QColor color = m_active ? m_activeColor : theme::mix(m_rest, m_hoverColor, hoverProgress());
    // Rotation and scale act about the origin, so the symbol's centre is moved there and back;
    // otherwise the symbol would swing about the widget's corner.
    painter.translate(box.center());
    painter.rotate(m_rotation->value());
    painter.scale(currentScale(), currentScale());
    painter.translate(-box.center());
    paintSymbol(painter, m_symbolName, box, color, m_weight);
}

QRectF SymbolButton::focusRingRect() const
{
    const QRectF symbol = symbolRect();
    const qreal side = qMax(symbol.width(), symbol.height()) + 10;
    QRectF ring(0, 0, side, side);
    ring.moveCenter(symbol.center());
    // The ring leaves 5 on each side of the symbol but is cut to the widget: for size 14 with
    // default padding, 26.1 becomes 23.
    return ring.intersected(QRectF(rect()));
}

SectionHeaderButton::SectionHeaderButton(const QString &icon, bool isActive, std::function<void()> action,
                                         QWidget *parent)
    : SymbolButton(icon, 14, QFont::Medium, parent)
{
    // isActive sets only the starting state; later changes go through setActive().
    setActive(isActive);
    onClick(this, std::move(action));
}

SymbolButton *chevronLabel(const QString &systemName, qreal size, qreal opacity, QWidget *parent)
{
    auto *button = new SymbolButton(systemName, size, QFont::DemiBold, parent);
    // Equal colours here and a scale of 1 below cancel both hover effects.
    button->setColors(theme::white(opacity), theme::white(opacity));
    button->setHoverScale(1);
    button->setPadding(QMargins(6, 6, 6, 6));
    return button;
}

} // namespace wenu
