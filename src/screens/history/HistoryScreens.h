#pragma once

class QWidget;

namespace wenu {

class SessionHistorySource;

namespace panel {
class ContentView;
}

// The work-session history for the shell's slots. Everything passed must
// outlive the widgets made.

// The body of the full panel's work-session section: the calendar and the session cards.
QWidget *buildWorkSessionHistory(panel::ContentView &view, SessionHistorySource &source, QWidget *parent);
// The work-session drawer with the detail page of the session it is given.
QWidget *buildWorkSessionDrawer(panel::ContentView &view, SessionHistorySource &source, QWidget *parent);

} // namespace wenu
