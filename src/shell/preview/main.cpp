#include "base/Log.h"
#include "shell/fake/StandInPanel.h"
#include "shell/fake/StandInServices.h"
#include "shell/overlay/OverlayWindowController.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/DesktopEntry.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"

#include <QApplication>

#include <cstdio>

// The shell on its signed-out stand-ins: the panel as the program shows it
// before the content view and the services are wired in. Used by the smoke
// test, the screenshot script and the first-paint benchmark.
int main(int argc, char *argv[])
{
    // Before the application object, which needs a display.
    const auto answered = wenu::DesktopApplication::answerCommandLine(
        wenu::CommandLine::parse(wenu::CommandLine::fromArgv(argc, argv)), QStringLiteral(WENU_VERSION));
    if (answered)
        return *answered;
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENU_VERSION));

    wenu::SignedOutBackend backend;
    wenu::InMemoryShellState state;
    wenu::NoOnboarding onboarding;
    wenu::NoInsights insights;
    wenu::DesktopApplication desktop(
        wenu::DesktopWiring{backend, state, onboarding, insights, [](wenu::DesktopApplication &shell, QWidget *parent) {
                                return new wenu::StandInPanel(shell.overlay(), parent);
                            }});
    // The stand-in panel only follows the window controller, so the state keeps its mode.
    state.onAuthenticationChange = [&desktop](bool before, bool now) {
        desktop.entry().handleAuthenticationChange(before, now);
    };
    state.onPanelModeChange = [&desktop](wenu::PanelMode mode) { desktop.overlay().setPanelMode(mode); };
    if (!desktop.start(app.arguments()))
        return desktop.exitCode();
    if (qEnvironmentVariableIsSet("WENU_REPORT_FIRST_PAINT")) {
        QObject::connect(&desktop.panel(), &wenu::PanelWidget::firstPainted, [] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
        });
    }
    return app.exec();
}
