/*
 * Builds the two work-session screens and ties the closing of each to the panel view. The
 * callbacks reach the view through a QPointer, so a close that arrives after the view is gone does
 * nothing.
 */
#include "screens/worksession/WorkSessionScreens.h"

#include "panel/ports/PanelState.h"
#include "panel/shell/ContentView.h"
#include "screens/worksession/PillView.h"
#include "screens/worksession/SummaryPage.h"
#include "screens/worksession/WorkSessionPill.h"

#include <QPointer>

namespace wenu {

QWidget *buildWorkSessionPill(panel::ContentView &view, SessionSource &source, QWidget *parent)
{
    // The close comes after the session's end has taken the pill away.
    const QPointer<panel::ContentView> shell(&view);
    auto *pill = new WorkSessionPill(
        source, view.window(),
        [shell] {
            if (shell)
                shell->closeWorkSessionPill();
        },
        view.clock());
    auto *widget = new PillView(*pill, parent);
    // The widget is built on the pill, so ownership can be set only afterwards: as the widget's
    // child, the pill is deleted with it.
    pill->setParent(widget);
    return widget;
}

QWidget *buildWorkSessionSummary(panel::ContentView &view, SessionSource &source, QWidget *parent)
{
    const QPointer<panel::ContentView> shell(&view);
    return new SummaryPage(
        source,
        [shell] {
            if (shell)
                shell->state().setPageShown(panel::PanelPage::workSessionSummary, false);
        },
        view.clock(), parent);
}

} // namespace wenu
