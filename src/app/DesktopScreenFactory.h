#pragma once

#include "backend/api/BackendStores.h"
#include "panel/placeholders/PlaceholderScreenFactory.h"

namespace wenu {

class AppState;
class PanelViewModel;
class WorkSessionList;

// The program's screens: the real mini and full panels, fed from the shell's
// state and the view model, and the task screens; the screens not built yet
// stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // All must outlive the screens made.
    // The stores are those the state is made over; the task editor reads some itself.
    DesktopScreenFactory(AppState &state, const BackendStores &stores, PanelViewModel &model,
                         WorkSessionList &sessions);

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *drawer(panel::ContentView &view, panel::DrawerSlot slot, QWidget *parent) override;

private:
    AppState &m_state;
    BackendStores m_stores;
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
};

} // namespace wenu
