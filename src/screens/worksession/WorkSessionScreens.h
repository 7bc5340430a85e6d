#pragma once

class QWidget;

namespace wenu {

class SessionSource;

namespace panel {
class ContentView;
}

// The pill over the panel while a session runs. Ending the session from it
// hands over to the summary through the view. source must outlive the pill.
QWidget *buildWorkSessionPill(panel::ContentView &view, SessionSource &source, QWidget *parent);
// The summary page of the session that just ended; going back closes it.
QWidget *buildWorkSessionSummary(panel::ContentView &view, SessionSource &source, QWidget *parent);

} // namespace wenu
