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
// a hidden one slid out to the left by its width, transparent and deaf. Each
// drawer is built when it first opens, or when it is asked for.
class DrawerColumnWidget : public QWidget
{
    Q_OBJECT

public:
    DrawerColumnWidget(ContentView &view, ScreenFactory &factory, QWidget *parent = nullptr);

    QWidget *drawerWidget(DrawerSlot slot);
    // Builds the drawers opened most, each dear to build, one a turn once
    // the panel has had a moment, and paints each once offscreen: their
    // construction, fonts and glyphs then cost that moment, not the first
    // frame of their opening.
    void prepareSoon();
    // How far the drawer is slid in, 0 (hidden) to 1 (in place).
    double slideProgress(DrawerSlot slot) const;

private:
    struct Drawer
    {
        DrawerSlot slot;
        QWidget *widget = nullptr; // null until it first opens or is asked for
        QGraphicsOpacityEffect *fade = nullptr;
        AnimatedValue *slide = nullptr;
        AnimatedValue *opacity = nullptr;
        bool shown = false;
        // What had the keyboard focus when the drawer opened; it gets it back.
        QPointer<QWidget> opener = {};
    };

protected:
    // Escape that no drawer took closes the top one.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build(Drawer &drawer);
    // Builds the next prepared drawer, or paints it once built: a turn each.
    void prepare(std::size_t next, bool built);
    void sync();
    void place(Drawer &drawer);
    void reportHeight(const Drawer &drawer);
    void takeFocus(Drawer &drawer);
    void giveFocusBack(Drawer &drawer);

    ContentView &m_view;
    ScreenFactory &m_factory;
    std::vector<Drawer> m_drawers;
    bool m_preparing = false;
};

} // namespace wenu::panel
