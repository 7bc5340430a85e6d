#include "panel/controls/SeeThroughScroll.h"

#include <QScrollArea>

namespace wenu {

void setSeeThroughContent(QScrollArea *area, QWidget *content)
{
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAttribute(Qt::WA_TranslucentBackground);
    area->viewport()->setAutoFillBackground(false);
    area->setWidgetResizable(true);
    // The area is no control of its own: Tab goes straight to what it holds,
    // which it scrolls into view.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    // setWidget gives the content an opaque background of its own.
    content->setAutoFillBackground(false);
}

} // namespace wenu
