#pragma once

#include "panel/placeholders/PlaceholderScreenFactory.h"

namespace wenu {

class PanelViewModel;
class WorkSessionList;

// The program's screens: the real mini and full panels, fed from the shell's
// state and the view model; the screens not built yet stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // Both must outlive the screens made.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions);

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;

private:
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
};

} // namespace wenu
