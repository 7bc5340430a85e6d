#pragma once

#include "panel/frame/ScreenFactory.h"
#include "screens/entities/EntityScreens.h"
#include "screens/onboarding/OnboardingScreens.h"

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
// settings and the projects, habits and notes screens. Every slot has its screen.
class DesktopScreenFactory : public panel::ScreenFactory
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

    // What the settings page and drawer read and change.
    struct Settings
    {
        SettingsSource &source;
        FocusSettings &focus;
        NavigationState &navigation;
    };

    // All must outlive the screens made. The task editor writes through tasks
    // and lists the projects of projects; the update page follows updates.
    DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SignInScreens &signIn, TaskState &tasks,
                         ProjectState &projects, SessionSource &session, StatsSource &stats,
                         SessionHistorySource &history, Assistant assistant, EntityStates entities,
                         UpdateService &updates, OnboardingServices onboarding, Settings settings);

    QWidget *loginPanel(panel::ContentView &view, QWidget *parent) override;
    QWidget *passwordReset(panel::ContentView &view, QWidget *parent) override;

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
    EntityStates m_entities;
    UpdateService &m_updates;
    OnboardingServices m_onboarding;
    Settings m_settings;
};

} // namespace wenu
