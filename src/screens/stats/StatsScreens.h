#pragma once

class QWidget;

namespace wenu {

class StatsSource;

namespace panel {
class ContentView;
}

// The task statistics page and the work-session statistics page in place of
// the panel; going back closes them. source must outlive the pages.
QWidget *buildTaskStatsPage(panel::ContentView &view, StatsSource &source, QWidget *parent);
QWidget *buildWorkSessionStatsPage(panel::ContentView &view, StatsSource &source, QWidget *parent);

} // namespace wenu
