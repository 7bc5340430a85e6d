#pragma once

#include "panel/placeholders/PlaceholderScreenFactory.h"

namespace wenu {

class PanelViewModel;
class SessionSource;
class SignInScreens;
class UpdateService;
class WorkSessionList;

// The program's screens: the sign-in screens, the real mini and full panels,
// fed from the shell's state and the view model, the footer and the update
// page; the screens not built yet stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // All must outlive the screens made.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SignInScreens &signIn,
                         SessionSource &session);

    QWidget *loginPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *passwordReset(panel::ContentView &view, QWidget *parent) override;
    // The updater the update page follows; it must outlive the pages made.
    void setUpdateService(UpdateService &service) { m_updates = &service; }

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *footer(panel::ContentView &view, QWidget *parent) override;
    QWidget *updatePrompt(panel::ContentView &view, bool dismissible, QWidget *parent) override;
    QWidget *workSessionPill(panel::ContentView &view, QWidget *parent) override;
    QWidget *page(panel::ContentView &view, panel::PanelPage page, QWidget *parent) override;

private:
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
    SignInScreens &m_signIn;
    SessionSource &m_session;
    UpdateService *m_updates = nullptr;
};

} // namespace wenu
