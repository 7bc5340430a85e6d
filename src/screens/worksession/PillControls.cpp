/*
 * Implements the small controls of the work session pill, each of which paints itself from a few
 * values set from outside. They decide nothing about the session: the queue icon and the stop
 * control report the pointer through signals, and setLit and setLook bring back how they should
 * look. Setters compare with the current value or animation target first, so the pill can call
 * them on every tick without needless repaints or restarted animations.
 */
#include "screens/worksession/PillControls.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/controls/VisualEffectBlur.h"
#include "panel/theme/QuietPainting.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wenu {

namespace {

// Resting and widened width of the stop control, as targetWidth reports them.
constexpr int stopSize = 44;
constexpr int stopWidened = 150;

} // namespace

TaskCheckbox::TaskCheckbox(QWidget *parent)
    : PlainButton(parent)
{
    setAccessibleName(QStringLiteral("Complete task"));
    setAccessibleRole(this, QAccessible::CheckBox);
    setCursor(Qt::PointingHandCursor);
}

void TaskCheckbox::setTicked(bool ticked)
{
    // Setting the same state again causes no repaint.
    if (m_ticked == ticked)
        return;
    m_ticked = ticked;
    update();
}

void TaskCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.4 pen width, so the whole stroke falls inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    painter.setPen(QPen(m_ticked ? theme::systemGreen(0.9) : theme::white(0.8), 1.4));
    painter.setBrush(Qt::NoBrush);
    // Repainted with the pill's every tick, so in bands that wake no other thread.
    paintInBands(painter, rect(), [&] { painter.drawRoundedRect(box, 6, 6); });
    if (m_ticked)
        paintSymbol(painter, QStringLiteral("checkmark"), QRectF(rect()).adjusted(4, 4, -4, -4), theme::systemGreen(),
                    QFont::DemiBold);
}

QueueIconButton::QueueIconButton(QWidget *parent)
    : PlainButton(parent)
    , m_lit(new AnimatedValue(this))
{
    setAccessibleName(QStringLiteral("Task queue"));
    // Without tracking, moves would arrive only while a mouse button is held and hovering would go
    // unnoticed.
    setMouseTracking(true);
}

// The single place where the hover state changes. The signal goes out only on a real change, so
// the several events that can end a hover don't report it twice.
void QueueIconButton::setPointerOver(bool over)
{
    if (std::exchange(m_pointerOver, over) != over)
        Q_EMIT pointerOverChanged(over);
}

void QueueIconButton::mouseMoveEvent(QMouseEvent *event)
{
    PlainButton::mouseMoveEvent(event);
    // The position is checked because a held mouse button keeps sending moves to the icon after
    // the pointer has left it.
    setPointerOver(rect().contains(event->position().toPoint()));
}

void QueueIconButton::leaveEvent(QEvent *event)
{
    PlainButton::leaveEvent(event);
    setPointerOver(false);
}

void QueueIconButton::hideEvent(QHideEvent *event)
{
    PlainButton::hideEvent(event);
    // A hidden icon can't be hovered, so the state is cleared here and does not linger until the
    // icon is shown again.
    setPointerOver(false);
}

void QueueIconButton::moveEvent(QMoveEvent *event)
{
    PlainButton::moveEvent(event);
    // A pointer at rest that the icon slid away from leaves it without a leave event.
    if (m_pointerOver && !rect().contains(mapFromGlobal(QCursor::pos())))
        setPointerOver(false);
}

void QueueIconButton::setLit(bool lit)
{
    // Compares with the target and not the current value, so repeating a call in mid-animation
    // doesn't start it over.
    if (m_lit->target() != (lit ? 1.0 : 0.0))
        m_lit->animateTo(lit ? 1.0 : 0.0, theme::motion::hover);
}

void QueueIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol's white goes from 0.6 unlit to 1.0 lit; halfway through the animation it is 0.8.
    paintSymbol(painter, QStringLiteral("list.bullet"), QRectF(rect()).adjusted(2, 2, -2, -2),
                theme::white(0.6 + 0.4 * m_lit->value()), QFont::DemiBold);
}

BannerMessage::BannerMessage(QWidget *parent)
    : QWidget(parent)
{
    // Clicks and hovering pass through the text to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleRole(this, QAccessible::StaticText);
}

// Takes the message twice: whole for the screen reader, and already split into lines for painting.
// The two are compared separately, because a different message can yield the same visible lines
// when its end is cut off.
void BannerMessage::setMessage(const QString &message, const QStringList &lines, const QFont &font)
{
    if (accessibleName() != message)
        setAccessibleName(message);
    if (m_lines == lines && m_font == font)
        return;
    m_lines = lines;
    m_font = font;
    update();
}

