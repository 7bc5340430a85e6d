#include "panel/controls/SeeThroughScroll.h"

#include "panel/controls/KeyboardFocus.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace wenu {

namespace {

// Room kept above and below a control brought into view: its field's label
// above it, the gap to the next below.
constexpr int contextMargin = 24;

} // namespace

void setSeeThroughContent(QScrollArea *area, QWidget *content)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAttribute(Qt::WA_TranslucentBackground);
    area->viewport()->setAutoFillBackground(false);
    area->setWidgetResizable(true);
    // The area is no control of its own: Tab goes straight to what it holds.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    // setWidget gives the content an opaque background of its own.
    content->setAutoFillBackground(false);
    // Qt scrolls only for a Tab the area passes on itself; the focus also
    // comes in from the drawer's header and buttons, by Shift+Tab, or as a
    // drawer opens. A click lands on what already shows and scrolls nothing.
    followFocus(area, [area](QWidget *, QWidget *now) {
        const QWidget *inside = area->widget();
        if (now && inside && inside->isAncestorOf(now) && QApplication::mouseButtons() == Qt::NoButton)
            bringIntoView(area, now);
    });
}

void bringIntoView(QScrollArea *area, QWidget *control)
{
    QWidget *content = area->widget();
    if (!content || !control || !content->isAncestorOf(control))
        return;
    QWidget *face = control;
    while (face->parentWidget() && face->parentWidget()->focusProxy() == face && face->parentWidget() != content)
        face = face->parentWidget();
    const QRect shown(face->mapTo(content, QPoint(0, 0)), face->size());
    QScrollBar *bar = area->verticalScrollBar();
    const int view = area->viewport()->height();
    const int top = bar->value();
    if (shown.top() >= top && shown.bottom() < top + view)
        return;
    if (shown.height() > view && shown.top() < top + view && shown.bottom() >= top)
        return;
    if (shown.top() < top)
        bar->setValue(shown.top() - contextMargin);
    else
        bar->setValue(qMin(shown.top() - contextMargin, shown.bottom() + 1 + contextMargin - view));
}

} // namespace wenu
