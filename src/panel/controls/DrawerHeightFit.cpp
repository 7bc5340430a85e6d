#include "panel/controls/DrawerHeightFit.h"

#include <QEvent>
#include <QWidget>

namespace wenu {

DrawerHeightFit::DrawerHeightFit(QWidget &drawer, QWidget &content)
    : QObject(&drawer)
    , m_drawer(drawer)
{
    watch(content);
}

void DrawerHeightFit::watch(QWidget &part)
{
    part.installEventFilter(this);
}

int DrawerHeightFit::fittedHeight(const QWidget &drawer)
{
    const int asked = drawer.sizeHint().height();
    const QWidget *column = drawer.parentWidget();
    // A column not laid out yet has no room to tell.
    if (!column || column->height() <= 0)
        return asked;
    return qMax(0, qMin(asked, column->height() - qMax(0, drawer.y())));
}

void DrawerHeightFit::fit()
{
    const int height = fittedHeight(m_drawer);
    if (height != m_drawer.height() && m_drawer.isVisible())
        m_drawer.resize(m_drawer.width(), height);
    if (height != m_reportedHeight) {
        m_reportedHeight = height;
        Q_EMIT heightChanged(height);
    }
}

bool DrawerHeightFit::eventFilter(QObject *watched, QEvent *event)
{
    // After the layout has settled, so the size hints are the new ones.
    if (event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, &DrawerHeightFit::fit, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

} // namespace wenu
