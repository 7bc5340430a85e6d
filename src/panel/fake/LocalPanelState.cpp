/*
 * Keeps the panel's state in members and announces changes through the signals of PanelState.
 * Setters that go through assign signal on a real change, while the error message, profile, tasks
 * and insight title signal on every set. Drawers sit in a map with one entry per slot, beside at
 * most one queued drawer that processPendingDrawerAction opens later. Actions that wait sleep for
 * writeDelay on the clock, then check that the state still exists before touching it.
 */
#include "panel/fake/LocalPanelState.h"

namespace wenu::panel {

template <typename T>
void LocalPanelState::assign(T &member, T value, void (PanelState::*changed)())
{
    // std::exchange stores the new value and returns the old one, so a listener already reads the
    // new value, and setting an equal one stays silent.
    if (std::exchange(member, value) != value)
        Q_EMIT(this->*changed)();
}

LocalPanelState::LocalPanelState(Clock &clock, QObject *parent)
    : PanelState(parent)
    , m_clock(clock)
    , m_tasksSelectedDate(clock.now())
{ }

void LocalPanelState::setIsShowingPasswordReset(bool value)
{
    assign(m_isShowingPasswordReset, value, &PanelState::isShowingPasswordResetChanged);
}

void LocalPanelState::setPanelMode(PanelMode mode)
{
    assign(m_panelMode, mode, &PanelState::panelModeChanged);
}

void LocalPanelState::setPageShown(PanelPage page, bool shown)
{
    if (m_pages.contains(page) == shown)
        return;
    if (shown)
        m_pages.insert(page);
    else
        m_pages.remove(page);
    Q_EMIT pagesChanged();
}

bool LocalPanelState::isDrawerShown(DrawerSlot slot) const
{
    return m_drawers.contains(slot);
}

std::optional<PendingDrawer> LocalPanelState::drawerContent(DrawerSlot slot) const
{
    const auto found = m_drawers.find(slot);
    if (found == m_drawers.end())
        return std::nullopt;
    return found->second;
}

void LocalPanelState::showDrawer(const PendingDrawer &drawer)
{
    const DrawerSlot slot = slotOf(drawer.kind);
    // Requests for this slot are dropped, so the map never holds it.
    if (slot == DrawerSlot::workSession)
        return;
    // A drawer without a project leaves an earlier preselection in place.
    if (drawer.preselectedProject)
        m_preselectedProject = drawer.preselectedProject;
    m_drawers.insert_or_assign(slot, drawer);
    Q_EMIT drawersChanged();
}

void LocalPanelState::hideDrawer(DrawerSlot slot)
{
    if (m_drawers.erase(slot) > 0)
        Q_EMIT drawersChanged();
}

bool LocalPanelState::isAnyStateDrawerOpen() const
{
    // Insights is the one slot to skip here, as showDrawer keeps the work-session drawer out of
    // the map.
    for (const auto &[slot, drawer] : m_drawers) {
        if (slot != DrawerSlot::insights)
            return true;
    }
    return false;
}

void LocalPanelState::queueDrawerAction(const PendingDrawer &drawer)
{
    // With nothing open, or just the insights, there is no closing to wait for and the drawer
    // shows at once.
    if (!isAnyStateDrawerOpen()) {
        showDrawer(drawer);
        return;
    }
    m_pendingDrawerAction = drawer;
    // Sent before the drawers are erased, so a direct listener still finds the old ones shown.
    Q_EMIT pendingDrawerActionSet();
    std::erase_if(m_drawers, [](const auto &entry) { return entry.first != DrawerSlot::insights; });
    // The preselection goes with the closed drawers; showDrawer sets it again if the queued drawer
    // carries one.
    m_preselectedProject.reset();
    Q_EMIT drawersChanged();
}

void LocalPanelState::processPendingDrawerAction()
{
    if (!m_pendingDrawerAction)
        return;
    // Emptied before showing, so a listener of drawersChanged that calls back here finds nothing
    // pending.
    const PendingDrawer drawer = *std::exchange(m_pendingDrawerAction, std::nullopt);
    showDrawer(drawer);
}

QCoro::Task<bool> LocalPanelState::write(QString phrase)
{
    // The state may be destroyed during the sleep. The QPointer then turns null, and the coroutine
    // ends without reading members.
    QPointer<LocalPanelState> self(this);
    co_await sleepFor(writeDelay, m_clock);
    if (!self)
        co_return false;
    if (failWrites) {
        setErrorMessage(phrase + QStringLiteral("simulated failure"));
        co_return false;
    }
    co_return true;
}

QCoro::Task<> LocalPanelState::toggleTaskCompletion(QString id, bool complete, QDateTime day)
{
    // Recorded before the wait, so the toggle is listed even if the write then fails. The task
    // list itself is not changed.
    toggles.append({id, complete, day});
    co_await write(QStringLiteral("Failed to update task: "));
}

QCoro::Task<> LocalPanelState::startWorkSession()
{
    // Counts each call, also one made while a session is active.
    ++startWorkSessionCount;
    if (m_isWorkSessionActive)
        co_return;
    QPointer<LocalPanelState> self(this);
    co_await sleepFor(writeDelay, m_clock);
    if (!self)
        co_return;
    // Read after the wait, so a change of the flag during the delay still decides the outcome.
    if (failWorkSessionStart)
        setErrorMessage(QStringLiteral("Could not start work session: simulated failure"));
    else
        setIsWorkSessionActive(true);
}

QCoro::Task<> LocalPanelState::refreshTasks()
{
    ++refreshTasksCount;
    co_return;
}

QCoro::Task<> LocalPanelState::loadData()
{
    ++loadDataCount;
    co_return;
}

QCoro::Task<> LocalPanelState::loadWorkSessions(int)
{
    ++loadWorkSessionsCount;
    co_return;
}

QCoro::Task<std::optional<QString>> LocalPanelState::signOutOfBackend()
{
    QPointer<LocalPanelState> self(this);
    co_await sleepFor(writeDelay, m_clock);
    // A text means failure and nullopt success; a state destroyed meanwhile counts as a failure.
    // Success leaves the sign-in fields alone: clearing them is left to resetAfterSignOut.
    if (!self || failSignOut)
        co_return QStringLiteral("simulated failure");
    co_return std::nullopt;
}

void LocalPanelState::resetAfterSignOut()
{
    // Each step signals on its own, so a direct listener to the sign-in change still sees the old
    // profile.
    setIsAuthenticated(false);
    setProfile(Profile{QString(), 0});
    setPageShown(PanelPage::accountSettings, false);
}

void LocalPanelState::setIsAuthenticated(bool value)
{
    assign(m_isAuthenticated, value, &PanelState::isAuthenticatedChanged);
}

void LocalPanelState::setIsCheckingSession(bool value)
{
    assign(m_isCheckingSession, value, &PanelState::isCheckingSessionChanged);
}

void LocalPanelState::setIsWorkSessionActive(bool value)
{
    assign(m_isWorkSessionActive, value, &PanelState::isWorkSessionActiveChanged);
}

void LocalPanelState::setErrorMessage(const std::optional<QString> &message)
{
    // Every failure is announced, also a repeat of the same text.
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void LocalPanelState::setProfile(const Profile &profile)
{
    m_profile = profile;
    Q_EMIT profileChanged();
}

void LocalPanelState::setTasks(const QList<Item> &tasks)
{
    m_tasks = tasks;
    Q_EMIT tasksChanged();
}

void LocalPanelState::setActiveInsightTitle(const std::optional<QString> &title)
{
    m_activeInsightTitle = title;
    Q_EMIT activeInsightChanged();
}

} // namespace wenu::panel
