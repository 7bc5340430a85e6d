/*
 * Wires the history's logic objects to their widgets and to the panel's drawers. Choosing a
 * session in the section requests the work-session drawer with that session as content; the drawer
 * column's change signal then drives the detail page. The drawer reports its height back to the
 * column.
 */
#include "screens/history/HistoryScreens.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/theme/Motion.h"
#include "screens/history/SessionDetail.h"
#include "screens/history/WorkSessionDrawer.h"
#include "screens/history/WorkSessionsSection.h"
#include "screens/history/WorkSessionsSectionWidget.h"

#include <QPointer>

namespace wenu {

using namespace std::chrono_literals;
using panel::DrawerSlot;
using panel::PendingDrawer;

QWidget *buildWorkSessionHistory(panel::ContentView &view, SessionHistorySource &source, QWidget *parent)
{
    auto *section = new WorkSessionsSection(
        source,
        [&view](const WorkSessionWithDetails &session) {
            view.drawers().requestDrawer(PendingDrawer::workSession(session));
        },
        view.clock());
    auto *widget = new WorkSessionsSectionWidget(*section, parent);
    // The section must exist before the widget that displays it, so it is made without a parent
    // and handed over here; the widget then deletes it.
    section->setParent(widget);
    return widget;
}

QWidget *buildWorkSessionDrawer(panel::ContentView &view, SessionHistorySource &source, QWidget *parent)
{
    panel::DrawerColumn &drawers = view.drawers();
    auto *detail = new SessionDetail(
        source, [&drawers] { drawers.closeDrawer(DrawerSlot::workSession); }, view.clock());
    auto *drawer = new WorkSessionDrawer(*detail, parent);
    detail->setParent(drawer);
    // The timeline comes in shortly after the drawer opens or shows another session.
    const auto entrance = [drawer, &view] {
        view.clock().singleShot(theme::motion::timelineEntranceDelay, drawer, [drawer] { drawer->playEntrance(); });
    };
    QObject::connect(detail, &SessionDetail::sessionReplaced, drawer, entrance);
    // Shared because the lambda is copied into the connection: the direct call below and the
    // connected copy must see the same flag.
    auto wasShown = std::make_shared<bool>(false);
    const auto present = [detail, &drawers, wasShown, entrance] {
        // The session stays on screen while the drawer slides out.
        if (const std::optional<PendingDrawer> content = drawers.content(DrawerSlot::workSession))
            detail->show(content->as<WorkSessionWithDetails>());
        const bool shown = drawers.isShown(DrawerSlot::workSession);
        // Only the step from hidden to shown plays the entrance. Further drawer changes while it
        // is open find the flag already true, and hiding resets it below.
        if (shown && !std::exchange(*wasShown, shown))
            entrance();
        *wasShown = shown;
    };
    QObject::connect(&drawers, &panel::DrawerColumn::drawersChanged, detail, present);
    QObject::connect(drawer, &WorkSessionDrawer::heightChanged, &drawers, [&drawers](int height) {
        drawers.setMeasuredHeight(panel::DrawerHeightKey::workSession, height);
    });
    // Picks up content the column already holds, for which no further change signal may come.
    present();
    return drawer;
}

} // namespace wenu
