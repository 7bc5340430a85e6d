/*
 * Makes the widget for each place in the panel by picking a screen builder and handing it the
 * state it works on. The mini and full panels are fed by copying: followChanges reruns a lambda
 * that gathers a fresh input from the view and, for the full panel, the session list. What the
 * user does goes the other way, through callbacks into the view's drawers and panel column. The
 * update page follows its own prompt in the same manner. The factory holds mostly references, so
 * their targets must outlive it and its screens.
 */
#include "app/DesktopScreenFactory.h"

#include "app/WorkSessionList.h"
#include "assistant/InsightsService.h"
#include "panel/content/FullPanelView.h"
#include "panel/content/MiniPanelView.h"
#include "panel/frame/ChatFooter.h"
#include "panel/ports/InsightsFeed.h"
#include "panel/ports/UpdateStatus.h"
#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "panel/theme/Geometry.h"
#include "platform/DesktopFileCatalog.h"
#include "screens/chat/ChatScreens.h"
#include "screens/history/HistoryScreens.h"
#include "screens/settings/SettingsScreens.h"
#include "screens/signin/SignInScreens.h"
#include "screens/stats/StatsScreens.h"
#include "screens/tasks/TaskScreens.h"
#include "screens/update/UpdateAvailableView.h"
#include "screens/worksession/WorkSessionScreens.h"
#include "shell/update/UpdatePrompt.h"

