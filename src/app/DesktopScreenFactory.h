#pragma once

#include "panel/placeholders/PlaceholderScreenFactory.h"
#include "screens/entities/EntityScreens.h"
#include "screens/onboarding/OnboardingScreens.h"

#include <optional>

namespace wenu {

class AccessTokenSource;
class InsightState;
class InsightsService;
class FocusSettings;
class NavigationState;
class PanelViewModel;
class ProjectState;
class SessionHistorySource;
class SessionSource;
class SettingsSource;
class SignInScreens;
class StatsSource;
class TaskState;
class UpdateService;
class WorkSessionList;

// The program's screens: the sign-in screens, the real mini and full panels,
// fed from the shell's state and the view model, the footer, the update page,
// the task screens, the work-session screens, the work-session history, the
// statistics pages, the chat, the insights drawer, the onboarding, the
// settings and the projects, habits and notes screens; the screens not built
// yet stay placeholders.
class DesktopScreenFactory : public panel::PlaceholderScreenFactory
{
public:
    // The assistant's side of the screens: the insights, their shared client and
    // the token the chat's own client sends with.
    struct Assistant
    {
        InsightState &insights;
        InsightsService &insightsService;
        AccessTokenSource &tokens;
    };

    // All must outlive the screens made. The task editor writes through tasks
    // and lists the projects of projects.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SignInScreens &signIn, TaskState &tasks,
                         ProjectState &projects, SessionSource &session, StatsSource &stats,
                         SessionHistorySource &history, Assistant assistant,
                         std::optional<EntityStates> entities = std::nullopt);

    QWidget *loginPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *passwordReset(panel::ContentView &view, QWidget *parent) override;
    // The updater the update page follows; it must outlive the pages made.
    void setUpdateService(UpdateService &service) { m_updates = &service; }
    // What the onboarding acts through; given before the panel is built.
    void setOnboarding(OnboardingServices services) { m_onboarding.emplace(std::move(services)); }
    // What the settings page and drawer read and change; all must outlive the screens made.
    void setSettings(SettingsSource &source, FocusSettings &focus, NavigationState &navigation)
    {
        m_settingsSource = &source;
        m_focus = &focus;
        m_navigation = &navigation;
    }

    QWidget *fullPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *miniPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *footer(panel::ContentView &view, QWidget *parent) override;
    QWidget *updatePrompt(panel::ContentView &view, bool dismissible, QWidget *parent) override;
    QWidget *chat(panel::ContentView &view, QWidget *parent) override;
    QWidget *drawer(panel::ContentView &view, panel::DrawerSlot slot, QWidget *parent) override;
    QWidget *workSessionPill(panel::ContentView &view, QWidget *parent) override;
    QWidget *onboarding(panel::ContentView &view, QWidget *parent) override;
    QWidget *page(panel::ContentView &view, panel::PanelPage page, QWidget *parent) override;

private:
    PanelViewModel &m_model;
    WorkSessionList &m_sessions;
    SignInScreens &m_signIn;
    TaskState &m_tasks;
    ProjectState &m_projects;
    SessionSource &m_session;
    StatsSource &m_stats;
    SessionHistorySource &m_history;
    Assistant m_assistant;
    // Without them the projects, habits and notes slots stay placeholders.
    std::optional<EntityStates> m_entities;
    UpdateService *m_updates = nullptr;
    std::optional<OnboardingServices> m_onboarding;
    SettingsSource *m_settingsSource = nullptr;
    FocusSettings *m_focus = nullptr;
    NavigationState *m_navigation = nullptr;
};

} // namespace wenu
