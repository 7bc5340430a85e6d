/*
 * Connects the shell to the application state through the base class PanelState. Getters read
 * straight through to AppState and setters write to it; changes reach the shell through the
 * signals that the constructor forwards. Pages share one signal and drawers another, so a listener
 * asks isPageShown, isDrawerShown or drawerContent what is open after it fires. showDrawer and
 * hideDrawer translate a drawer or slot into the separate flags and optional entities that the
 * state holds. Task writes are awaited and reduced to a bool.
 */
#include "panel/shell/PanelStateAdapter.h"

#include "state/AppState.h"

#include <QPointer>

namespace wenu::panel {

namespace {

// Inside wenu::panel the unqualified PanelMode is the shell's enum and wenu::PanelMode is the
// state's, so the qualification matters. Mapping by name instead of casting lets the two enums
// order their values differently.
wenu::PanelMode toState(PanelMode mode)
{
    switch (mode) {
    case PanelMode::closed: return wenu::PanelMode::closed;
    case PanelMode::mini: return wenu::PanelMode::mini;
    case PanelMode::full: return wenu::PanelMode::full;
    }
    return wenu::PanelMode::closed;
}

PanelMode fromState(wenu::PanelMode mode)
{
    switch (mode) {
    case wenu::PanelMode::closed: return PanelMode::closed;
    case wenu::PanelMode::mini: return PanelMode::mini;
    case wenu::PanelMode::full: return PanelMode::full;
    }
    // Reached when the value matches no enumerator; the panel then counts as closed.
    return PanelMode::closed;
}

// An empty entity gives nullopt without calling make. T is deduced from both arguments, so a
// factory for another entity type does not compile.
template <typename T>
std::optional<PendingDrawer> contentOf(const std::optional<T> &entity, PendingDrawer (*make)(T))
{
    if (!entity)
        return std::nullopt;
    return make(*entity);
}

} // namespace

// The state is held by reference and must outlive the adapter. A new state property needs a
// connection here, or the shell is not told when it changes.
PanelStateAdapter::PanelStateAdapter(AppState &state, QObject *parent)
    : PanelState(parent)
    , m_state(state)
{
    connect(&state, &AppState::isAuthenticatedChanged, this, &PanelState::isAuthenticatedChanged);
    connect(&state, &AppState::isCheckingSessionChanged, this, &PanelState::isCheckingSessionChanged);
    connect(&state, &AppState::isShowingPasswordResetChanged, this, &PanelState::isShowingPasswordResetChanged);
    connect(&state, &AppState::isWorkSessionActiveChanged, this, &PanelState::isWorkSessionActiveChanged);
    connect(&state, &AppState::isWorkSessionCompletionVisibleChanged, this,
            &PanelState::isWorkSessionCompletionVisibleChanged);
    connect(&state, &AppState::panelModeChanged, this, &PanelState::panelModeChanged);
    connect(&state, &AppState::errorMessageChanged, this, &PanelState::errorMessageChanged);
    // The braced list compiles because these signals share one member-pointer type; a signal with
    // other parameters needs its own connect.
    for (auto signal : {&AppState::isShowingAccountSettingsChanged, &AppState::isShowingWorkSessionStatsChanged,
                        &AppState::isShowingTaskStatsChanged, &AppState::isShowingWorkSessionSummaryChanged})
        connect(&state, signal, this, &PanelState::pagesChanged);
    connect(&state, &AppState::profileChanged, this, &PanelState::profileChanged);
    connect(&state, &AppState::tasksChanged, this, &PanelState::tasksChanged);
    connect(&state, &AppState::activeInsightChanged, this, &PanelState::activeInsightChanged);
    // Flags and entities are both listed because isDrawerShown reads both. The preselected project
    // is not, so changing it alone does not emit drawersChanged.
    for (auto signal : {&AppState::isAddSheetPresentedChanged, &AppState::editingTaskChanged,
                        &AppState::isSettingsDrawerOpenChanged, &AppState::isShowingInsightsDrawerChanged,
                        &AppState::viewingProjectChanged, &AppState::editingProjectChanged,
                        &AppState::isAddProjectPresentedChanged, &AppState::editingHabitChanged,
                        &AppState::isAddHabitPresentedChanged, &AppState::viewingNoteChanged,
                        &AppState::editingNoteChanged, &AppState::isAddNotePresentedChanged})
        connect(&state, signal, this, &PanelState::drawersChanged);
    // Passes the change on when an action is present and stays silent when it is cleared, so
    // listeners are not woken for nothing.
    connect(&state, &AppState::pendingDrawerActionChanged, this, [this] {
        if (m_state.pendingDrawerAction())
            Q_EMIT pendingDrawerActionSet();
    });
}

bool PanelStateAdapter::isAuthenticated() const { return m_state.isAuthenticated(); }
bool PanelStateAdapter::isCheckingSession() const { return m_state.isCheckingSession(); }
bool PanelStateAdapter::isShowingPasswordReset() const { return m_state.isShowingPasswordReset(); }
void PanelStateAdapter::setIsShowingPasswordReset(bool value) { m_state.setIsShowingPasswordReset(value); }
bool PanelStateAdapter::isWorkSessionActive() const { return m_state.isWorkSessionActive(); }
PanelMode PanelStateAdapter::panelMode() const { return fromState(m_state.panelMode()); }
void PanelStateAdapter::setPanelMode(PanelMode mode) { m_state.setPanelMode(toState(mode)); }
std::optional<QString> PanelStateAdapter::errorMessage() const { return m_state.errorMessage(); }
void PanelStateAdapter::clearErrorMessage() { m_state.setErrorMessage(std::nullopt); }

bool PanelStateAdapter::isPageShown(PanelPage page) const
{
    switch (page) {
    case PanelPage::accountSettings: return m_state.isShowingAccountSettings();
    case PanelPage::workSessionStats: return m_state.isShowingWorkSessionStats();
    case PanelPage::taskStats: return m_state.isShowingTaskStats();
    case PanelPage::workSessionSummary: return m_state.isShowingWorkSessionSummary();
    }
    return false;
}

void PanelStateAdapter::setPageShown(PanelPage page, bool shown)
{
    switch (page) {
    case PanelPage::accountSettings: m_state.setIsShowingAccountSettings(shown); break;
    case PanelPage::workSessionStats: m_state.setIsShowingWorkSessionStats(shown); break;
    case PanelPage::taskStats: m_state.setIsShowingTaskStats(shown); break;
    case PanelPage::workSessionSummary: m_state.setIsShowingWorkSessionSummary(shown); break;
    }
}

// Replaces the whole set of expanded sections instead of adding to it, so a section open besides
// tasks is closed.
void PanelStateAdapter::collapseSectionsToTasks()
{
    m_state.setExpandedSections({CollapsibleSection::tasks});
}

Profile PanelStateAdapter::profile() const { return m_state.profile(); }
QList<Item> PanelStateAdapter::tasks() const { return m_state.tasks(); }
QDateTime PanelStateAdapter::tasksSelectedDate() const { return m_state.tasksSelectedDate(); }

// nullopt means there is no insight. A valid insight whose map has no title still gives a filled
// optional, holding an empty string.
std::optional<QString> PanelStateAdapter::activeInsightTitle() const
{
    const QVariant &insight = m_state.activeInsight();
    if (!insight.isValid())
        return std::nullopt;
    // The insight record lives above the state; its map form carries the title.
    return insight.toMap().value(QStringLiteral("title")).toString();
}

void PanelStateAdapter::clearActiveInsight() { m_state.setActiveInsight(QVariant()); }

// The set is copied, extended and written back through the setter. An id that is already in it
// changes nothing in the set.
void PanelStateAdapter::markInsightCompleted(const QString &id)
{
    QSet<QString> ids = m_state.completedInsightIds();
    ids.insert(id);
    m_state.setCompletedInsightIds(ids);
}

bool PanelStateAdapter::isDrawerShown(DrawerSlot slot) const
{
    switch (slot) {
    // The editor serves both adding and editing, so either source opens it, and hideDrawer has to
    // clear both.
    case DrawerSlot::taskEditor: return m_state.isAddSheetPresented() || m_state.editingTask().has_value();
    // No flag or entity is tied to this slot, so it reports closed whatever isWorkSessionActive
    // says, and showDrawer and hideDrawer do nothing for it.
    case DrawerSlot::workSession: return false;
    case DrawerSlot::settings: return m_state.isSettingsDrawerOpen();
    case DrawerSlot::projectAdd: return m_state.isAddProjectPresented();
    case DrawerSlot::projectView: return m_state.viewingProject().has_value();
    case DrawerSlot::projectEdit: return m_state.editingProject().has_value();
    case DrawerSlot::habitAdd: return m_state.isAddHabitPresented();
    case DrawerSlot::habitEdit: return m_state.editingHabit().has_value();
    case DrawerSlot::noteAdd: return m_state.isAddNotePresented();
    case DrawerSlot::noteView: return m_state.viewingNote().has_value();
    case DrawerSlot::noteEdit: return m_state.editingNote().has_value();
    case DrawerSlot::insights: return m_state.isShowingInsightsDrawer();
    }
    return false;
}

// Rebuilds an open drawer's description from the state, the reverse of showDrawer. The visibility
// check comes first because the slots backed by a flag would otherwise return content even while
// closed.
std::optional<PendingDrawer> PanelStateAdapter::drawerContent(DrawerSlot slot) const
{
    if (!isDrawerShown(slot))
        return std::nullopt;
    using Kind = PendingDrawer::Kind;
    switch (slot) {
    case DrawerSlot::taskEditor:
        // An edited task wins over the add sheet when both are set; the preselected project is
        // then left out.
        if (m_state.editingTask())
            return PendingDrawer::taskEdit(*m_state.editingTask());
        return PendingDrawer{Kind::taskAdd, std::monostate{}, m_state.preselectedProjectForTask()};
    case DrawerSlot::projectView: return contentOf(m_state.viewingProject(), &PendingDrawer::projectView);
    case DrawerSlot::projectEdit: return contentOf(m_state.editingProject(), &PendingDrawer::projectEdit);
    case DrawerSlot::habitEdit: return contentOf(m_state.editingHabit(), &PendingDrawer::habitEdit);
    case DrawerSlot::noteView: return contentOf(m_state.viewingNote(), &PendingDrawer::noteView);
    case DrawerSlot::noteEdit: return contentOf(m_state.editingNote(), &PendingDrawer::noteEdit);
    case DrawerSlot::settings: return PendingDrawer::of(Kind::settings);
    case DrawerSlot::projectAdd: return PendingDrawer::of(Kind::projectAdd);
    case DrawerSlot::habitAdd: return PendingDrawer::of(Kind::habitAdd);
    case DrawerSlot::noteAdd: return PendingDrawer::of(Kind::noteAdd);
    case DrawerSlot::insights: return PendingDrawer::of(Kind::insights);
    case DrawerSlot::workSession: break;
    }
    return std::nullopt;
}

// Opens a drawer by writing the flag or entity for its kind, without closing another one. A kind
// with an entity needs a payload of the type named in its case.
void PanelStateAdapter::showDrawer(const PendingDrawer &drawer)
{
    using Kind = PendingDrawer::Kind;
    switch (drawer.kind) {
    case Kind::workSession: break;
    case Kind::taskEdit: m_state.setEditingTask(drawer.as<Item>()); break;
    case Kind::projectView: m_state.setViewingProject(drawer.as<Project>()); break;
    case Kind::projectEdit: m_state.setEditingProject(drawer.as<Project>()); break;
    case Kind::habitEdit: m_state.setEditingHabit(drawer.as<Habit>()); break;
    case Kind::noteView: m_state.setViewingNote(drawer.as<Note>()); break;
    case Kind::noteEdit: m_state.setEditingNote(drawer.as<Note>()); break;
    case Kind::taskAdd:
        // Set before the flag, because the flag's signal announces the drawer: a listener that
        // calls drawerContent from it already finds the project. A drawer without a project leaves
        // an earlier preselection in place until clearPreselectedProject.
        if (drawer.preselectedProject)
            m_state.setPreselectedProjectForTask(drawer.preselectedProject);
        m_state.setIsAddSheetPresented(true);
        break;
    case Kind::settings: m_state.setIsSettingsDrawerOpen(true); break;
    case Kind::projectAdd: m_state.setIsAddProjectPresented(true); break;
    case Kind::habitAdd: m_state.setIsAddHabitPresented(true); break;
    case Kind::noteAdd: m_state.setIsAddNotePresented(true); break;
    case Kind::insights: m_state.setIsShowingInsightsDrawer(true); break;
    }
}

void PanelStateAdapter::hideDrawer(DrawerSlot slot)
{
    switch (slot) {
    case DrawerSlot::taskEditor:
        m_state.setIsAddSheetPresented(false);
        m_state.setEditingTask(std::nullopt);
        break;
    case DrawerSlot::workSession: break;
    case DrawerSlot::settings: m_state.setIsSettingsDrawerOpen(false); break;
    case DrawerSlot::projectAdd: m_state.setIsAddProjectPresented(false); break;
    case DrawerSlot::projectView: m_state.setViewingProject(std::nullopt); break;
    case DrawerSlot::projectEdit: m_state.setEditingProject(std::nullopt); break;
    case DrawerSlot::habitAdd: m_state.setIsAddHabitPresented(false); break;
    case DrawerSlot::habitEdit: m_state.setEditingHabit(std::nullopt); break;
    case DrawerSlot::noteAdd: m_state.setIsAddNotePresented(false); break;
    case DrawerSlot::noteView: m_state.setViewingNote(std::nullopt); break;
    case DrawerSlot::noteEdit: m_state.setEditingNote(std::nullopt); break;
    case DrawerSlot::insights: m_state.setIsShowingInsightsDrawer(false); break;
    }
}

void PanelStateAdapter::clearPreselectedProject() { m_state.setPreselectedProjectForTask(std::nullopt); }
void PanelStateAdapter::processPendingDrawerAction() { m_state.processPendingDrawerAction(); }

// Awaits the write and returns true unless the state holds a message when errorMessageChanged
// fires during the watch. Clearing a message is no failure, which is why the handler looks at the
// value and not just at the signal.
QCoro::Task<bool> PanelStateAdapter::succeeded(QCoro::Task<> write)
{
    // The state's task actions report a failure only by setting the message.
    bool failed = false;
    // The adapter can be destroyed while the write is suspended; the guard is null then, and the
    // rest of the coroutine must not touch members.
    QPointer<PanelStateAdapter> self(this);
    const QMetaObject::Connection watch = connect(&m_state, &AppState::errorMessageChanged, this, [this, &failed] {
        if (m_state.errorMessage())
            failed = true;
    });
    co_await std::move(write);
    // The handler refers to failed, which lives in this coroutine's frame, so the connection has
    // to go before the frame does. If the adapter has died, Qt has already removed it, since the
    // adapter was its context object.
    if (self)
        disconnect(watch);
    co_return !failed;
}

// The input is taken by value so that it lives in the coroutine's frame; a reference could dangle
// once the caller moves on.
QCoro::Task<bool> PanelStateAdapter::createTask(ItemInput input)
{
    co_return co_await succeeded(m_state.createTask(std::move(input)));
}

QCoro::Task<bool> PanelStateAdapter::updateTask(QString id, ItemInput input)
{
    co_return co_await succeeded(m_state.updateTask(std::move(id), std::move(input)));
}

QCoro::Task<bool> PanelStateAdapter::deleteTask(QString id)
{
    co_return co_await succeeded(m_state.deleteTask(std::move(id)));
}

QCoro::Task<> PanelStateAdapter::toggleTaskCompletion(QString id, bool complete, QDateTime day)
{
    co_await m_state.toggleTaskCompletion(std::move(id), complete, std::move(day));
}

QCoro::Task<> PanelStateAdapter::startWorkSession() { co_await m_state.startWorkSession(); }
QCoro::Task<> PanelStateAdapter::refreshTasks() { co_await m_state.refreshTasks(); }
QCoro::Task<> PanelStateAdapter::loadData() { co_await m_state.loadData(); }
QCoro::Task<> PanelStateAdapter::loadWorkSessions(int limit) { co_await m_state.loadWorkSessions(limit); }

// nullopt means success, otherwise the result is the error's text. The local flags are not touched
// here; resetAfterSignOut clears them as a separate step.
QCoro::Task<std::optional<QString>> PanelStateAdapter::signOutOfBackend()
{
    const ServiceResult<Done> result = co_await m_state.supabase().signOut();
    if (result.ok())
        co_return std::nullopt;
    co_return result.error().localizedDescription();
}

void PanelStateAdapter::resetAfterSignOut()
{
    // The state has no public writer for the profile and its loaded flag yet;
    // they are reset once it offers one.
    m_state.setIsAuthenticated(false);
    m_state.setIsShowingAccountSettings(false);
}

} // namespace wenu::panel
