#pragma once

#include "panel/placeholders/PlaceholderScreenFactory.h"
#include "screens/entities/EntityScreens.h"

#include <optional>

namespace wenu {

class ItemStore;
class PanelViewModel;
class ProjectStore;
class SessionSource;
class SignInScreens;
class StatsSource;
class TaskState;
class UpdateService;
class WorkSessionList;

// The program's screens: the sign-in screens, the real mini and full panels,
// fed from the shell's state and the view model, the footer, the update page,
// the task screens, the work-session screens, the statistics pages and the
// projects, habits and notes screens; the screens not built yet stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // All must outlive the screens made. The stores are those the task state
    // is made over; the task editor reads the projects and subtasks itself.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SignInScreens &signIn, TaskState &tasks,
                         ItemStore &items, ProjectStore &projects, SessionSource &session, StatsSource &stats,
                         std::optional<EntityStates> entities = std::nullopt);

    QWidget *loginPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *passwordReset(panel::ContentView &view, QWidget *parent) override;
    // The updater the update page follows; it must outlive the pages made.
    void setUpdateService(UpdateService &service) { m_updates = &service; }

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *footer(panel::ContentView &view, QWidget *parent) override;
    QWidget *updatePrompt(panel::ContentView &view, bool dismissible, QWidget *parent) override;
    QWidget *drawer(panel::ContentView &view, panel::DrawerSlot slot, QWidget *parent) override;
    QWidget *workSessionPill(panel::ContentView &view, QWidget *parent) override;
    QWidget *page(panel::ContentView &view, panel::PanelPage page, QWidget *parent) override;

private:
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
    SignInScreens &m_signIn;
    TaskState &m_tasks;
    ItemStore &m_items;
    ProjectStore &m_projects;
    SessionSource &m_session;
    StatsSource &m_stats;
    // Without them the projects, habits and notes slots stay placeholders.
    std::optional<EntityStates> m_entities;
    UpdateService *m_updates = nullptr;
};

} // namespace wenu
