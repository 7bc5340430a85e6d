#pragma once

#include "panel/ports/DrawerSlot.h"
#include "panel/ports/PanelState.h"

class QWidget;

namespace wenu::panel {

class ContentView;

// Builds the screens the shell hosts; each screen acts through the view it is
// given. The placeholder factory stands in until the real screens exist.
class ScreenFactory
{
public:
    virtual ~ScreenFactory() = default;

    virtual QWidget *loginPanel(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *passwordReset(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *workSessionPill(ContentView &view, QWidget *parent) = 0;
    // The update prompt; it offers to put the update off only when dismissible.
    virtual QWidget *updatePrompt(ContentView &view, bool dismissible, QWidget *parent) = 0;
    virtual QWidget *onboarding(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *fullPanel(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *miniPanel(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *page(ContentView &view, PanelPage page, QWidget *parent) = 0;
    virtual QWidget *chat(ContentView &view, QWidget *parent) = 0;
    virtual QWidget *footer(ContentView &view, QWidget *parent) = 0;
    // A drawer reports its height through the drawer column's measured heights.
    virtual QWidget *drawer(ContentView &view, DrawerSlot slot, QWidget *parent) = 0;
};

} // namespace wenu::panel
