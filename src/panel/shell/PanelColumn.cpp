/*
 * Decides what the panel shows and which part of it takes input, and orders the steps that open
 * pages, insights and work sessions. Page and session openings first pass through
 * afterDrawersClosed, while the insights drawer goes through the router's queue. Changes in pages,
 * mode or animated height are passed on as changed, the one signal that tells listeners to read
 * the queries again. Guards on the work session are checked on entry, and for a session start once
 * more after the wait.
 */
#include "panel/shell/PanelColumn.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelGeometry.h"
#include "panel/theme/Geometry.h"

#include <QPointer>

namespace wenu::panel {

PanelColumn::PanelColumn(ContentView &view)
    : m_view(view)
    , m_state(view.state())
{
    connect(&m_state, &PanelState::pagesChanged, this, &PanelColumn::changed);
    connect(&m_state, &PanelState::panelModeChanged, this, &PanelColumn::changed);
    connect(&m_view, &ContentView::animatedHeightChanged, this, &PanelColumn::changed);
}

bool PanelColumn::isPageShowing() const
{
    for (PanelPage page : {PanelPage::accountSettings, PanelPage::workSessionStats, PanelPage::taskStats,
                           PanelPage::workSessionSummary}) {
        if (m_state.isPageShown(page))
            return true;
    }
    return false;
}

bool PanelColumn::fullPanelTakesInput() const
{
    // The mode and the animated height are both needed: the mode switches at once while the height
    // is still moving, so the full panel waits until it is almost fully grown.
    return m_state.panelMode() == PanelMode::full && m_view.expansionProgress() >= 0.99 && !isPageShowing();
}

bool PanelColumn::miniPanelTakesInput() const
{
    return miniPanelVisible() && m_view.expansionProgress() < 0.98;
}

bool PanelColumn::miniPanelVisible() const
{
    return m_state.panelMode() == PanelMode::mini;
}

bool PanelColumn::fullPanelFades() const
{
    return m_state.panelMode() == PanelMode::full;
}

double PanelColumn::pageHeight(PanelPage page, double height)
{
    // For a panel 600 high, the two statistics pages get 580 and the account settings the full
    // 600; the summary page gets 630 less the footer height.
    if (page == PanelPage::workSessionStats || page == PanelPage::taskStats)
        return height - 20;
    // The settings' sheets (the time zone picker, the logout question) cover
    // the panel to its lower edge; one that stopped short would show a seam.
    if (page == PanelPage::accountSettings)
        return height;
    return height - theme::geometry::footerHeight + 30;
}

void PanelColumn::afterDrawersClosed(std::function<void()> step)
{
    DrawerColumn &drawers = m_view.drawers();
    if (!drawers.isAnyDrawerOpen()) {
        step();
        return;
    }
    drawers.closeDrawers();
    m_view.updateDrawerVisibility();
    // With drawers open, the step runs after the pause, so conditions tested by the caller may
    // have changed by then. The timer is tied to this object.
    m_view.clock().singleShot(theme::motion::afterDrawersClosed, this, std::move(step));
}

void PanelColumn::openPage(PanelPage page)
{
    if (m_state.isWorkSessionActive())
        return;
    afterDrawersClosed([this, page] { showPanelPage(page); });
}

void PanelColumn::showPanelPage(PanelPage page)
{
    // A closed panel is left closed here; the mini panel is the one that grows to make room for
    // the page.
    if (m_state.panelMode() == PanelMode::mini)
        m_view.changePanelMode(PanelMode::full, theme::motion::page);
    m_state.setPageShown(page, true);
}

void PanelColumn::hidePanelPage(PanelPage page)
{
    m_state.setPageShown(page, false);
}

void PanelColumn::toggleInsightsDrawer()
{
    DrawerColumn &drawers = m_view.drawers();
    if (drawers.isShown(DrawerSlot::insights)) {
        drawers.closeDrawer(DrawerSlot::insights);
        return;
    }
    // Through the drawer queue, so the insights never lie over another drawer.
    drawers.router().request(
        [this] {
            // The mode changes inside the callback, so when other drawers are open the mini panel
            // grows after they have gone.
            if (m_state.panelMode() == PanelMode::mini)
                m_view.changePanelMode(PanelMode::full, theme::motion::chatShow);
            m_view.drawers().openDrawer(PendingDrawer::of(PendingDrawer::Kind::insights));
            m_view.updateDrawerVisibility();
        },
        theme::motion::afterDrawersClosed);
    m_view.updateDrawerVisibility();
}

void PanelColumn::openInsightsDrawer()
{
    if (m_state.panelMode() != PanelMode::full)
        m_view.changePanelMode(PanelMode::full, theme::motion::modeChange);
    if (!m_view.drawers().isShown(DrawerSlot::insights))
        toggleInsightsDrawer();
}

void PanelColumn::expandFromMini()
{
    if (!m_state.isWorkSessionActive())
        m_view.changePanelMode(PanelMode::full, theme::motion::modeChange);
}

void PanelColumn::startWorkSessionTapped()
{
    if (m_isStartingWorkSession || m_state.isWorkSessionActive())
        return;
    afterDrawersClosed([this] { beginWorkSession(); });
}

void PanelColumn::beginWorkSession()
{
    // Tested again because two taps during the drawer pause both get past the first test; the
    // second then finds the start already running.
    if (m_isStartingWorkSession || m_state.isWorkSessionActive())
        return;
    runWorkSessionStart();
}

QCoro::Task<> PanelColumn::runWorkSessionStart()
{
    // This object may be destroyed while the coroutine is suspended, so self is tested after both
    // waits before a member is touched.
    QPointer<PanelColumn> self(this);
    // Set before the first suspension, so a second start is refused during the pause as well.
    setStarting(true);
    co_await sleepFor(theme::motion::sessionStartPause, m_view.clock());
    if (!self)
        co_return;
    m_view.changePanelMode(PanelMode::closed, theme::motion::modeChange);
    co_await m_state.startWorkSession();
    if (self)
        setStarting(false);
}

void PanelColumn::setStarting(bool starting)
{
    m_isStartingWorkSession = starting;
    Q_EMIT changed();
}

void PanelColumn::handleTaskToggle(const Item &task, bool complete)
{
    if (complete) {
        // The id is held for a short while, so the list can keep showing the task as just ticked
        // after the state has changed.
        m_transientCompleted.insert(task.id);
        Q_EMIT changed();
        const bool weekdays = task.recurring && !task.consistencyDays.isEmpty();
        m_view.clock().singleShot(weekdays ? theme::motion::recurringTaskHold : theme::motion::taskHold, this,
                                  [this, id = task.id] {
                                      // Ticking the same task twice starts two timers but stores
                                      // one id; the first timer removes it and the second finds
                                      // nothing to signal.
                                      if (m_transientCompleted.remove(id))
                                          Q_EMIT changed();
                                  });
    }
    // The values are passed as parameters, which live in the coroutine's frame. Captures would
    // belong to the temporary lambda, which is gone once this statement ends.
    [](QPointer<PanelColumn> self, PanelState *state, QString id, bool complete) -> QCoro::Task<> {
        // The day is read when the task runs, as the list may have moved on.
        if (self)
            co_await state->toggleTaskCompletion(id, complete, state->tasksSelectedDate());
    }(this, &m_state, task.id, complete);
}

} // namespace wenu::panel
