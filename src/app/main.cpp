#include "app/DesktopProgram.h"
#include "backend/service/RealtimeSyncService.h"
#include "backend/service/SupabaseService.h"
#include "platform/DesktopSession.h"
#include "shell/notifications/NotificationService.h"
#include "shell/startup/CommandLine.h"
#include "shell/window/DesktopApplication.h"
#include "shell/window/PanelWidget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before the application object, which needs a display.
    const auto answered = wenu::DesktopApplication::answerCommandLine(
        wenu::CommandLine::parse(wenu::CommandLine::fromArgv(argc, argv)), QStringLiteral(WENU_VERSION));
    if (answered)
        return *answered;
    // The platform plugin is read when the application object is made.
    wenu::chooseWindowSystem();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Wenu"));
    QCoreApplication::setApplicationName(QStringLiteral("WenuDesktop"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENU_VERSION));
    // The installed desktop entry, which the notifications name too: the
    // window's application id on Wayland.
    QGuiApplication::setDesktopFileName(wenu::NotificationService::desktopEntry);
    // The panel stays up while no other window is open.
    QApplication::setQuitOnLastWindowClosed(false);

    wenu::DesktopProgram program(wenu::SupabaseService::shared(), wenu::RealtimeSyncService::shared());
    if (!program.start(app.arguments()))
        return program.exitCode();
    // For the first-paint benchmark and the smoke test.
    if (qEnvironmentVariableIsSet("WENU_REPORT_FIRST_PAINT")) {
        QObject::connect(&program.desktop().panel(), &wenu::PanelWidget::firstPainted, [] {
            std::fputs("first-paint\n", stdout);
            std::fflush(stdout);
        });
    }
    return app.exec();
}
