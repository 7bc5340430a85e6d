#pragma once

#include "panel/ports/DrawerSlot.h"
#include "panel/shell/DrawerRouter.h"

#include <QObject>

#include <map>
#include <optional>

namespace wenu::panel {

class ContentView;
class PanelState;

// The twelve drawers beside the panel: which are shown, what they show, the
// queue that opens one only after the others have closed, and the height the
// window's hit area needs. It only opens and closes drawers: the drawers write
// through their own feature states.
class DrawerColumn : public QObject
{
    Q_OBJECT

public:
    explicit DrawerColumn(ContentView &view);

    bool isShown(DrawerSlot slot) const;
    bool isAnyDrawerOpen() const;
    std::optional<PendingDrawer> content(DrawerSlot slot) const;
    DrawerRouter &router() { return m_router; }

    // Opens the drawer now, or queues it while the open ones close.
    void requestDrawer(const PendingDrawer &drawer);
    // Sets the flag and content of one drawer; no animation, no window update.
    void openDrawer(const PendingDrawer &drawer);
    void closeDrawers();
    void updateDrawerHeight();
    double measuredHeight(DrawerHeightKey key) const;
    void setMeasuredHeight(DrawerHeightKey key, double height);

    // The item the task editor shows, when it edits one.
    std::optional<QString> editedTaskId() const;

    // The drawers' own callbacks. Closing the task editor also forgets a
    // preselected project, except after a deletion.
    void closeDrawer(DrawerSlot slot);
    void closeTaskEditorKeepingPreset();
    // A detail drawer's "edit" or an editor's "back": from one drawer of a pair to the other.
    void switchDrawer(DrawerSlot from, DrawerSlot to);

Q_SIGNALS:
    void drawersChanged();
    void measuredHeightChanged();

private:
    void columnChanged();

    ContentView &m_view;
    PanelState &m_state;
    DrawerRouter m_router;
    bool m_workSessionVisible = false;
    std::optional<WorkSessionWithDetails> m_selectedWorkSession;
    std::map<DrawerHeightKey, double> m_heights;
    bool m_wasAnyOpen = false;
};

} // namespace wenu::panel
