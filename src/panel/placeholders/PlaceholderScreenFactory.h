#pragma once

#include "panel/frame/ScreenFactory.h"

namespace wenu::panel {

// A glass card per screen that names it and offers its main actions, so the
// shell runs before the real screens exist.
class PlaceholderScreenFactory : public ScreenFactory
{
public:
    QWidget *loginPanel(ContentView &view, QWidget *parent) override;
    QWidget *passwordReset(ContentView &view, QWidget *parent) override;
    QWidget *workSessionPill(ContentView &view, QWidget *parent) override;
    QWidget *updatePrompt(ContentView &view, bool dismissible, QWidget *parent) override;
    QWidget *onboarding(ContentView &view, QWidget *parent) override;
    QWidget *fullPanel(ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(ContentView &view, QWidget *parent) override;
    QWidget *page(ContentView &view, PanelPage page, QWidget *parent) override;
    QWidget *chat(ContentView &view, QWidget *parent) override;
    QWidget *footer(ContentView &view, QWidget *parent) override;
    QWidget *drawer(ContentView &view, DrawerSlot slot, QWidget *parent) override;
};

} // namespace wenu::panel