void BannerMessage::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    update();
}

// Draws each line as given, one font height apart, and does no wrapping; the lines must already
// fit the width in this font.
void BannerMessage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_opacity);
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    const double lineHeight = QFontMetricsF(m_font).height();
    double y = 0;
    for (const QString &line : std::as_const(m_lines)) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

StopControl::StopControl(QWidget *parent)
    : PlainButton(parent)
    , m_label(new AnimatedValue(this))
    , m_shine(new AnimatedValue(this))
    , m_shinePosition(new AnimatedValue(this, 0.5))
{
    setAccessibleName(QStringLiteral("End session"));
    markDestructive(this);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

// Gives the final width as soon as setLook is called, not the width reached so far.
int StopControl::targetWidth() const
{
    return m_widened ? stopWidened : stopSize;
}

// Sets three independent animations going. Each one restarts only if its own target changed, so a
// moving shine doesn't disturb the label's fade.
void StopControl::setLook(bool widened, bool shining, double shinePosition)
{
    m_widened = widened;
    if (m_label->target() != (widened ? 1.0 : 0.0))
        m_label->animateTo(widened ? 1.0 : 0.0, theme::motion::heightSpring);
    if (m_shine->target() != (shining ? 1.0 : 0.0))
        m_shine->animateTo(shining ? 1.0 : 0.0, theme::motion::hover);
    if (m_shinePosition->target() != shinePosition)
        m_shinePosition->animateTo(shinePosition, theme::motion::pillShineFollow);
}

void StopControl::mouseMoveEvent(QMouseEvent *event)
{
    // The width goes along with x so that the receiver can work out a share of it. While a mouse
    // button is held, x may lie outside 0 to width.
    Q_EMIT pointerMoved(event->position().x(), width());
    PlainButton::mouseMoveEvent(event);
}

void StopControl::enterEvent(QEnterEvent *event)
{
    // Reports the position on entry too, as a pointer that stops right there sends no further
    // move.
    Q_EMIT pointerMoved(event->position().x(), width());
    PlainButton::enterEvent(event);
}

void StopControl::leaveEvent(QEvent *event)
{
    Q_EMIT pointerMoved(std::nullopt, width());
    PlainButton::leaveEvent(event);
}

void StopControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the 1.2 pen width, so the outline isn't cut at the widget's edge. The radius of 22
    // makes the control round at its resting width of 44.
    const QRectF bounds = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 22, 22);
    // A shape as tall as the pill, in bands that wake no other thread.
    paintInBands(painter, rect(), [&] {
        painter.save();
        // Intersecting keeps any clip that is already set on the painter; replacing it would let a
        // band paint outside its part.
        painter.setClipPath(shape, Qt::IntersectClip);
        VisualEffectBlur::paintMaterial(painter, rect());
        if (m_shine->value() > 0) {
            // A soft band whose centre follows the pointer.
            const double w = width();
            // The band is 1.2 times the control's width and starts 0.6 widths left of its centre.
            // At a width of 150 and a position of 0.5 it runs from -15 to 165, centred on 75.
            const double left = w * m_shinePosition->value() - 0.6 * w;
            QLinearGradient band(left, 0, left + 1.2 * w, 0);
            const double o = m_shine->value();
            band.setStops({{0, theme::white(0)},
                           {0.2, theme::white(0.08 * o)},
                           {0.4, theme::white(0.18 * o)},
                           {0.5, theme::white(0.22 * o)},
                           {0.6, theme::white(0.18 * o)},
                           {0.8, theme::white(0.08 * o)},
                           {1, theme::white(0)}});
            painter.fillRect(QRectF(left, 0, 1.2 * w, height()), band);
        }
        // Lifts the clip before the outline is drawn, since the clip would cut away the outer half
        // of the stroke.
        painter.restore();
        painter.setPen(QPen(theme::mix(theme::white(0.25), theme::white(0.4), m_label->value()), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    });

    // A left offset of 15 centres the 14 wide symbol at the resting width of 44. It stays there as
    // the control widens, leaving the room to its right for the label.
    paintSymbol(painter, QStringLiteral("stop.fill"), QRectF(15, (height() - 14) / 2.0, 14, 14), Qt::white,
                QFont::DemiBold);
    if (m_label->value() > 0.01) {
        painter.setOpacity(m_label->value());
        painter.setFont(theme::font(13, QFont::Medium));
        painter.setPen(Qt::white);
        // The text starts at 48, beyond the resting width, so it comes into view only as the
        // control widens. The maximum keeps the width from going negative while the control is
        // narrower than that.
        painter.drawText(QRectF(48, 0, std::max(0, width() - 48), height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("End session?"));
    }
}

} // namespace wenu