namespace wenu {

using panel::ContentView;
using panel::PanelPage;
using panel::PendingDrawer;

namespace {

// Calls refresh now and whenever anything a panel shows may have changed.
void followChanges(ContentView &view, WorkSessionList &sessions, QWidget *panel, const std::function<void()> &refresh)
{
    // The panel is the context of each connection, so they all end with it and refresh never runs
    // on a deleted panel. Each of the seven signals triggers the whole refresh rather than a part
    // of it.
    QObject::connect(&view.state(), &panel::PanelState::profileChanged, panel, refresh);
    QObject::connect(&view.state(), &panel::PanelState::tasksChanged, panel, refresh);
    QObject::connect(&view.state(), &panel::PanelState::drawersChanged, panel, refresh);
    QObject::connect(&view.insights(), &panel::InsightsFeed::cachedInsightsCountChanged, panel, refresh);
    QObject::connect(&view.update(), &panel::UpdateStatus::changed, panel, refresh);
    QObject::connect(&view.panel(), &panel::PanelColumn::changed, panel, refresh);
    QObject::connect(&sessions, &WorkSessionList::changed, panel, refresh);
    // Fills the panel at once, as the signals tell only of later changes.
    refresh();
}

} // namespace

DesktopScreenFactory::DesktopScreenFactory(PanelViewModel &model, WorkSessionList &sessions, SignInScreens &signIn,
                                           TaskState &tasks, ProjectState &projects, SessionSource &session,
                                           StatsSource &stats, SessionHistorySource &history, Assistant assistant,
                                           EntityStates entities, UpdateService &updates, OnboardingServices onboarding,
                                           Settings settings)
    : m_model(model)
    , m_sessions(sessions)
    , m_signIn(signIn)
    , m_tasks(tasks)
    , m_projects(projects)
    , m_session(session)
    , m_stats(stats)
    , m_history(history)
    , m_assistant(assistant)
    , m_entities(entities)
    , m_updates(updates)
    , m_onboarding(std::move(onboarding))
    , m_settings(settings)
{ }

QWidget *DesktopScreenFactory::loginPanel(ContentView &view, QWidget *parent)
{
    // The sign-in screens are one shared object because the program also reports failed links and
    // keyring prompts to it.
    return m_signIn.loginPanel(view, parent);
}

QWidget *DesktopScreenFactory::passwordReset(ContentView &view, QWidget *parent)
{
    return m_signIn.passwordReset(view, parent);
}

QWidget *DesktopScreenFactory::fullPanel(ContentView &view, QWidget *parent)
{
    // Small enough to be copied into each action below; what it holds is the view's reference, so
    // the view must outlive the panel.
    auto request = [&view](PendingDrawer drawer) { view.drawers().requestDrawer(drawer); };
    // Filled by position, in the order the struct expects. Many of the actions take no arguments,
    // so two of them swapped would still compile and open the wrong screen.
    FullPanelView::Actions actions{
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::taskAdd)); },
        [request](const Item &task) { request(PendingDrawer::taskEdit(task)); },
        [&view](const Item &task, bool complete) { view.panel().handleTaskToggle(task, complete); },
        [request](const WorkSessionWithDetails &session) { request(PendingDrawer::workSession(session)); },
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::settings)); },
        [&view] { view.panel().openPage(PanelPage::accountSettings); },
        [&view] { view.panel().openPage(PanelPage::workSessionStats); },
        [&view] { view.panel().openPage(PanelPage::taskStats); },
        [&view] { view.panel().toggleInsightsDrawer(); },
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::habitAdd)); },
        [request] { request(PendingDrawer::of(PendingDrawer::Kind::noteAdd)); },
    };
    // Builds one section's body when the full panel asks for it. The body is made without a
    // parent, so the caller has to place it in a layout or give it one.
    auto bodies = [&view, this](CollapsibleSection section) -> QWidget * {
        switch (section) {
        case CollapsibleSection::tasks: return buildTaskList(view, m_tasks, nullptr);
        case CollapsibleSection::workSessions: return buildWorkSessionHistory(view, m_history, nullptr);
        case CollapsibleSection::projects: return buildProjectsSection(view, m_entities, nullptr);
        case CollapsibleSection::habits: return buildHabitsSection(view, m_entities, nullptr);
        case CollapsibleSection::notes: return buildNotesSection(view, m_entities, nullptr);
        // A section without a body of its own gives null, which the full panel must be ready for.
        default: return nullptr;
        }
    };
    auto *full = new FullPanelView(&m_model, std::move(actions), bodies, parent);
    // Each run starts from an empty input and fills it anew, so a value gone from the state does
    // not linger in the panel. A field added to the input needs its source's signal in
    // followChanges, or it would go stale.
    followChanges(view, m_sessions, full, [full, &view, this] {
        FullPanelView::Input input;
        input.profile = view.state().profile();
        input.tasks = view.state().tasks();
        // Comes from the panel column, whose changed signal is among those followed.
        input.transientCompleted = view.panel().transientCompleted();
        input.workSessions = m_sessions.sessions();
        input.notificationCount = view.insights().cachedInsightsCount();
        input.isUpdateAvailable = view.update().isUpdateAvailable();
        input.editingTaskId = view.drawers().editedTaskId();
        // The full panel runs on under the footer: its end scrolls up above it.
        input.footerHeight = theme::geometry::footerHeight;
        full->setInput(input);
    });
    return full;
}

QWidget *DesktopScreenFactory::miniPanel(ContentView &view, QWidget *parent)
{
    MiniPanelView::Actions actions{
        [&view] { view.panel().expandFromMini(); },
        [&view] { view.panel().openPage(PanelPage::accountSettings); },
        [&view] { view.panel().toggleInsightsDrawer(); },
    };
    auto *mini = new MiniPanelView(&m_model, std::move(actions), parent);
    // Shares the full panel's signals but fills fewer fields, so a change in the sessions merely
    // sets the same input again.
    followChanges(view, m_sessions, mini, [mini, &view] {
        MiniPanelView::Input input;
        input.profile = view.state().profile();
        input.tasks = view.state().tasks();
        input.notificationCount = view.insights().cachedInsightsCount();
        input.isUpdateAvailable = view.update().isUpdateAvailable();
        mini->setInput(input);
    });
    return mini;
}

QWidget *DesktopScreenFactory::footer(ContentView &view, QWidget *parent)
{
    // This is the class from the panel namespace, not the ChatFooter in src/app.
    return new panel::ChatFooter(view, parent);
}

