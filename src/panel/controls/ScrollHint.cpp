#include "panel/controls/ScrollHint.h"

#include "panel/controls/AccessibleRole.h"
#include "panel/theme/Symbols.h"
#include "panel/theme/Theme.h"

#include <QEvent>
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
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A screen reader, and the journeys' layout check, hear it as the form's scroll bar.
    setAccessibleRole(this, QAccessible::ScrollBar);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
    const QScrollBar *bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollHint::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollHint::follow);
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
    update();
}

void ScrollHint::paintEvent(QPaintEvent *)
{
    if (!pointsDown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chevron(width() / 2.0 - chevronSize / 2, (height() - chevronSize) / 2, chevronSize, chevronSize);
    paintSymbol(painter, QStringLiteral("chevron.down"), chevron, theme::white(0.7), QFont::DemiBold);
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
