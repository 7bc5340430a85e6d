/*
 * Makes each statistics page with a way back that hides that same page in the panel; the callback
 * holds the content view by reference, so the view must outlive the page.
 */
#include "screens/stats/StatsScreens.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/PanelColumn.h"
#include "screens/stats/StatsPage.h"
#include "screens/stats/StatsPages.h"

namespace wenu {

using panel::PanelPage;

QWidget *buildTaskStatsPage(panel::ContentView &view, StatsSource &source, QWidget *parent)
{
    return makeTaskStatsPage(
        source, [&view] { view.panel().hidePanelPage(PanelPage::taskStats); }, parent);
}

QWidget *buildWorkSessionStatsPage(panel::ContentView &view, StatsSource &source, QWidget *parent)
{
    return makeWorkSessionStatsPage(
        source, [&view] { view.panel().hidePanelPage(PanelPage::workSessionStats); }, parent);
}

} // namespace wenu
