#pragma once

#include <QString>

class QWidget;

namespace wenu {

class AccessTokenSource;
class InsightState;
class InsightsService;

namespace panel {
class ContentView;
}

// The chat and insights screens for the shell's slots. Everything passed must
// outlive the widgets made.

// The chat in the panel column, with a chat client of its own on the assistant server.
QWidget *buildChat(panel::ContentView &view, InsightState &insights, const QString &assistantUrl,
                   AccessTokenSource &tokens, QWidget *parent);
// The "Notifications" drawer over the shared insights client.
QWidget *buildInsightsDrawer(panel::ContentView &view, InsightState &insights, InsightsService &service,
                             QWidget *parent);

} // namespace wenu
