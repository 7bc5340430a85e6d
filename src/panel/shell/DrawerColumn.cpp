/*
 * Tracks which drawers are open and tells the window and the router when the column turns from
 * empty to open or back. The work session drawer lives in members here and the other slots in
 * PanelState; isShown and content hide that split from callers. Requests go through the router,
 * which runs openDrawer at once or after the open drawers have gone. Changes from both sources end
 * in columnChanged, which compares with m_wasAnyOpen and so lets a waiting request be scheduled
 * once the last drawer closes.
 */
#include "panel/shell/DrawerColumn.h"

#include "panel/ports/PanelState.h"
#include "panel/ports/WindowSync.h"
#include "panel/shell/ContentView.h"

#include <algorithm>

namespace wenu::panel {

DrawerColumn::DrawerColumn(ContentView &view)
    : m_view(view)
    , m_state(view.state())
    , m_router(
          view.clock(), [this] { return isAnyDrawerOpen(); }, [this] { closeDrawers(); })
{
    connect(&m_state, &PanelState::drawersChanged, this, &DrawerColumn::columnChanged);
    connect(&m_state, &PanelState::pendingDrawerActionSet, this, [this] {
        m_router.request(
            [this] {
                m_state.processPendingDrawerAction();
                m_view.updateDrawerVisibility();
            },
            theme::motion::appDrawerDelay);
    });
}

bool DrawerColumn::isShown(DrawerSlot slot) const
{
    return slot == DrawerSlot::workSession ? m_workSessionVisible : m_state.isDrawerShown(slot);
}

bool DrawerColumn::isAnyDrawerOpen() const
{
    return std::ranges::any_of(allDrawerSlots, [this](DrawerSlot slot) { return isShown(slot); });
}

std::optional<PendingDrawer> DrawerColumn::content(DrawerSlot slot) const
{
    if (slot != DrawerSlot::workSession)
        return m_state.drawerContent(slot);
    if (!m_selectedWorkSession)
        return std::nullopt;
    return PendingDrawer::workSession(*m_selectedWorkSession);
}

void DrawerColumn::requestDrawer(const PendingDrawer &drawer)
{
    m_router.request(
        [this, drawer] {
            openDrawer(drawer);
            m_view.updateDrawerVisibility();
        },
        theme::motion::viewDrawerDelay);
    // A queued request has not run its callback yet, but the old drawers have already been told to
    // close, so the visibility is updated here as well.
    m_view.updateDrawerVisibility();
}

void DrawerColumn::openDrawer(const PendingDrawer &drawer)
{
    if (drawer.kind != PendingDrawer::Kind::workSession) {
        m_state.showDrawer(drawer);
        return;
    }
    // The session is stored before the change is announced, so listeners find it through content.
    // PanelState knows nothing of these two members, hence the direct call to columnChanged.
    m_selectedWorkSession = drawer.as<WorkSessionWithDetails>();
    m_workSessionVisible = true;
    columnChanged();
}

void DrawerColumn::closeDrawers()
{
    // The selected session stays, so the drawer can slide out showing it.
    const bool hadWorkSession = std::exchange(m_workSessionVisible, false);
    // The work session flag has already fallen here, so a drawersChanged raised while the last
    // slot is hidden finds the column empty and can schedule the waiting request.
    for (DrawerSlot slot : allDrawerSlots) {
        if (slot != DrawerSlot::workSession && m_state.isDrawerShown(slot))
            m_state.hideDrawer(slot);
    }
    if (hadWorkSession)
        columnChanged();
}

void DrawerColumn::columnChanged()
{
    Q_EMIT drawersChanged();
    const bool anyOpen = isAnyDrawerOpen();
    // The new value is stored before the calls below, so a nested columnChanged compares with it.
    // With two drawers open, closing one compares true with true and updates just the height;
    // closing the second compares true with false and empties the column.
    if (std::exchange(m_wasAnyOpen, anyOpen) == anyOpen) {
        // Another drawer beside an open one may be taller.
        updateDrawerHeight();
        return;
    }
    m_view.updateDrawerVisibility();
    if (anyOpen)
        m_router.drawerOpened();
    else
        m_router.columnEmptied();
}

double DrawerColumn::measuredHeight(DrawerHeightKey key) const
{
    const auto found = m_heights.find(key);
    return found == m_heights.end() ? 0 : found->second;
}

void DrawerColumn::setMeasuredHeight(DrawerHeightKey key, double height)
{
    if (measuredHeight(key) == height)
        return;
    m_heights[key] = height;
    Q_EMIT measuredHeightChanged();
    // The insights drawer's height waits for the next visibility update.
    if (key != DrawerHeightKey::insights)
        updateDrawerHeight();
}

void DrawerColumn::updateDrawerHeight()
{
    // The tallest shown drawer decides: measured heights of 420 and 560 give 560. A drawer not
    // measured yet counts as 0, and an empty column gives 0.
    double height = 0;
    for (DrawerSlot slot : allDrawerSlots) {
        if (isShown(slot))
            height = std::max(height, measuredHeight(presentation(slot).heightKey));
    }
    m_view.window().setDrawerHeight(height);
}

void DrawerColumn::closeDrawer(DrawerSlot slot)
{
    if (slot == DrawerSlot::taskEditor) {
        m_state.hideDrawer(DrawerSlot::taskEditor);
        m_state.clearPreselectedProject();
        return;
    }
    if (slot == DrawerSlot::workSession) {
        m_workSessionVisible = false;
        // Announced before the session is forgotten, so listeners to drawersChanged can still read
        // it through content.
        columnChanged();
        m_selectedWorkSession.reset();
    } else {
        m_state.hideDrawer(slot);
    }
    m_view.updateDrawerVisibility();
}

void DrawerColumn::closeTaskEditorKeepingPreset()
{
    m_state.hideDrawer(DrawerSlot::taskEditor);
}

std::optional<QString> DrawerColumn::editedTaskId() const
{
    const std::optional<PendingDrawer> editor = content(DrawerSlot::taskEditor);
    if (!editor || editor->kind != PendingDrawer::Kind::taskEdit)
        return std::nullopt;
    return editor->as<Item>().id;
}

void DrawerColumn::switchDrawer(DrawerSlot from, DrawerSlot to)
{
    const std::optional<PendingDrawer> source = content(from);
    // Content alone does not prove that a drawer is open: closeDrawers keeps the selected work
    // session after hiding it.
    if (!source || !isShown(from))
        return;
    static const std::map<DrawerSlot, PendingDrawer::Kind> targets{
        {DrawerSlot::projectView, PendingDrawer::Kind::projectView},
        {DrawerSlot::projectEdit, PendingDrawer::Kind::projectEdit},
        {DrawerSlot::noteView, PendingDrawer::Kind::noteView},
        {DrawerSlot::noteEdit, PendingDrawer::Kind::noteEdit},
    };
    const auto target = targets.find(to);
    if (target == targets.end())
        return;
    // The payload stays and the kind changes, so going from projectView to projectEdit keeps the
    // same project. The callback owns this copy and does not depend on what the source slot holds
    // after closing.
    PendingDrawer next = *source;
    next.kind = target->second;
    m_router.request(
        [this, next] {
            openDrawer(next);
            m_view.updateDrawerVisibility();
        },
        theme::motion::drawerSwitchDelay);
}

} // namespace wenu::panel
