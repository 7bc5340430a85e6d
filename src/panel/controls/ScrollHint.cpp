#include "panel/controls/ScrollHint.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace wenu {

namespace {

constexpr qreal chevronSize = 10;

} // namespace

ScrollHint::ScrollHint(QScrollArea *area, QWidget *parent)
    : QWidget(parent)
    , m_area(area)
    , m_hover(new AnimatedValue(this))
    , m_scroll(new AnimatedValue(this))
{
    // A screen reader, and the journeys' layout check, hear it as the form's scroll bar.
    setAccessibleRole(this, QAccessible::ScrollBar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
    const QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollHint::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollHint::follow);
    connect(m_scroll, &AnimatedValue::valueChanged, this,
            [this](qreal value) { m_area->verticalScrollBar()->setValue(qRound(value)); });
    area->installEventFilter(this);
}

bool ScrollHint::pointsDown() const
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    return isVisible() && bar->value() < bar->maximum();
}

QSize ScrollHint::sizeHint() const
{
    return {0, rowHeight};
}

int ScrollHint::nextStop() const
{
    const QScrollBar *bar = m_area->verticalScrollBar();
    const int top = bar->value();
    const int view = m_area->viewport()->height();
    int stop = top + view;
    // The first part of the form that the view's foot cuts or hides comes to the
    // top; one already at the top and taller than the view moves on by a page.
    const QLayout *parts = m_area->widget() ? m_area->widget()->layout() : nullptr;
    for (int i = 0; parts && i < parts->count(); ++i) {
        const QRect part = parts->itemAt(i)->geometry();
        if (part.isEmpty() || part.bottom() < top + view)
            continue;
        if (part.top() > top + view / 4)
            stop = part.top();
        break;
    }
    return qMin(stop, bar->maximum());
}

bool ScrollHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ScrollHint::follow()
{
    // Shown, the row takes its height from the view, so whether it is needed is
    // judged by the room the view has without it: the same answer whether the row
    // shows, so showing it never hides it again. The area's own geometry is read,
    // as its view and range follow it only at its next resize. While the row lies
    // under the area (shown, or hidden but not yet given back), its room is the area's.
    const QWidget *content = m_area->widget();
    if (!content)
        return;
    const int width = m_area->contentsRect().width();
    const int form = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const bool placed = geometry().top() == m_area->geometry().bottom() + 1;
    const bool needed = form > m_area->contentsRect().height() + (placed ? height() : 0);
    if (needed == isHidden())
        setVisible(needed);
    const bool acts = pointsDown();
    const QString name = acts ? QStringLiteral("Scroll down") : QString();
    if (accessibleName() != name)
        setAccessibleName(name);
    setCursor(acts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ScrollHint::moveOn()
{
    if (!pointsDown())
        return;
    m_scroll->setValue(m_area->verticalScrollBar()->value());
    m_scroll->animateTo(nextStop(), theme::motion::formPage);
}

void ScrollHint::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ScrollHint::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        moveOn();
}

void ScrollHint::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover->animateTo(1, theme::motion::hover);
}

void ScrollHint::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover->animateTo(0, theme::motion::hover);
}

void ScrollHint::paintEvent(QPaintEvent *)
{
    if (!pointsDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chevron(width() / 2.0 - chevronSize / 2, (height() - chevronSize) / 2, chevronSize, chevronSize);
    paintSymbol(painter, QStringLiteral("chevron.down"), chevron, theme::white(0.7 + 0.3 * m_hover->value()),
                QFont::DemiBold);
}

QBoxLayout *formWithScrollHint(QScrollArea *area, ScrollHint *&hint)
{
    hint = new ScrollHint(area);
    auto *form = new QVBoxLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(area, 1);
    form->addWidget(hint);
    return form;
}

} // namespace wenu
