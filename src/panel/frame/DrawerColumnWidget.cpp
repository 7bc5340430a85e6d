#include "panel/frame/DrawerColumnWidget.h"

#include "panel/controls/KeyboardFocus.h"
#include "panel/frame/ScreenFactory.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>

namespace wenu::panel {

namespace geometry = theme::geometry;

DrawerColumnWidget::DrawerColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_factory(factory)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_untilBuilt = connect(&view.drawers(), &DrawerColumn::drawersChanged, this, [this] {
        for (DrawerSlot slot : allDrawerSlots) {
            if (m_view.drawers().isShown(slot))
                return build();
        }
    });
}

void DrawerColumnWidget::build()
{
    // Twelve drawers cost a good part of the program's start, and none is seen
    // before the first opens.
    if (!m_drawers.empty())
        return;
    disconnect(m_untilBuilt);
    m_drawers.reserve(allDrawerSlots.size());
    for (DrawerSlot slot : allDrawerSlots) {
        QWidget *widget = m_factory.drawer(m_view, slot, this);
        auto *fade = new QGraphicsOpacityEffect(widget);
        fade->setOpacity(0);
        fade->setEnabled(false);
        widget->setGraphicsEffect(fade);
        widget->hide();
        const std::size_t index = m_drawers.size();
        auto *slide = new AnimatedValue(this);
        auto *opacity = new AnimatedValue(this);
        for (AnimatedValue *value : {slide, opacity})
            connect(value, &AnimatedValue::valueChanged, this, [this, index] { place(m_drawers[index]); });
        m_drawers.push_back({slot, widget, fade, slide, opacity, false});
    }
    connect(&m_view.drawers(), &DrawerColumn::drawersChanged, this, &DrawerColumnWidget::sync);
    sync();
}

QWidget *DrawerColumnWidget::drawerWidget(DrawerSlot slot)
{
    build();
    return m_drawers[std::size_t(slot)].widget;
}

double DrawerColumnWidget::slideProgress(DrawerSlot slot) const
{
    return m_drawers.empty() ? 0 : m_drawers[std::size_t(slot)].slide->value();
}

void DrawerColumnWidget::sync()
{
    for (Drawer &drawer : m_drawers) {
        const bool shown = m_view.drawers().isShown(drawer.slot);
        if (shown == drawer.shown)
            continue;
        drawer.shown = shown;
        const DrawerPresentation how = presentation(drawer.slot);
        const theme::Motion fade = how.fade.value_or(theme::motion::drawerClose);
        if (shown) {
            // The press that opened it sees it move in the next frame.
            drawer.slide->animateToAtOnce(1, how.slide);
            drawer.opacity->animateToAtOnce(1, fade);
        } else {
            drawer.slide->animateTo(0, how.slide);
            drawer.opacity->animateTo(0, fade);
        }
        if (shown) {
            reportHeight(drawer);
            drawer.widget->show();
            // A shown drawer lies above the hidden ones, later slots on top.
            for (Drawer &other : m_drawers) {
                if (other.shown)
                    other.widget->raise();
            }
            takeFocus(drawer);
        } else {
            giveFocusBack(drawer);
        }
        place(drawer);
    }
}

void DrawerColumnWidget::place(Drawer &drawer)
{
    const double width = geometry::drawerWidth;
    const int height = drawer.widget->sizeHint().height();
    const double slide = drawer.slide->value();
    drawer.widget->setGeometry(int(-width * (1 - slide)), 0, int(width), height);
    const double opacity = drawer.opacity->value();
    // The effect costs an offscreen pass; it is on only while fading.
    drawer.fade->setEnabled(opacity < 1);
    drawer.fade->setOpacity(opacity);
    drawer.widget->setAttribute(Qt::WA_TransparentForMouseEvents, !drawer.shown);
    if (!drawer.shown && slide <= 0 && opacity <= 0) {
        drawer.widget->hide();
        releaseHiddenFocus(drawer.widget);
    }
}

void DrawerColumnWidget::takeFocus(Drawer &drawer)
{
    QWidget *focused = QApplication::focusWidget();
    if (drawer.widget->isAncestorOf(focused))
        return;
    // A drawer that opens over another leaves the opener to the one below.
    if (!focused || !isAncestorOf(focused))
        drawer.opener = focused;
    focusFirstIn(drawer.widget);
}

void DrawerColumnWidget::giveFocusBack(Drawer &drawer)
{
    const QPointer<QWidget> opener = std::exchange(drawer.opener, nullptr);
    QWidget *focused = QApplication::focusWidget();
    // Closing, the drawer still slides out: it leaves the focus chain at once.
    if (focused && !drawer.widget->isAncestorOf(focused))
        return;
    if (takesTabFocus(opener)) {
        opener->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (auto it = m_drawers.rbegin(); it != m_drawers.rend(); ++it) {
        if (it->shown && focusFirstIn(it->widget))
            return;
    }
    if (focused)
        focused->clearFocus();
}

void DrawerColumnWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    for (auto it = m_drawers.rbegin(); it != m_drawers.rend(); ++it) {
        if (it->shown) {
            m_view.drawers().closeDrawer(it->slot);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void DrawerColumnWidget::reportHeight(const Drawer &drawer)
{
    m_view.drawers().setMeasuredHeight(presentation(drawer.slot).heightKey, drawer.widget->sizeHint().height());
}

} // namespace wenu::panel
