#include "screens/tasks/TaskEditorControls.h"

#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::accent(0.9), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    painter.restore();
}

TaskDrawerButton::TaskDrawerButton(const QString &text, const QColor &tint, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_tint(tint)
{
    setText(text);
    setFont(theme::font(13));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TaskDrawerButton::setVerticalPadding(int padding)
{
    m_verticalPadding = padding;
    updateGeometry();
}

void TaskDrawerButton::setStrengths(qreal fill, qreal outline, qreal hoverOutline)
{
    m_fill = fill;
    m_outline = outline;
    m_hoverOutline = hoverOutline;
    update();
}

QSize TaskDrawerButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 24, metrics.height() + 2 * m_verticalPadding);
}

void TaskDrawerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal outline = m_outline + (m_hoverOutline - m_outline) * hoverProgress();
    painter.setPen(QPen(theme::faded(m_tint, outline), 1));
    painter.setBrush(theme::faded(m_tint, m_fill));
    painter.drawRoundedRect(box, 10, 10);
    if (hasFocus())
        paintFocusRing(painter, rect(), 10);
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 16));
}

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
    , m_knob(new AnimatedValue(this))
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
}

void ToggleSwitch::checkStateSet()
{
    PlainButton::checkStateSet();
    m_knob->animateTo(isChecked() ? 1 : 0, theme::timing::openClose);
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(32, 20);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(0, 0, 30.4, 17.6).translated((width() - 30.4) / 2, (height() - 17.6) / 2);
    const qreal on = m_knob->value();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::mix(theme::white(0.2), theme::accent(), on));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal knob = track.height() - 3;
    const qreal x = track.left() + 1.5 + (track.width() - knob - 3) * on;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
    if (hasFocus())
        paintFocusRing(painter, track.adjusted(-2, -2, 2, 2), track.height() / 2 + 2);
}

WeekdayChip::WeekdayChip(const QString &letter, const QString &dayName, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
{
    setText(letter);
    setAccessibleName(dayName);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
}

QSize WeekdayChip::sizeHint() const
{
    return QSize(28, 28);
}

void WeekdayChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QPointF(width() / 2.0 - 14, height() / 2.0 - 14), QSizeF(28, 28));
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? theme::accent() : theme::white(0.1));
    painter.drawEllipse(circle);
    if (hasFocus())
        paintFocusRing(painter, circle.adjusted(-1, -1, 1, 1), 15);
    painter.setFont(theme::font(11, QFont::Medium));
    painter.setPen(isChecked() ? theme::white() : theme::white(0.5));
    painter.drawText(circle, Qt::AlignCenter, text());
}

ParentTaskLink::ParentTaskLink(QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ParentTaskLink::setParentName(const QString &name)
{
    m_name = name;
    setAccessibleName(QStringLiteral("Subtask of ") + name);
    update();
}

QSize ParentTaskLink::sizeHint() const
{
    return QSize(200, QFontMetrics(theme::font(11)).height() + 4);
}

void ParentTaskLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = isHovering() ? theme::accent() : theme::white(0.6);
    const qreal middle = height() / 2.0;
    paintSymbol(painter, QStringLiteral("arrow.turn.up.left"), QRectF(0, middle - 5, 10, 10), color, QFont::Medium);
    const QString label = QStringLiteral("Subtask of");
    QFont regular = theme::font(11);
    painter.setFont(regular);
    painter.setPen(color);
    const QFontMetrics metrics(regular);
    const int labelLeft = 14;
    const QRect text(labelLeft, 0, metrics.horizontalAdvance(label), height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
    const QFont medium = theme::font(11, QFont::Medium);
    painter.setFont(medium);
    const int nameLeft = text.right() + 1 + 4;
    const QString name = QFontMetrics(medium).elidedText(m_name, Qt::ElideRight, qMax(0, width() - nameLeft));
    painter.drawText(QRect(nameLeft, 0, width() - nameLeft, height()), Qt::AlignVCenter | Qt::AlignLeft, name);
    if (hasFocus())
        paintFocusRing(painter, rect(), 4);
}

ActivitySpinner::ActivitySpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new AnimatedValue(this))
{
    setAccessibleName(QStringLiteral("Loading"));
}

void ActivitySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->loop(0, 360, 900, QEasingCurve::Linear);
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->setValue(0);
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(theme::white(0.15), 1.5));
    painter.drawEllipse(ring);
    painter.setPen(QPen(theme::white(0.6), 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, int(-m_turn->value() * 16), 90 * 16);
}

} // namespace wenu
