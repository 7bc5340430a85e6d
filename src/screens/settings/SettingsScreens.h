#pragma once

#include "screens/settings/logic/InstalledAppScan.h"

class QWidget;

namespace wenu {

class FocusSettings;
class NavigationState;
class SettingsSource;

namespace panel {
class ContentView;
}

// The account settings page in place of the panel: it loads its data each
// time it opens; back closes it, Logout signs out through the view. source
// must outlive the page.
QWidget *buildAccountSettingsPage(panel::ContentView &view, SettingsSource &source, QWidget *parent);

// The distraction settings drawer: every choice goes straight to the focus
// settings; the installed applications are read with readApps off the main
// thread each time the drawer opens. settings and navigation must outlive it.
QWidget *buildSettingsDrawer(panel::ContentView &view, FocusSettings &settings, NavigationState &navigation,
                             InstalledAppScan::Reader readApps, QWidget *parent);

} // namespace wenu
