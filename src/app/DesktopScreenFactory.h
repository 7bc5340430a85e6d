#pragma once

#include "panel/placeholders/PlaceholderScreenFactory.h"

namespace wenu {

class PanelViewModel;
class SessionSource;
class WorkSessionList;

// The program's screens: the real mini and full panels, fed from the shell's
// state and the view model; the screens not built yet stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // All must outlive the screens made.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SessionSource &session);

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *workSessionPill(panel::ContentView &view, QWidget *parent) override;
    QWidget *page(panel::ContentView &view, panel::PanelPage page, QWidget *parent) override;

private:
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
    SessionSource &m_session;
};

} // namespace wenu