QWidget *DesktopScreenFactory::updatePrompt(ContentView &view, bool dismissible, QWidget *parent)
{
    // A forced update gets no way to put it off.
    std::function<void()> onDismiss;
    // When not dismissible, onDismiss stays an empty function, which UpdatePrompt receives as the
    // sign that there is no way out.
    if (dismissible)
        onDismiss = [&view] { view.dismissUpdatePage(); };
    // The prompt and the page need each other: the page's buttons call the prompt, so the prompt
    // is made first without a parent and given to the page afterwards. From then on the page
    // deletes it.
    auto *prompt = new UpdatePrompt(m_updates, std::move(onDismiss));
    auto *page = new UpdateAvailableView(
        {[prompt] { prompt->updateNow(); }, [prompt] { prompt->skipForNow(); }, [prompt] { prompt->later(); }}, parent);
    prompt->setParent(page);
    auto show = [page, prompt] {
        // Filled by position too. The last value is the reverse of isUpdateEnabled: true here
        // means that the update button is off.
        page->setInput({prompt->title(), prompt->isForced(), prompt->currentVersion(), prompt->newVersion(),
                        prompt->releaseNotes(), prompt->errorMessage(), !prompt->isUpdateEnabled()});
    };
    QObject::connect(prompt, &UpdatePrompt::changed, page, show);
    show();
    return page;
}

QWidget *DesktopScreenFactory::chat(ContentView &view, QWidget *parent)
{
    // The address comes from the insights client, so the chat and the insights talk to the same
    // server.
    return buildChat(view, m_assistant.insights, m_assistant.insightsService.serverURL(), m_assistant.tokens, parent);
}

QWidget *DesktopScreenFactory::drawer(ContentView &view, panel::DrawerSlot slot, QWidget *parent)
{
    using panel::DrawerSlot;
    // There is no default branch, so a compiler that checks enum switches can point out a slot
    // added without a screen. The return after the switch covers values outside the enum.
    switch (slot) {
    case DrawerSlot::taskEditor: return buildTaskEditor(view, m_tasks, m_projects, parent);
    case DrawerSlot::workSession: return buildWorkSessionDrawer(view, m_history, parent);
    case DrawerSlot::insights:
        return buildInsightsDrawer(view, m_assistant.insights, m_assistant.insightsService, parent);
    case DrawerSlot::settings:
        // The settings drawer gets a scan over the standard application folders, made anew each
        // time the drawer is built.
        return buildSettingsDrawer(
            view, m_settings.focus, m_settings.navigation,
            InstalledAppScan::desktopFileReader(DesktopFileCatalog::standardApplicationFolders()), parent);
    // The eight project, habit and note slots share one builder, which is told the slot so that it
    // can tell them apart.
    case DrawerSlot::projectAdd:
    case DrawerSlot::projectView:
    case DrawerSlot::projectEdit:
    case DrawerSlot::habitAdd:
    case DrawerSlot::habitEdit:
    case DrawerSlot::noteAdd:
    case DrawerSlot::noteView:
    case DrawerSlot::noteEdit: return buildEntityDrawer(view, m_entities, slot, parent);
    }
    return nullptr;
}

QWidget *DesktopScreenFactory::workSessionPill(ContentView &view, QWidget *parent)
{
    return buildWorkSessionPill(view, m_session, parent);
}

QWidget *DesktopScreenFactory::onboarding(ContentView &view, QWidget *parent)
{
    return buildOnboarding(view, m_onboarding, parent);
}

QWidget *DesktopScreenFactory::page(ContentView &view, PanelPage page, QWidget *parent)
{
    // The summary reads the current session, while both statistics pages read m_stats. As in
    // drawer, there is no default branch and an unknown value gives null.
    switch (page) {
    case PanelPage::workSessionSummary: return buildWorkSessionSummary(view, m_session, parent);
    case PanelPage::taskStats: return buildTaskStatsPage(view, m_stats, parent);
    case PanelPage::workSessionStats: return buildWorkSessionStatsPage(view, m_stats, parent);
    case PanelPage::accountSettings: return buildAccountSettingsPage(view, m_settings.source, parent);
    }
    return nullptr;
}

} // namespace wenu
