#pragma once

#include "panel/ports/DrawerSlot.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QGraphicsOpacityEffect;

namespace wenu {
class AnimatedValue;
}

namespace wenu::panel {

class ContentView;
class ScreenFactory;

// The drawer column on screen: all twelve drawers stacked at its top-left,
// a hidden one slid out to the left by its width, transparent and deaf. The
// drawers are built when the first opens, or when one is asked for.
class DrawerColumnWidget : public QWidget
{
    Q_OBJECT

public:
    DrawerColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent = nullptr);

    QWidget *drawerWidget(DrawerSlot slot);
    // How far the drawer is slid in, 0 (hidden) to 1 (in place).
    double slideProgress(DrawerSlot slot) const;

private:
    struct Drawer
    {
        DrawerSlot slot;
        QWidget *widget;
        QGraphicsOpacityEffect *fade;
        AnimatedValue *slide;
        AnimatedValue *opacity;
        bool shown;
        // What had the keyboard focus when the drawer opened; it gets it back.
        QPointer<QWidget> opener = {};
    };

protected:
    // Escape that no drawer took closes the top one.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void sync();
    void place(Drawer &drawer);
    void reportHeight(const Drawer &drawer);
    void takeFocus(Drawer &drawer);
    void giveFocusBack(Drawer &drawer);

    ContentView &m_view;
    ScreenFactory &m_factory;
    std::vector<Drawer> m_drawers;
    QMetaObject::Connection m_untilBuilt;
};

} // namespace wenu::panel
