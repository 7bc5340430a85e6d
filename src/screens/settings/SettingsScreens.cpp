/*
 * Builds a settings widget together with the logic behind it and ties their lifetimes. The logic
 * is made first, because the widget takes it by reference, and then becomes the widget's child, so
 * deleting the widget frees both. The callbacks hold the view or its drawers by reference, so
 * those must outlive the widget.
 */
#include "screens/settings/SettingsScreens.h"

#include "panel/shell/ContentView.h"
#include "panel/shell/DrawerColumn.h"
#include "panel/shell/PanelColumn.h"
#include "screens/settings/AccountSettingsPage.h"
#include "screens/settings/AppSettingsDrawer.h"
#include "screens/settings/logic/AccountSettings.h"
#include "screens/settings/logic/DistractionSettings.h"

namespace wenu {

using panel::DrawerSlot;
using panel::PanelPage;

QWidget *buildAccountSettingsPage(panel::ContentView &view, SettingsSource &source, QWidget *parent)
{
    auto *logic = new AccountSettings(source, view.clock());
    AccountSettingsPage::Actions actions{
        [&view] { view.panel().hidePanelPage(PanelPage::accountSettings); },
        [&view] { view.signOut(); },
        [&view] { view.requestUpdatePage(); },
    };
    auto *page = new AccountSettingsPage(*logic, std::move(actions), view.clock(), parent);
    logic->setParent(page);
    logic->loadInitialData();
    return page;
}

QWidget *buildSettingsDrawer(panel::ContentView &view, FocusSettings &settings, NavigationState &navigation,
                             InstalledAppScan::Reader readApps, QWidget *parent)
{
    panel::DrawerColumn &drawers = view.drawers();
    auto *scan = new InstalledAppScan(std::move(readApps));
    auto *logic = new DistractionSettings(settings, navigation, *scan);
    auto *widget = new AppSettingsDrawer(
        *logic, [&drawers] { drawers.closeDrawer(DrawerSlot::settings); }, parent);
    scan->setParent(widget);
    logic->setParent(widget);
    // Each opening reads the applications again; closing reads nothing.
    auto shown = std::make_shared<bool>(false);
    // The connected copy and the direct call below share one flag through the pointer; a plain
    // bool captured by value would be separate in each. Only a change from closed to open loads,
    // so a signal while the drawer stays open does nothing.
    const auto follow = [&drawers, logic, shown] {
        const bool now = drawers.isShown(DrawerSlot::settings);
        if (now && !*shown)
            logic->loadInstalledApps();
        *shown = now;
    };
    // With widget as context, the connection ends when the widget goes, and logic with it.
    QObject::connect(&drawers, &panel::DrawerColumn::drawersChanged, widget, follow);
    // Covers a drawer that is already open when it is built.
    follow();
    drawers.setMeasuredHeight(panel::DrawerHeightKey::settings, AppSettingsDrawer::maxHeight);
    return widget;
}

} // namespace wenu
