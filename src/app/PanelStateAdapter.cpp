/*
 * Presents the application state to the panel as one interface and keeps no copy of it: reads and
 * writes go directly to the navigation, account, task, insight and work session states. Change
 * signals of those states are re-emitted as the panel's own, with the page flags and the drawer
 * flags each gathered into a single signal. Drawers have no state object of their own; whether one
 * is open, and with what content, is worked out from flags and optional entities. showDrawer() and
 * hideDrawer() write those same fields, so the drawer cases here have to change together.
 */
#include "app/PanelStateAdapter.h"

#include "state/AppState.h"

namespace wenu {

using panel::DrawerSlot;
using panel::PanelPage;
using panel::PanelState;
using panel::PendingDrawer;

namespace {

// Wraps an entity as drawer content: an empty optional stays empty, otherwise the factory receives
// a copy of the value. T is deduced from both arguments, so the factory must take exactly the
// entity's type by value.
template <typename T>
std::optional<PendingDrawer> contentOf(const std::optional<T> &entity, PendingDrawer (*make)(T))
{
    if (!entity)
        return std::nullopt;
    return make(*entity);
}

} // namespace

PanelStateAdapter::PanelStateAdapter(AppState &state, QObject *parent)
    : PanelState(parent)
    , m_state(state)
{
    NavigationState &navigation = state.navigationState();
    // These connections join signal to signal, with no slot in between. A listener told of a
    // change reads the new value through the getters below, which ask the state afresh.
    connect(&state.accountState(), &AccountState::isAuthenticatedChanged, this, &PanelState::isAuthenticatedChanged);
    connect(&state.accountState(), &AccountState::isCheckingSessionChanged, this,
            &PanelState::isCheckingSessionChanged);
    connect(&navigation, &NavigationState::isShowingPasswordResetChanged, this,
            &PanelState::isShowingPasswordResetChanged);
    connect(&state.workSessionState(), &WorkSessionState::isWorkSessionActiveChanged, this,
            &PanelState::isWorkSessionActiveChanged);
    connect(&state.workSessionState(), &WorkSessionState::isWorkSessionCompletionVisibleChanged, this,
            &PanelState::isWorkSessionCompletionVisibleChanged);
    connect(&navigation, &NavigationState::panelModeChanged, this, &PanelState::panelModeChanged);
    connect(&state.accountState(), &AccountState::errorMessageChanged, this, &PanelState::errorMessageChanged);
    // Four flags share one signal, so a listener calls isPageShown() to learn which page changed.
    // The list compiles only while its signals have the same signature; one with other parameters
    // needs its own connect.
    for (auto signal :
         {&NavigationState::isShowingAccountSettingsChanged, &NavigationState::isShowingWorkSessionStatsChanged,
          &NavigationState::isShowingTaskStatsChanged, &NavigationState::isShowingWorkSessionSummaryChanged})
        connect(&navigation, signal, this, &PanelState::pagesChanged);
    connect(&state.accountState(), &AccountState::profileChanged, this, &PanelState::profileChanged);
    connect(&state.taskState(), &TaskState::tasksChanged, this, &PanelState::tasksChanged);
    connect(&state.insightState(), &InsightState::activeInsightChanged, this, &PanelState::activeInsightChanged);
    // Everything isDrawerShown() reads from the navigation state has its signal in this list. A
    // new drawer field has to be added here too, or the panel would not hear of it opening or
    // closing.
    for (auto signal : {&NavigationState::isAddSheetPresentedChanged, &NavigationState::editingTaskChanged,
                        &NavigationState::isSettingsDrawerOpenChanged, &NavigationState::viewingProjectChanged,
                        &NavigationState::editingProjectChanged, &NavigationState::isAddProjectPresentedChanged,
                        &NavigationState::editingHabitChanged, &NavigationState::isAddHabitPresentedChanged,
                        &NavigationState::viewingNoteChanged, &NavigationState::editingNoteChanged,
                        &NavigationState::isAddNotePresentedChanged})
        connect(&navigation, signal, this, &PanelState::drawersChanged);
    // The insights drawer is the one drawer whose flag lives outside the navigation state, hence
    // its separate connection.
    connect(&state.insightState(), &InsightState::isShowingInsightsDrawerChanged, this, &PanelState::drawersChanged);
    // Reports only that an action is there. When the pending action is cleared the same state
    // signal arrives, finds it empty, and nothing is emitted.
    connect(&navigation, &NavigationState::pendingDrawerActionChanged, this, [this] {
        if (m_state.navigationState().pendingDrawerAction())
            Q_EMIT pendingDrawerActionSet();
    });
}

bool PanelStateAdapter::isAuthenticated() const
{
    return m_state.accountState().isAuthenticated();
}
bool PanelStateAdapter::isCheckingSession() const
{
    return m_state.accountState().isCheckingSession();
}
bool PanelStateAdapter::isShowingPasswordReset() const
{
    return m_state.navigationState().isShowingPasswordReset();
}
void PanelStateAdapter::setIsShowingPasswordReset(bool value)
{
    m_state.navigationState().setIsShowingPasswordReset(value);
}
bool PanelStateAdapter::isWorkSessionActive() const
{
    return m_state.workSessionState().isWorkSessionActive();
}
PanelMode PanelStateAdapter::panelMode() const
{
    return m_state.navigationState().panelMode();
}
void PanelStateAdapter::setPanelMode(PanelMode mode)
{
    m_state.navigationState().setPanelMode(mode);
}
std::optional<QString> PanelStateAdapter::errorMessage() const
{
    return m_state.accountState().errorMessage();
}
// No error is represented by an empty optional, not by an empty string, so errorMessage() returns
// nullopt afterwards.
void PanelStateAdapter::clearErrorMessage()
{
    m_state.accountState().setErrorMessage(std::nullopt);
}

bool PanelStateAdapter::isPageShown(PanelPage page) const
{
    switch (page) {
    case PanelPage::accountSettings: return m_state.navigationState().isShowingAccountSettings();
    case PanelPage::workSessionStats: return m_state.navigationState().isShowingWorkSessionStats();
    case PanelPage::taskStats: return m_state.navigationState().isShowingTaskStats();
    case PanelPage::workSessionSummary: return m_state.navigationState().isShowingWorkSessionSummary();
    }
    // Reached only for a value outside the listed cases. The switch has no default, which lets the
    // compiler warn when a new page is left out.
    return false;
}

// Writes just the flag of the given page. Showing taskStats, for example, does not reset the flag
// for accountSettings here, so a caller wanting a single page hides the others itself.
void PanelStateAdapter::setPageShown(PanelPage page, bool shown)
{
    switch (page) {
    case PanelPage::accountSettings: m_state.navigationState().setIsShowingAccountSettings(shown); break;
    case PanelPage::workSessionStats: m_state.navigationState().setIsShowingWorkSessionStats(shown); break;
    case PanelPage::taskStats: m_state.navigationState().setIsShowingTaskStats(shown); break;
    case PanelPage::workSessionSummary: m_state.navigationState().setIsShowingWorkSessionSummary(shown); break;
    }
}

void PanelStateAdapter::collapseSectionsToTasks()
{
    // Replaces the whole set instead of adding to it, so every other section ends up collapsed,
    // and tasks is expanded even if it was not before.
    m_state.navigationState().setExpandedSections({CollapsibleSection::tasks});
}

Profile PanelStateAdapter::profile() const
{
    return m_state.accountState().profile();
}
QList<Item> PanelStateAdapter::tasks() const
{
    return m_state.taskState().tasks();
}
QDateTime PanelStateAdapter::tasksSelectedDate() const
{
    return m_state.taskState().tasksSelectedDate();
}

std::optional<QString> PanelStateAdapter::activeInsightTitle() const
{
    const std::optional<DynamicInsight> &insight = m_state.insightState().activeInsight();
    if (!insight)
        return std::nullopt;
    return insight->title;
}

// Drops the insight as a whole; activeInsightTitle() returns nullopt from then on, until another
// one is set.
void PanelStateAdapter::clearActiveInsight()
{
    m_state.insightState().setActiveInsight(std::nullopt);
}

void PanelStateAdapter::markInsightCompleted(const QString &id)
{
    // Works on a local copy and hands the complete set back, so the state changes through its
    // setter. Marking an id twice is harmless: the set keeps one entry and the setter receives an
    // equal set.
    QSet<QString> ids = m_state.insightState().completedInsightIds();
    ids.insert(id);
    m_state.insightState().setCompletedInsightIds(ids);
}

// The add forms, settings and insights have a flag of their own, while view and edit drawers count
// as open as long as their entity is set. The task editor serves both adding and editing, so
// either condition opens it. The work session slot is never reported as shown here.
bool PanelStateAdapter::isDrawerShown(DrawerSlot slot) const
{
    switch (slot) {
    case DrawerSlot::taskEditor:
        return m_state.navigationState().isAddSheetPresented() || m_state.navigationState().editingTask().has_value();
    case DrawerSlot::workSession: return false;
    case DrawerSlot::settings: return m_state.navigationState().isSettingsDrawerOpen();
    case DrawerSlot::projectAdd: return m_state.navigationState().isAddProjectPresented();
    case DrawerSlot::projectView: return m_state.navigationState().viewingProject().has_value();
    case DrawerSlot::projectEdit: return m_state.navigationState().editingProject().has_value();
    case DrawerSlot::habitAdd: return m_state.navigationState().isAddHabitPresented();
    case DrawerSlot::habitEdit: return m_state.navigationState().editingHabit().has_value();
    case DrawerSlot::noteAdd: return m_state.navigationState().isAddNotePresented();
    case DrawerSlot::noteView: return m_state.navigationState().viewingNote().has_value();
    case DrawerSlot::noteEdit: return m_state.navigationState().editingNote().has_value();
    case DrawerSlot::insights: return m_state.insightState().isShowingInsightsDrawer();
    }
    return false;
}

// Describes what an open drawer displays, or nullopt for a closed one. Because the check goes
// through isDrawerShown(), both methods agree on what open means. Slots with an entity return it
// inside the content; the others return only their kind.
std::optional<PendingDrawer> PanelStateAdapter::drawerContent(DrawerSlot slot) const
{
    if (!isDrawerShown(slot))
        return std::nullopt;
    using Kind = PendingDrawer::Kind;
    switch (slot) {
    case DrawerSlot::taskEditor:
        // An edited task takes precedence over the add form. With isAddSheetPresented true and
        // editingTask set, the result is taskEdit with that task; the add content is returned only
        // when no task is being edited.
        if (m_state.navigationState().editingTask())
            return PendingDrawer::taskEdit(*m_state.navigationState().editingTask());
        // The preselected project travels with the add form, so content read here and later passed
        // to showDrawer() opens the form for the same project.
        return PendingDrawer{Kind::taskAdd, std::monostate{}, m_state.navigationState().preselectedProjectForTask()};
    case DrawerSlot::projectView:
        return contentOf(m_state.navigationState().viewingProject(), &PendingDrawer::projectView);
    case DrawerSlot::projectEdit:
        return contentOf(m_state.navigationState().editingProject(), &PendingDrawer::projectEdit);
    case DrawerSlot::habitEdit: return contentOf(m_state.navigationState().editingHabit(), &PendingDrawer::habitEdit);
    case DrawerSlot::noteView: return contentOf(m_state.navigationState().viewingNote(), &PendingDrawer::noteView);
    case DrawerSlot::noteEdit: return contentOf(m_state.navigationState().editingNote(), &PendingDrawer::noteEdit);
    case DrawerSlot::settings: return PendingDrawer::of(Kind::settings);
    case DrawerSlot::projectAdd: return PendingDrawer::of(Kind::projectAdd);
    case DrawerSlot::habitAdd: return PendingDrawer::of(Kind::habitAdd);
    case DrawerSlot::noteAdd: return PendingDrawer::of(Kind::noteAdd);
    case DrawerSlot::insights: return PendingDrawer::of(Kind::insights);
    case DrawerSlot::workSession: break;
    }
    return std::nullopt;
}

// Opens a drawer by writing the field isDrawerShown() reads for it. The kind decides which type
// the payload is read as: Item for taskEdit, Project for both project kinds, Habit for habitEdit
// and Note for both note kinds. A drawer must therefore be built with the payload of its kind. A
// workSession drawer changes nothing here.
void PanelStateAdapter::showDrawer(const PendingDrawer &drawer)
{
    using Kind = PendingDrawer::Kind;
    switch (drawer.kind) {
    case Kind::workSession: break;
    case Kind::taskEdit: m_state.navigationState().setEditingTask(drawer.as<Item>()); break;
    case Kind::projectView: m_state.navigationState().setViewingProject(drawer.as<Project>()); break;
    case Kind::projectEdit: m_state.navigationState().setEditingProject(drawer.as<Project>()); break;
    case Kind::habitEdit: m_state.navigationState().setEditingHabit(drawer.as<Habit>()); break;
    case Kind::noteView: m_state.navigationState().setViewingNote(drawer.as<Note>()); break;
    case Kind::noteEdit: m_state.navigationState().setEditingNote(drawer.as<Note>()); break;
    case Kind::taskAdd:
        // The project is stored before the flag, so a listener reacting to the flag already finds
        // it in drawerContent(). A drawer without a project leaves an earlier preselection in
        // place; clearPreselectedProject() is what removes it.
        if (drawer.preselectedProject)
            m_state.navigationState().setPreselectedProjectForTask(drawer.preselectedProject);
        m_state.navigationState().setIsAddSheetPresented(true);
        break;
    case Kind::settings: m_state.navigationState().setIsSettingsDrawerOpen(true); break;
    case Kind::projectAdd: m_state.navigationState().setIsAddProjectPresented(true); break;
    case Kind::habitAdd: m_state.navigationState().setIsAddHabitPresented(true); break;
    case Kind::noteAdd: m_state.navigationState().setIsAddNotePresented(true); break;
    case Kind::insights: m_state.insightState().setIsShowingInsightsDrawer(true); break;
    }
}

// The reverse of showDrawer(), by slot instead of by kind: flags become false and entities are
// emptied. Hiding a drawer that is already closed just writes the closed values again.
void PanelStateAdapter::hideDrawer(DrawerSlot slot)
{
    switch (slot) {
    case DrawerSlot::taskEditor:
        // Both fields have to be reset, since isDrawerShown() stays true while either one is set.
        // The preselected project is not touched here.
        m_state.navigationState().setIsAddSheetPresented(false);
        m_state.navigationState().setEditingTask(std::nullopt);
        break;
    case DrawerSlot::workSession: break;
    case DrawerSlot::settings: m_state.navigationState().setIsSettingsDrawerOpen(false); break;
    case DrawerSlot::projectAdd: m_state.navigationState().setIsAddProjectPresented(false); break;
    case DrawerSlot::projectView: m_state.navigationState().setViewingProject(std::nullopt); break;
    case DrawerSlot::projectEdit: m_state.navigationState().setEditingProject(std::nullopt); break;
    case DrawerSlot::habitAdd: m_state.navigationState().setIsAddHabitPresented(false); break;
    case DrawerSlot::habitEdit: m_state.navigationState().setEditingHabit(std::nullopt); break;
    case DrawerSlot::noteAdd: m_state.navigationState().setIsAddNotePresented(false); break;
    case DrawerSlot::noteView: m_state.navigationState().setViewingNote(std::nullopt); break;
    case DrawerSlot::noteEdit: m_state.navigationState().setEditingNote(std::nullopt); break;
    case DrawerSlot::insights: m_state.insightState().setIsShowingInsightsDrawer(false); break;
    }
}

void PanelStateAdapter::clearPreselectedProject()
{
    m_state.navigationState().setPreselectedProjectForTask(std::nullopt);
}
void PanelStateAdapter::processPendingDrawerAction()
{
    m_state.navigationState().processPendingDrawerAction();
}

// The arguments are taken by value because the task can suspend: copies kept in the coroutine
// outlive the caller's own variables, and they are moved on from there.
QCoro::Task<> PanelStateAdapter::toggleTaskCompletion(QString id, bool complete, QDateTime day)
{
    co_await m_state.taskState().toggleTaskCompletion(std::move(id), complete, std::move(day));
}

QCoro::Task<> PanelStateAdapter::startWorkSession()
{
    co_await m_state.workSessionState().startWorkSession();
}
QCoro::Task<> PanelStateAdapter::refreshTasks()
{
    co_await m_state.taskState().refreshTasks();
}
QCoro::Task<> PanelStateAdapter::loadData()
{
    // Loads through the application state as a whole, whereas refreshTasks() asks the task state
    // alone.
    co_await m_state.loadData();
}
QCoro::Task<> PanelStateAdapter::loadWorkSessions(int limit)
{
    co_await m_state.workSessionState().loadWorkSessions(limit);
}

// Here nullopt means success and a string is the error text to show. Only the backend call is
// made; the account and navigation states are left to resetAfterSignOut(), so a failed sign-out
// does not clear them from here.
QCoro::Task<std::optional<QString>> PanelStateAdapter::signOutOfBackend()
{
    const ServiceResult<Done> result = co_await m_state.auth().signOut();
    if (result.ok())
        co_return std::nullopt;
    co_return result.error().localizedDescription();
}

// Makes no backend call and reports no result. It also closes the account settings page, whose
// flag belongs to the navigation state and is written separately from the account's sign-out.
void PanelStateAdapter::resetAfterSignOut()
{
    m_state.accountState().signOut();
    m_state.navigationState().setIsShowingAccountSettings(false);
}

} // namespace wenu
