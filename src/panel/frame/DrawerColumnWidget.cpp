#include "panel/frame/DrawerColumnWidget.h"

#include "base/Clock.h"
#include "panel/controls/DrawerHeightFit.h"
#include "panel/controls/KeyboardFocus.h"
#include "panel/frame/ScreenFactory.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Animation.h"
#include "panel/theme/Theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QKeyEvent>

#include <iterator>
#include <utility>

namespace wenu::panel {

namespace geometry = theme::geometry;

namespace {

// Time for the panel's opening and its first loads.
constexpr Clock::Duration preparationDelay = std::chrono::seconds(1);
constexpr DrawerSlot preparedSlots[] = {DrawerSlot::taskEditor, DrawerSlot::settings};

} // namespace

DrawerColumnWidget::DrawerColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_factory(factory)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_drawers.reserve(allDrawerSlots.size());
    for (DrawerSlot slot : allDrawerSlots)
        m_drawers.push_back({slot});
    connect(&view.drawers(), &DrawerColumn::drawersChanged, this, &DrawerColumnWidget::sync);
}

void DrawerColumnWidget::build(Drawer &drawer)
{
    // Each drawer is built when it first opens: built together, the twelve
    // cost the first opening a frame and more, and most are never seen.
    if (drawer.widget)
        return;
    drawer.widget = m_factory.drawer(m_view, drawer.slot, this);
    drawer.fade = new QGraphicsOpacityEffect(drawer.widget);
    drawer.fade->setOpacity(0);
    drawer.fade->setEnabled(false);
    drawer.widget->setGraphicsEffect(drawer.fade);
    drawer.widget->hide();
    drawer.slide = new AnimatedValue(this);
    drawer.opacity = new AnimatedValue(this);
    const std::size_t index = std::size_t(drawer.slot);
    for (AnimatedValue *value : {drawer.slide, drawer.opacity})
        connect(value, &AnimatedValue::valueChanged, this, [this, index] { place(m_drawers[index]); });
}

void DrawerColumnWidget::prepareSoon()
{
    if (std::exchange(m_preparing, true))
        return;
    m_view.clock().singleShot(preparationDelay, this, [this] { prepare(0, false); });
}

void DrawerColumnWidget::prepare(std::size_t next, bool built)
{
    if (next >= std::size(preparedSlots))
        return;
    Drawer &drawer = m_drawers[std::size_t(preparedSlots[next])];
    const auto then = [this](std::size_t index, bool built) {
        m_view.clock().singleShot(Clock::Duration::zero(), this, [this, index, built] { prepare(index, built); });
    };
    if (!built) {
        // One opened already has been painted on screen.
        if (drawer.widget) {
            then(next + 1, false);
        } else {
            build(drawer);
            place(drawer);
            then(next, true);
        }
        return;
    }
    if (!drawer.shown && drawer.widget->isHidden()) {
        // The fade is fully out while the drawer is hidden; off, the paint reaches every child.
        const bool fading = drawer.fade->isEnabled();
        drawer.fade->setEnabled(false);
        const qreal ratio = devicePixelRatioF();
        QImage image((QSizeF(drawer.widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            drawer.widget->render(&image);
        }
        drawer.fade->setEnabled(fading);
    }
    then(next + 1, false);
}

QWidget *DrawerColumnWidget::drawerWidget(DrawerSlot slot)
{
    Drawer &drawer = m_drawers[std::size_t(slot)];
    build(drawer);
    return drawer.widget;
}

double DrawerColumnWidget::slideProgress(DrawerSlot slot) const
{
    const AnimatedValue *slide = m_drawers[std::size_t(slot)].slide;
    return slide ? slide->value() : 0;
}

void DrawerColumnWidget::sync()
{
    for (Drawer &drawer : m_drawers) {
        const bool shown = m_view.drawers().isShown(drawer.slot);
        if (shown == drawer.shown)
            continue;
        build(drawer);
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
    const int height = DrawerHeightFit::fittedHeight(*drawer.widget);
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

void DrawerColumnWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Another screen, or the panel's room changed: each drawer takes what room it has now.
    for (Drawer &drawer : m_drawers) {
        if (!drawer.widget)
            continue;
        place(drawer);
        if (drawer.shown)
            reportHeight(drawer);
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
    m_view.drawers().setMeasuredHeight(presentation(drawer.slot).heightKey,
                                       DrawerHeightFit::fittedHeight(*drawer.widget));
}

} // namespace wenu::panel
