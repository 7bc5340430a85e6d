#pragma once

#include "panel/ports/PanelState.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace wenu::panel {

class ContentView;

// The panel column's routing: the pages over the panel, the insights drawer,
// which panel takes the pointer, the start of a work session and the ticks of
// the task list.
class PanelColumn : public QObject
{
    Q_OBJECT

public:
    explicit PanelColumn(ContentView &view);

    bool isPageShowing() const;
    bool fullPanelTakesInput() const;
    bool miniPanelTakesInput() const;
    bool miniPanelVisible() const;
    // The fade at the full panel's foot, in full mode only.
    bool fullPanelFades() const;
    // A page's height in a panel of the given height.
    static double pageHeight(PanelPage page, double panelHeight);

    void openPage(PanelPage page);
    void showPanelPage(PanelPage page);
    void hidePanelPage(PanelPage page);
    void toggleInsightsDrawer();
    // Opens it, in the full panel, unless it is open already.
    void openInsightsDrawer();
    // The mini panel's own tap.
    void expandFromMini();

    bool isStartingWorkSession() const { return m_isStartingWorkSession; }
    void startWorkSessionTapped();
    void beginWorkSession();

    const QSet<QString> &transientCompleted() const { return m_transientCompleted; }
    void handleTaskToggle(const Item &task, bool complete);

Q_SIGNALS:
    void changed();

private:
    // Closes the open drawers first when there are any, then runs step.
    void afterDrawersClosed(std::function<void()> step);
    void setStarting(bool starting);
    QCoro::Task<> runWorkSessionStart();

    ContentView &m_view;
    PanelState &m_state;
    bool m_isStartingWorkSession = false;
    QSet<QString> m_transientCompleted;
};

} // namespace wenu::panel
