/*
 * Paints the small controls of the task editor by hand: a checkable weekday circle, a link naming
 * the parent task, and a turning ring. The two buttons take their colours from the checked or
 * hover state at paint time and draw their own focus ring. The spinner's angle comes from an
 * animated value that is started when the widget is shown and set back to 0 when it is hidden.
 */
#include "screens/tasks/TaskEditorControls.h"

#include "panel/controls/FocusRing.h"
#include "panel/controls/Spinner.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/TextLines.h"
#include "panel/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace wenu {

WeekdayChip::WeekdayChip(const QString &letter, const QString &dayName, QWidget *parent)
    : PlainButton(parent, theme::timing::hover)
{
    setText(letter);
    // The letter alone is ambiguous, since S and T each stand for two days, so assistive tools get
    // the full day name.
    setAccessibleName(dayName);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setPaintsOwnFocusRing();
}

QSize WeekdayChip::sizeHint() const
{
    return QSize(28, 28);
}

void WeekdayChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle stays 28 wide and centred whatever size the layout gives. The focus ring lies 1
    // outside it, hence its corner radius of 28 / 2 + 1 = 15.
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
    setPaintsOwnFocusRing();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The name is painted by hand, so a new one needs its own update() to appear.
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
    // QRect::right() is left + width - 1, so the 1 restores the true edge and 4 is the gap. A
    // label 50 wide ends at right() 63, and the name starts at 68.
    const int nameLeft = text.right() + 1 + 4;
    // The name gets what is left of the row and is elided to it; qMax keeps that width from going
    // negative in a very narrow row.
    const QString name = elidedLine(medium, m_name, qMax(0, width() - nameLeft));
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
    m_turn->loop(0, 360, theme::motion::spinnerTurn);
}

void ActivitySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->setValue(0);
}

void ActivitySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ring keeps a stroke's width inside the widget's edge.
    paintSpinner(painter, QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), m_turn->value(), theme::white(0.6),
                 {1.5, 0, 90, theme::white(0.15)});
}

} // namespace wenu
